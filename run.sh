#!/usr/bin/env bash
# Installs what is missing, builds, creates the databases when missing and starts VELNA.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under Xvfb." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/VELNA
fi
exec build/bin/VELNA
