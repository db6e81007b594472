#!/usr/bin/env bash
# Starts build/bin/VELNA with a fresh home N times (default 20), stops it with SIGTERM as soon as its data
# selection shows (the sample attaching or attached behind it), and prints for each run the milliseconds
# from the signal to the end and the exit code; then whether the engine was free afterwards: an attach of
# the same sample from isql-fb, with the time it took (on a machine where many programs use the embedded
# engine at once its machine-wide lock makes every attach wait its turn; one held for good shows as HELD
# after 30 s). Ends non-zero when a run took longer than 3 s, ended otherwise than with code 0, or left
# the engine held. Offscreen unless a display is given (":N").
# Usage: scripts/stop-check.sh [runs] [display]
set -uo pipefail
cd "$(dirname "$0")/.."
runs="${1:-20}"
display="${2:-}"
program="$PWD/build/bin/VELNA"
sample="$PWD/build/bin/data/SAMPLE.FDB"
[ -x "$program" ] && [ -f "$sample" ] || { echo "build first (scripts/build.sh)" >&2; exit 2; }
isql="$(command -v isql-fb || command -v isql || true)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

slow=0 bad=0 held=0 times=()
for i in $(seq 1 "$runs"); do
  home="$work/home$i"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  log="$work/log$i"
  if [ -n "$display" ]; then platform=(QT_QPA_PLATFORM=xcb DISPLAY="$display"); else platform=(QT_QPA_PLATFORM=offscreen); fi
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" "${platform[@]}" \
    QT_LOGGING_RULES="velna.start.info=true" "$program" >/dev/null 2>"$log" &
  pid=$!
  for _ in $(seq 1 6000); do
    grep -q "data selection shown" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  # A hung program is ended after ten seconds, so that the check goes on and says so.
  ( sleep 10; kill -9 "$pid" 2>/dev/null ) &
  watchdog=$!
  t0=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  t1=$(date +%s%N)
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  ms=$(( (t1 - t0) / 1000000 ))
  times+=("$ms")
  attached=$(grep -c "attached ahead" "$log")
  engine="not checked (no isql-fb)"
  if [ -n "$isql" ]; then
    echo "SELECT COUNT(*) FROM RDB\$DATABASE;" >"$work/q.sql"
    a0=$(date +%s%N)
    if timeout 30 "$isql" -q -user SYSDBA -i "$work/q.sql" "$sample" >/dev/null 2>&1; then
      engine="free (attached in $(( ($(date +%s%N) - a0) / 1000000 )) ms)"
    else
      engine="HELD"
      held=$((held + 1))
    fi
  fi
  [ "$ms" -gt 3000 ] && slow=$((slow + 1))
  [ "$rc" -ne 0 ] && bad=$((bad + 1))
  printf 'run %2d: ended %5d ms after SIGTERM, exit code %3d, sample attached before the stop: %s, engine afterwards: %s\n' \
    "$i" "$ms" "$rc" "$([ "$attached" -gt 0 ] && echo yes || echo no)" "$engine"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs: $runs; median ${sorted[$(( runs / 2 ))]} ms, longest ${sorted[$(( runs - 1 ))]} ms; over 3 s: $slow; exit code not 0: $bad; engine held afterwards: $held"
[ "$slow" -eq 0 ] && [ "$bad" -eq 0 ] && [ "$held" -eq 0 ]
