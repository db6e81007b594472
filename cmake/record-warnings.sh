#!/usr/bin/env bash
# Compiler launcher. Every compile runs with -Werror, so the compile commands are the same for the
# program's build (run.sh) and the test build (test.sh), which share one build folder. A compile that
# fails on warnings alone is run again without -Werror when the build tolerates warnings
# (VELNA_TOLERATE_WARNINGS=1, as scripts/build.sh sets it without --werror); its warnings are kept
# beside the object (<object>.warnings), so that scripts/build.sh --werror fails on them later
# although the object is up to date. A clean compile removes that file.
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out="$a"
  prev="$a"
done
[ -n "$out" ] || exec "$@"
log="$out.warnings"
tmp="$log.$$"
"$@" 2>"$tmp"
status=$?
if [ $status -ne 0 ] && [ "${VELNA_TOLERATE_WARNINGS:-0}" = 1 ] && grep -q 'all warnings being treated as errors' "$tmp"; then
  args=()
  for a in "$@"; do
    [ "$a" = "-Werror" ] || args+=("$a")
  done
  "${args[@]}" 2>"$tmp"
  status=$?
  cat "$tmp" >&2
  if [ $status -eq 0 ]; then
    mv -f "$tmp" "$log"
    exit 0
  fi
  rm -f "$tmp" "$log"
  exit $status
fi
cat "$tmp" >&2
rm -f "$tmp" "$log"
exit $status
