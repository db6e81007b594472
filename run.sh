#!/usr/bin/env bash
# Installs what is missing, builds, creates the databases when missing and starts VELNA.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh program
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/VELNA
fi

# No display: a virtual one (Xvfb), which scripts/screenshot.sh can photograph.
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"
build/bin/VELNA &
pid=$!
cat >&2 <<MSG
No display: VELNA (process $pid) runs on the virtual display :$n.
  See it:  scripts/screenshot.sh :$n velna.png
  Stop it: Ctrl+C here, or kill $pid (it ends as 終了 does)
MSG
# Ctrl+C reaches VELNA by itself; a TERM or HUP sent to this script is passed on.
trap 'kill -TERM "$pid" 2>/dev/null || true' TERM HUP
trap ':' INT
status=0
while kill -0 "$pid" 2>/dev/null; do if wait "$pid"; then status=0; else status=$?; fi; done
kill "$xvfb" 2>/dev/null || true
exit "$status"
