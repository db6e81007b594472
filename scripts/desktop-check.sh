#!/usr/bin/env bash
# Looks at VELNA as a user does: starts the built program on a virtual display (Xvfb) under a window
# manager (openbox), on a copy of the sample company and with settings of its own (the user's are not
# touched), and drives these paths by keys with xdotool, printing what happened at each step:
#   1. log-on (a name from the list, the password, Enter),
#   2. 売上帳's conditions: a customer code typed at once, F8 runs without a warning,
#   3. 請求 list → F9 preview → Esc → F5 opens the conditions again,
#   4. a slip's Alt letter: 請求 F1 → "b" chooses 一般 → Alt+M runs 残高リスト in the customer field.
#   5. the keys after a run: 支払予定表 F8, then F5 → F8, and 工事台帳's first run, each answer F5,
#   6. a slip's second page by keys: a new 支払伝票, Alt+K, F4 lists the discount line's sub-accounts;
#      a new 入金伝票, Alt+U, Alt+S, F4 lists the receipt kinds of the kind line,
#   8. closing a list hands the keys to the list before it (工事台帳 closed: 支払予定表's F5),
#  11. window places: the preview and a condition dialog open where they were, on the screen,
#  12. the hourglass: a new 入金伝票's 仕入伝票 (Alt+D) opens under the hourglass of its opening; over
#      the purchase slip the pointer is the arrow it is over the receipt, and so it is once it closed,
#  13. a new 仕入伝票 by keys: vendor and Enter ×4 stop on line 1's 納品日 (the date typed is taken there);
#      a line without 納品日, F11: after the warning the keys are in that cell (the date typed is taken),
#  14. the main window's place: quit by 処理 > 終了 and started again five times, it opens where it was
#      and stores the same place each time.
# Usage: scripts/desktop-check.sh [DISPLAY] [FOLDER]   (default :110; FOLDER keeps the screenshots)
# Needs: a built build/bin/VELNA, and Xvfb, openbox, xdotool (scripts/install-deps.sh --desktop); the
# pointer's shape is read by scripts/cursor-shape.py (python3, libXfixes).
# Exit status 0 when every path worked. Not part of the tests: it needs a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
display="${1:-:110}"
out="${2:-$(mktemp -d /tmp/velna-desktop.XXXXXX)}"
mkdir -p "$out"
for tool in Xvfb openbox xdotool scrot; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh --desktop)" >&2; exit 2; }
done
[ -x build/bin/VELNA ] || { echo "build/bin/VELNA is not built" >&2; exit 2; }

work=$(mktemp -d /tmp/velna-desktop-run.XXXXXX)
pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# The sample company copied, and the program's settings in a home of its own.
cp build/bin/data/SAMPLE.FDB "$work/SAMPLE.FDB"
export HOME="$work/home"
# A runtime folder of its own: a copy of the program running elsewhere for this user (another
# checkout's check or tests) would otherwise take this one as its second copy and end it.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
mkdir -p "$HOME/.config/HOLVEX"
cat > "$HOME/.config/HOLVEX/VELNA.conf" <<EOF
[Kankyo]
Server=True
DataSelectFlg=False
AutoBackUp=False
FirstTime=False
[Path]
DBPath=$work/SAMPLE.FDB
ZIPPath=$PWD/build/bin/data/ZIP/ZIP.FDB
EOF

export DISPLAY="$display"
# Shared-memory images of a virtual display may never reach it (windows stay black).
export QT_X11_NO_MITSHM=1 QT_XCB_NO_MITSHM=1
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
start_program() {
  build/bin/VELNA >>"$work/velna.log" 2>&1 &
  pids+=($!)
  velna=$!
}
start_program

failed=0
shot=0
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
say() { printf '%s\n' "$*"; }
picture() {
  shot=$((shot + 1))
  scripts/screenshot.sh "$DISPLAY" "$out/$(printf '%02d' $shot)-$1.png" >/dev/null 2>&1 || true
}
# Waits until the active window's title matches the pattern (grep -E); false after the time-out.
wait_for() {
  local pattern="$1" seconds="${2:-20}"
  for _ in $(seq $((seconds * 10))); do
    active | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}
key() { xdotool key --delay 80 "$@"; sleep 0.4; }
typed() { xdotool type --delay 80 "$1"; sleep 0.3; }
step() {
  local name="$1" pattern="$2"
  if wait_for "$pattern" "${3:-20}"; then
    # A window is named before it takes keys (a loaded machine draws it a moment later).
    sleep "${VELNA_CHECK_SETTLE:-2}"
    say "  ok: $name (in front: $(active))"
  else
    say "  FAILED: $name (in front: $(active))"
    picture "failed"
    failed=1
    return 1
  fi
}
# The main menu's 処理 > the tab-th menu (0 = 売上, 1 = 仕入, 4 = 集計) > its nth command.
menu_command() {
  key alt+s
  key Down
  for _ in $(seq "$1"); do key Down; done
  key Right
  for _ in $(seq "$2"); do key Down; done
  key Return
}
# After a key that must open a window in a slip: says whether it opened (want), closes it by Esc, then
# closes the slip (back: its title) by its key, a question on the way answered Yes, back to the list.
opened_then_close() {
  local want="$1" what="$2" pic="$3" back="$4" close="$5" name="$6"
  if wait_for "$want" 10; then
    say "  ok: $what (in front: $(active))"
    picture "$pic"
    key Escape
  else
    say "  FAILED: $what: nothing opened (in front: $(active))"; picture "$pic-failed"; failed=1
  fi
  wait_for "$back" 10 || true
  key "$close"
  if wait_for '警告|確認' 5; then key y; fi
  step "the $name closed, the list in front" '^VELNA' 10 || true
}
# The active window's place on the screen: "X,Y".
place() { xdotool getactivewindow getwindowgeometry 2>/dev/null | sed -n 's/^ *Position: \([-0-9]*,[-0-9]*\).*/\1/p'; }
# The pointer's shape over the active window's top left corner (its margin, where no field changes it).
pointer_over_active() {
  xdotool mousemove --window "$(xdotool getactivewindow)" 4 4
  sleep 0.5
  python3 scripts/cursor-shape.py "$DISPLAY" 2>/dev/null || echo unknown
}

log_on() {
  if step "the log-on dialog is shown" 'ログオン' 60; then
    key alt+Down Return    # the list of names opened (Down alone moves on to the next field), the first chosen
    key Return             # on to the password
    typed velna
    key Return Return      # on to OK, and OK
    step "logged on, the main window in front" '^VELNA' 20 && picture "logged-on"
    if active | grep -Eq 'エラー|警告'; then say "  FAILED: a message after the log-on"; failed=1; fi
  fi
}

# At a later start the last user is chosen already: the password is what is left to type.
log_on_again() {
  if step "the log-on dialog is shown" 'ログオン' 60; then
    typed velna
    key Return Return
    step "logged on, the main window in front" '^VELNA' 20
  fi
}

say "1. log-on"
log_on

say "2. 売上帳: the conditions take a typed customer code"
menu_command 0 9
if step "the conditions are shown" '売上帳.*条件'; then
  typed 0001
  picture "ledger-conditions"
  key F8
  sleep 1
  if active | grep -Eq '警告'; then
    say "  FAILED: F8 warned (the code went nowhere): $(active)"; picture "ledger-warning"; failed=1; key Return
  else
    step "F8 ran the ledger" '^VELNA' && picture "ledger"
  fi
fi

say "3. 請求 list: F9 preview, Esc, then F5 opens the conditions"
menu_command 0 2
if step "the list's conditions are shown" '請求.*条件'; then
  key F8
  step "the list is in front" '^VELNA'
  key F9
  if step "F9: the preview" 'プレビュー' 30; then
    picture "preview"
    key Escape
    step "Esc: back to the list" '^VELNA'
    key F5
    step "F5 after the preview: the conditions" '請求.*条件' 10 && key Escape
  fi
fi

say "4. a slip's Alt letter in its customer field"
key F1
if step "F1: the choice of the invoice's form" '様式の選択' 10; then
  key b
  if step "b: the 一般 invoice" '一般' 20; then
    typed 0004
    picture "invoice"
    key alt+m
    opened_then_close '残高|警告|確認|リスト' "Alt+M ran 残高リスト" alt-m '一般' Escape invoice
  fi
fi

say "5. the keys after a run: 支払予定表 F8, F5 → F8; 工事台帳's first run"
menu_command 1 5
if step "支払予定表's conditions are shown" '支払予定表.*条件'; then
  key F8
  step "F8 ran the schedule" '^VELNA'
  key F5
  if step "F5 after the first run: the conditions (the list has the keys)" '支払予定表.*条件' 10; then
    key F8
    step "F8 ran it again" '^VELNA'
    key F5
    step "F5 after F5 → F8: the conditions" '支払予定表.*条件' 10 && key Escape
    step "Esc: back to the schedule" '^VELNA' 10 || true
  fi
fi
menu_command 4 4
if step "工事台帳's conditions are shown" '工事台帳.*条件'; then
  typed 26001
  key F8
  step "F8 ran the ledger" '^VELNA'
  key F5
  step "F5 after the ledger's first run: the conditions" '工事台帳.*条件' 10 && key Escape
  step "Esc: back to the ledger" '^VELNA' 10 || true
fi

say "8. closing a list: the keys go to the list the user came from"
key F12
sleep 1
key F5
if step "工事台帳 closed, F5: 支払予定表's conditions (not the main menu)" '支払予定表.*条件' 10; then
  key Escape
  step "Esc: back to the schedule" '^VELNA' 10 || true
fi

say "11. window places: the preview and a condition dialog open where they were"
# Opens a window three times by a key (closing it by Esc) and says whether it came where it was each
# time, its top on the screen.
opens_in_place() {
  local what="$1" open="$2" pattern="$3" seconds="$4" places=() i
  for i in 1 2 3; do
    key "$open"
    step "$open ($i): $what" "$pattern" "$seconds" || return 0
    places+=("$(place)")
    key Escape
    step "Esc: back to the list" '^VELNA' 10 || return 0
  done
  local y="${places[0]#*,}"
  if [ "${places[0]}" = "${places[1]}" ] && [ "${places[1]}" = "${places[2]}" ] && [ "${y:-0}" -ge 0 ]; then
    say "  ok: $what opened at ${places[0]} each time"
  else
    say "  FAILED: $what moved: ${places[*]}"; failed=1
  fi
}
opens_in_place "the preview" F9 'プレビュー' 30
opens_in_place "the conditions" F5 '支払予定表.*条件' 10

say "6. a slip's second page by keys: its Alt letter puts the keys into the page's grid"
# From a list's conditions: F8, F1 for a new slip, the keys given (a question on the way answered No),
# then F4 must open the list named; the slip is closed again without keeping anything.
slip_keys_then_f4() {
  local conditions="$1" slip="$2" keys="$3" list="$4" what="$5"
  step "the list's conditions" "$conditions" || return 0
  key F8
  step "the list is in front" '^VELNA' || return 0
  key F1
  step "F1: a new $slip" "^$slip\$" 20 || return 0
  for k in $keys; do
    key "$k"
    if wait_for '確認' 2; then key n; fi  # the receipt's bulk read of the open contracts
  done
  key F4
  opened_then_close "$list" "$what" "$slip-f4" "^$slip\$" F12 slip
}
menu_command 1 2
slip_keys_then_f4 支払伝票表示条件 支払伝票 "alt+k" 補助科目リスト "支払伝票: Alt+K, then F4 lists the discount line's sub-accounts"
menu_command 0 3
slip_keys_then_f4 入金抽出条件 入金伝票 "alt+u alt+s" 入金区分リスト "入金伝票: Alt+U, Alt+S, then F4 lists the kinds of the kind line"

say "12. the hourglass is lifted over a dialog opened under it"
# The receipts' list of step 6 is in front.
if step "the receipts' list" '^VELNA - \[入金\]' 10; then
  key F1
  if step "F1: a new 入金伝票" '^入金伝票$' 20; then
    arrow=$(pointer_over_active)
    key alt+d
    if wait_for '^仕入伝票$' 20; then
      sleep "${VELNA_CHECK_SETTLE:-2}"
      over=$(pointer_over_active)
      picture "hourglass-slip"
      if [ "$over" = "$arrow" ]; then
        say "  ok: over the purchase slip the pointer is the arrow ($over)"
      else
        say "  FAILED: over the purchase slip the pointer is $over, not the arrow $arrow"; failed=1
      fi
      key Escape
      if step "Esc: back to the receipt" '^入金伝票$' 10; then
        back=$(pointer_over_active)
        if [ "$back" = "$arrow" ]; then
          say "  ok: the slip closed, the arrow stays ($back)"
        else
          say "  FAILED: after the slip the pointer is $back, not the arrow $arrow"; failed=1
        fi
      fi
    else
      say "  FAILED: Alt+D opened no purchase slip (in front: $(active))"; picture "hourglass-failed"; failed=1
    fi
    wait_for '^入金伝票$' 10 || true
    key F12
    if wait_for '警告|確認' 5; then key y; fi
    step "the receipt closed, the list in front" '^VELNA' 10 || true
  fi
fi

say "13. a new 仕入伝票 by keys: its lines' first column, and a warning about a line"
# From the purchase list: F1 for a new slip, the vendor, then the keys given; a date typed where the
# keys are must be taken (no list opens, no warning comes); the slip is closed without keeping it.
purchase_keys_then_date() {
  local keys="$1" what="$2" pic="$3"
  key F1
  step "F1: a new 仕入伝票" '^仕入伝票$' 20 || return 0
  typed 1001
  for k in $keys; do
    key "$k"
    if wait_for '警告' 2; then picture "$pic-warning"; key Return; fi
  done
  typed 12/3
  key Return
  sleep 1
  if active | grep -Eq 'リスト|警告'; then
    say "  FAILED: $what: the date went elsewhere (in front: $(active))"; picture "$pic-failed"; failed=1
    key Escape
  else
    say "  ok: $what (in front: $(active))"; picture "$pic"
  fi
  wait_for '^仕入伝票$' 5 || true
  key F12
  if wait_for '警告|確認' 5; then key y; fi
  step "the slip closed, the list in front" '^VELNA' 10 || true
}
menu_command 1 1
if step "仕入伝票's conditions are shown" '仕入伝票表示条件'; then
  key F8
  if step "the purchase list is in front" '^VELNA'; then
    purchase_keys_then_date "Return Return Return Return" "vendor, Enter ×4: 納品日 of line 1 takes the date" purchase-enter
    purchase_keys_then_date "Return Return Return Right Right Right a b c Return F11" \
      "a line without 納品日, F11: the keys in its 納品日 after the warning" purchase-warning
  fi
fi

say "14. the main window's place across starts"
conf="$HOME/.config/HOLVEX/VELNA.conf"
# Fmain's Height, Left, Top and Width as stored: "H,L,T,W".
stored_place() { sed -n '/^\[Fmain\]/,/^\[/s/^\(Height\|Left\|Top\|Width\)=//p' "$conf" | paste -sd, -; }
quit_program() {
  xdotool key --delay 80 alt+s
  sleep 0.4
  key Up Return          # 処理's last command: 終了
  for _ in $(seq 100); do kill -0 "$velna" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
if quit_program; then
  first=$(stored_place)
  say "  ok: quit by 終了; stored $first"
  places=()
  for run in 1 2 3 4 5; do
    start_program
    log_on_again >/dev/null
    if ! wait_for '^VELNA' 20; then say "  FAILED: start $run: no main window"; failed=1; break; fi
    sleep 1
    places+=("$(xdotool getactivewindow getwindowgeometry 2>/dev/null | sed -n 's/^ *Position: \([-0-9]*,[-0-9]*\).*/\1/p')")
    if ! quit_program; then say "  FAILED: start $run did not end by 終了"; failed=1; break; fi
    now=$(stored_place)
    if [ "$now" != "$first" ]; then
      say "  FAILED: start $run stored $now, not $first"; failed=1
    fi
  done
  if [ "${#places[@]}" -eq 5 ] && [ "$(printf '%s\n' "${places[@]}" | sort -u | wc -l)" -eq 1 ]; then
    say "  ok: five starts opened at ${places[0]} and stored $first each time"
  else
    say "  FAILED: the main window moved: ${places[*]}"; failed=1
  fi
else
  say "  FAILED: 終了 did not end the program"; failed=1
fi

if [ "$failed" -eq 0 ]; then
  say "All paths worked. Pictures: $out"
else
  say "Some paths failed. Pictures: $out; the program's output: see below."
  cat "$work/velna.log" >&2 || true
fi
exit "$failed"
