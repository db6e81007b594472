#!/usr/bin/env bash
# Runs the tests labelled "server" against a real Firebird server on 127.0.0.1:3050.
# The SYSDBA password comes from VELNA_TEST_SERVER_PASSWORD; when it is not set, a fresh one is
# made for this run and given to the server's security database (only when we start the server).
set -euo pipefail
cd "$(dirname "$0")/.."
FB=/usr/sbin/firebird
if [ ! -x "$FB" ]; then
  echo "SKIPPED: server tests: no Firebird server binary ($FB); the package firebird3.0-server could not be installed." >&2
  exit 0
fi
started=""
listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if listening; then
  # A system service from the Debian package keeps its password here (readable by root only).
  if [ -z "${VELNA_TEST_SERVER_PASSWORD:-}" ] && [ -r /etc/firebird/3.0/SYSDBA.password ]; then
    VELNA_TEST_SERVER_PASSWORD="$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)"
  fi
  if [ -z "${VELNA_TEST_SERVER_PASSWORD:-}" ]; then
    echo "SKIPPED: server tests: a server already listens on 3050 and VELNA_TEST_SERVER_PASSWORD is not set." >&2
    exit 0
  fi
else
  if [ -z "${VELNA_TEST_SERVER_PASSWORD:-}" ]; then
    VELNA_TEST_SERVER_PASSWORD="$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)"
  fi
  sec=/var/lib/firebird/3.0/system/security3.fdb
  tmp=$(mktemp)
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s';\nCOMMIT;\n" "$VELNA_TEST_SERVER_PASSWORD" > "$tmp"
  isql-fb -q -user SYSDBA -i "$tmp" "$sec"
  rm -f "$tmp"
  "$FB" >/tmp/velna-fbserver.log 2>&1 &
  started=$!
  trap '[ -n "$started" ] && kill "$started" 2>/dev/null; wait 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do listening && break; sleep 0.2; done
  listening || { echo "the Firebird server did not start; see /tmp/velna-fbserver.log" >&2; exit 1; }
fi
export VELNA_TEST_SERVER=127.0.0.1 VELNA_TEST_SERVER_USER=SYSDBA VELNA_TEST_SERVER_PASSWORD
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -L server
