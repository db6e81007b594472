#!/usr/bin/env bash
# Saves a PNG of a whole X display, for example the virtual one run.sh starts without a display:
#   scripts/screenshot.sh :99 velna.png
# scrot composes what every window shows; a capture of the root window alone (xwd -root) leaves a
# virtual display's dialogs black, so xwd serves only where scrot is missing.
set -euo pipefail
display="${1:?usage: $0 DISPLAY FILE.png}"
out="${2:?usage: $0 DISPLAY FILE.png}"
if command -v scrot >/dev/null; then
  DISPLAY="$display" scrot -o "$out"
else
  xwd -root -silent -display "$display" | xwdtopnm 2>/dev/null | pnmtopng > "$out"
fi
echo "$out"
