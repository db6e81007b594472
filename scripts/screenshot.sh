#!/usr/bin/env bash
# Saves a PNG of a whole X display, for example the virtual one run.sh starts without a display:
#   scripts/screenshot.sh :99 velna.png
set -euo pipefail
display="${1:?usage: $0 DISPLAY FILE.png}"
out="${2:?usage: $0 DISPLAY FILE.png}"
xwd -root -silent -display "$display" | xwdtopnm 2>/dev/null | pnmtopng > "$out"
echo "$out"
