#!/usr/bin/env bash
# Two checks of how the program ends on a stop signal; each prints, per run, the milliseconds from the
# signal to the end and the exit code, then whether the engine was free afterwards: an attach of the
# same database from isql-fb, with the time it took (on a machine where many programs use the embedded
# engine at once its machine-wide lock makes every attach wait its turn; one held for good shows as
# HELD after 30 s). Each ends non-zero when a run took longer than 3 s, ended otherwise than with
# code 0, or left the engine held. Offscreen unless a display is given (":N").
#
#   scripts/stop-check.sh [N] [display]
#     Starts build/bin/VELNA with a fresh home N times (default 20) and stops it with SIGTERM as soon
#     as its data selection shows (the sample attaching or attached behind it).
#   scripts/stop-check.sh --runs [lines] [display]
#     On a copy of the sample company whose largest project is grown to about `lines` cost lines
#     (default 300000), starts each long run of the program in turn (the construction ledger, the
#     searches, lists and ledgers, the statements, the period reports, the deletion of old data) and
#     stops it with SIGTERM while it works.
set -uo pipefail
cd "$(dirname "$0")/.."
program="$PWD/build/bin/VELNA"
sample="$PWD/build/bin/data/SAMPLE.FDB"
[ -x "$program" ] && [ -f "$sample" ] || { echo "build first (scripts/build.sh)" >&2; exit 2; }
isql="$(command -v isql-fb || command -v isql || true)"
work="$(mktemp -d)"
# VELNA_STOP_CHECK_KEEP=1 keeps the work folder (the grown database, each run's log) and names it.
if [ "${VELNA_STOP_CHECK_KEEP:-}" = 1 ]; then trap 'echo "kept: $work"' EXIT; else trap 'rm -rf "$work"' EXIT; fi

mode=start
if [ "${1:-}" = "--runs" ]; then
  mode=runs
  shift
  lines="${1:-300000}"
else
  runs="${1:-20}"
fi
display="${2:-}"
if [ -n "$display" ]; then platform=(QT_QPA_PLATFORM=xcb DISPLAY="$display"); else platform=(QT_QPA_PLATFORM=offscreen); fi

slow=0 bad=0 held=0 times=()

# Starts the program with a home of its own (settings: $1, may be empty) and the test commands $2;
# its pid in $pid, its log in $log.
start_program() {
  local home="$work/home$1" settings="$2" commands="$3"
  mkdir -p "$home/run" "$home/.config/HOLVEX" && chmod 700 "$home/run"
  [ -n "$settings" ] && printf '%s\n' "$settings" >"$home/.config/HOLVEX/VELNA.conf"
  log="$work/log$1"
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" "${platform[@]}" \
    VELNA_TEST_COMMANDS="$commands" QT_LOGGING_RULES="velna.start.info=true" "$program" >/dev/null 2>"$log" &
  pid=$!
}

# Waits (up to ten minutes) until the log holds the text; false when the program ended first.
wait_for() {
  for _ in $(seq 1 60000); do
    grep -qF -- "$1" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# Stops the program with SIGTERM and notes the time it took, its exit code and whether the engine
# lets go of database $2; prints one line, named $1.
stop_and_check() {
  local name="$1" database="$2"
  # A hung program is ended after ten seconds, so that the check goes on and says so.
  ( sleep 10; kill -9 "$pid" 2>/dev/null ) &
  local watchdog=$! t0 t1 rc ms engine
  t0=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  t1=$(date +%s%N)
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  ms=$(( (t1 - t0) / 1000000 ))
  times+=("$ms")
  engine="not checked (no isql-fb)"
  if [ -n "$isql" ]; then
    echo "SELECT COUNT(*) FROM RDB\$DATABASE;" >"$work/q.sql"
    local a0
    a0=$(date +%s%N)
    if timeout 30 "$isql" -q -user SYSDBA -i "$work/q.sql" "$database" >/dev/null 2>&1; then
      engine="free (attached in $(( ($(date +%s%N) - a0) / 1000000 )) ms)"
    else
      engine="HELD"
      held=$((held + 1))
    fi
  fi
  [ "$ms" -gt 3000 ] && slow=$((slow + 1))
  [ "$rc" -ne 0 ] && bad=$((bad + 1))
  printf '%s: ended %5d ms after SIGTERM, exit code %3d, engine afterwards: %s\n' "$name" "$ms" "$rc" "$engine"
}

if [ "$mode" = start ]; then
  for i in $(seq 1 "$runs"); do
    start_program "$i" "" ""
    wait_for "data selection shown"
    attached=$(grep -c "attached ahead" "$log")
    stop_and_check "$(printf 'run %2d (sample attached before the stop: %s)' "$i" "$([ "$attached" -gt 0 ] && echo yes || echo no)")" "$sample"
  done
else
  [ -n "$isql" ] || { echo "--runs needs isql-fb to grow the project" >&2; exit 2; }
  large="$work/LARGE.FDB"
  cp "$sample" "$large"
  q() { "$isql" -q -user SYSDBA "$large" 2>&1; }
  # One user, so that the main menu opens without a log-on; the project with the most lines grown
  # by copies of its own lines (new ids), in one statement.
  columns=$(printf "SET HEADING OFF;\nSELECT TRIM(RDB\$FIELD_NAME) FROM RDB\$RELATION_FIELDS WHERE RDB\$RELATION_NAME = 'T_DENPYO' ORDER BY RDB\$FIELD_POSITION;\n" | q | awk 'NF')
  project=$(printf "SET HEADING OFF;\nSELECT FIRST 1 K.KOJI_ID || ' ' || K.KOJI_CD FROM T_DENPYO D JOIN T_KOJI K ON K.KOJI_ID = D.KOJI_ID WHERE K.KOJI_CD IS NOT NULL GROUP BY K.KOJI_ID, K.KOJI_CD ORDER BY COUNT(*) DESC;\n" | q | awk 'NF')
  read -r koji_id koji_cd <<<"$project"
  list=$(printf '%s\n' $columns | paste -sd, -)
  copied=$(printf '%s\n' $columns | sed "s/^DENPYO_ID\$/'9' || LPAD(ROW_NUMBER() OVER (), 9, '0')/; t; s/^/D./" | paste -sd, -)
  t0=$(date +%s%N)
  q <<SQL >"$work/grow.log"
DELETE FROM T_ACC_ACTION;
DELETE FROM T_ACCOUNT WHERE ACCOUNT_CD <> '01';
INSERT INTO T_DENPYO ($list)
  WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB\$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999)
  SELECT $copied FROM T_DENPYO D CROSS JOIN N A CROSS JOIN N B
  WHERE D.KOJI_ID = '$koji_id'
    AND A.I * 1000 + B.I < $lines / (SELECT COUNT(*) FROM T_DENPYO WHERE KOJI_ID = '$koji_id') + 1;
COMMIT;
SET STATISTICS INDEX DENPYO_KOJI_ID;
COMMIT;
SET HEADING OFF;
SELECT COUNT(*) FROM T_DENPYO WHERE KOJI_ID = '$koji_id';
SQL
  grown=$(awk 'NF' "$work/grow.log" | tail -1 | tr -d ' ')
  echo "project $koji_cd grown to $grown lines in $(( ($(date +%s%N) - t0) / 1000000 )) ms"
  settings="[Kankyo]
Server=True
DataSelectFlg=False
AutoBackUp=False
FirstTime=False
[Path]
DBPath=$large
SAMPLEPath=$large
ZIPPath=$PWD/build/bin/data/ZIP/ZIP.FDB"
  # Each run: its name, the commands that reach it (the last one starts it), and the log mark that
  # shows it under way. The conditions keep their defaults (the sample company's month) unless typed.
  runs_list=(
    "工事台帳|A_DAITYO,E_KOJI_CD=$koji_cd,A_EXECSQL|test command \"A_EXECSQL\""
    "仕入検索|A_KAMOKU_SHIIRE,A_EXECSQL|test command \"A_EXECSQL\""
    "仕入一覧|A_DENPYO_ICHIRAN1,A_EXECSQL|test command \"A_EXECSQL\""
    "仕入帳|A_SHIIRETYO,A_EXECSQL|test command \"A_EXECSQL\""
    "月別工事原価内訳書|A_TSUKIBETSU,A_EXECSQL|test command \"A_EXECSQL\""
    "原価配分内訳書|A_HAIBUN,A_EXECSQL|test command \"A_EXECSQL\""
    "未成工事集計表|A_MISEI,A_EXECSQL|test command \"A_EXECSQL\""
    "完成工事集計表|A_KANSEI,A_EXECSQL|test command \"A_EXECSQL\""
    "年度別集計表|A_NENDO_SYUKEI,A_EXECSQL|test command \"A_EXECSQL\""
    "データの削除|A_DELETE,E_E_DATE=2015/03/31,CB_GENKA=1,A_COMMIT,BOX=Yes|progress shown"
  )
  n=0
  for entry in "${runs_list[@]}"; do
    n=$((n + 1))
    IFS='|' read -r name commands mark <<<"$entry"
    start_program "r$n" "$settings" "$commands"
    if ! wait_for "$mark"; then
      echo "$name: the run was not reached; the log:" >&2
      tail -20 "$log" >&2
      bad=$((bad + 1))
      kill -9 "$pid" 2>/dev/null
      continue
    fi
    # Into the run.
    sleep 0.2
    stop_and_check "$(printf '%-10s' "$name")" "$large"
    if grep -q "stopping: a run gave up\|the run in progress is cancelled" "$log"; then
      echo "  (the run was cut by the stop)"
    else
      echo "  (the run had ended before the stop, or was not cut)"
    fi
  done
  runs=${#times[@]}
fi
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs: $runs; median ${sorted[$(( runs / 2 ))]} ms, longest ${sorted[$(( runs - 1 ))]} ms; over 3 s: $slow; exit code not 0 or not reached: $bad; engine held afterwards: $held"
[ "$slow" -eq 0 ] && [ "$bad" -eq 0 ] && [ "$held" -eq 0 ]
