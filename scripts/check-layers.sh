#!/usr/bin/env bash
# Fails when a file includes or links from a higher layer.
#   platform <- printing/xlsx (the xlsx engine) <- sql <- dataset <- data <- db (database builder)
#   <- controls <- masters <- projects <- purchases <- daily <- costing <- sales <- payments <- reports
#   <- printing <- app
# tests/<folder> may use its folder, the layers below it, tests/fixture and the database builder (db).
# Nothing below controls includes a Qt Widgets header (the data layer shows no UI), and the screen
# folders above controls include nothing of src/sql (screens hold no SQL; app opens the connection).
# Usage: scripts/check-layers.sh [source root] [Qt Widgets include folder]
set -uo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
widgets="${2:-}"
if [ -z "$widgets" ]; then
  for d in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do [ -d "$d" ] && widgets="$d" && break; done
fi

layers=(platform printing/xlsx sql dataset data db controls masters projects purchases daily costing sales payments reports printing app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
rank[fixture]=${rank[db]}
lowest_ui=${rank[controls]}
# Library target names that differ from their folder.
declare -A libLayer=([dbbuild]=db [testfixture]=fixture [printing_xlsx]=printing/xlsx)

errors=0
fail() { echo "$1" >&2; errors=$((errors + 1)); }

# Sets layer to the layer of a path relative to the root ("src/data/X.h" -> data, "src/printing/xlsx/X.h"
# -> printing/xlsx), empty outside every layer.
# (Results go through variables: a subshell per include is slow on a loaded machine.)
layerOf() {
  case "$1" in
    src/printing/xlsx/*) layer=printing/xlsx ;;
    src/*) layer="${1#src/}"; layer="${layer%%/*}" ;;
    db/*) layer=db ;;
    tests/*/*) layer="${1#tests/}"; layer="${layer%%/*}" ;;
    *) layer="" ;;
  esac
}

# Sets target to $1 with a/b/../c made a/c.
normPath() {
  local IFS=/ part out=()
  for part in $1; do
    case "$part" in
      ''|.) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  target="${out[*]}"
}

# Checks include lines "file:line:text" from grep -n; own = the files' layer, test = 1 under tests/.
checkIncludes() {
  local own own0="$1" test="$2" file dir line inc target layer lineNo rest
  while IFS= read -r rest; do
    file="${rest%%:*}"; rest="${rest#*:}"
    lineNo="${rest%%:*}"; line="${rest#*:}"
    own="$own0"
    # A library inside a folder's library (the xlsx engine in printing) is a layer of its own.
    [[ "$file" == src/printing/xlsx/* ]] && own=printing/xlsx
    dir="${file%/*}"
    [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]] || continue
    inc="${BASH_REMATCH[1]}"
    target=""
    if [ -f "$root/$dir/$inc" ]; then
      normPath "$dir/$inc"
    elif [[ "$inc" == */* ]] && [ -n "${rank[${inc%%/*}]:-}" ] && [ "${inc%%/*}" != fixture ]; then
      target="src/$inc"
    elif [[ "$inc" != */* ]] && [ -f "$root/db/$inc" ]; then
      target="db/$inc"
    elif [[ "$inc" != */* ]] && [ -f "$root/tests/fixture/$inc" ]; then
      target="tests/fixture/$inc"
    fi
    if [ -z "$target" ]; then
      # Outside the project: only Qt Widgets matters, and only in src/ below controls (tests may
      # put a widget in front of the layer they test).
      if [ -n "$widgets" ] && [[ "$file" == src/* ]] && [ "${rank[$own]}" -lt "$lowest_ui" ] &&
         { [[ "$inc" == QtWidgets* ]] || { [[ "$inc" != */* ]] && [ -f "$widgets/$inc" ]; }; }; then
        fail "$file:$lineNo: includes the Qt Widgets header <$inc>; nothing below controls shows UI"
      fi
      continue
    fi
    layerOf "$target"
    [ -n "$layer" ] || continue
    if [ "$test" = 0 ] && [[ "$target" == tests/* ]]; then
      fail "$file:$lineNo: includes the test file $inc"
    elif [ -z "${rank[$layer]:-}" ]; then
      fail "$file:$lineNo: includes $inc from src/$layer, which has no place in the layer order (scripts/check-layers.sh)"
    elif [ "$test" = 1 ] && { [ "$layer" = fixture ] || [ "$layer" = db ]; }; then
      :  # tests build their databases through the fixture and the database builder
    elif [ "${rank[$layer]}" -gt "${rank[$own]}" ]; then
      fail "$file:$lineNo: $own includes $inc from the higher layer $layer"
    elif [ "$test" = 0 ] && [ "$layer" = sql ] && [ "${rank[$own]}" -gt "$lowest_ui" ] && [ "$own" != app ]; then
      fail "$file:$lineNo: the screen folder $own includes $inc; statements and data modules live in src/data"
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' '^[[:space:]]*#[[:space:]]*include' "$3" | sort -t: -k1,1 -k2,2n)
}

# Checks the libraries a CMakeLists links (target_link_libraries and velna_add_tests LIBS).
checkLinks() {
  local cm="$1" own="$2" text lib layer
  text="$(tr '\n' ' ' <"$root/$cm" | grep -oE '(target_link_libraries|velna_add_tests)\([^)]*\)')"
  [ -n "$text" ] || return 0
  while IFS= read -r stmt; do
    if [[ "$stmt" == velna_add_tests* ]]; then
      stmt="${stmt#*LIBS}"
    else
      stmt="${stmt#*(}"; stmt="${stmt#* }"  # drop the target itself
    fi
    for lib in ${stmt//[()]/ }; do
      layer="${libLayer[$lib]:-$lib}"
      [ -n "${rank[$layer]:-}" ] || continue
      [ "$layer" = fixture ] && continue
      if [ "${rank[$layer]}" -gt "${rank[$own]}" ]; then
        fail "$cm: $own links the higher layer $lib"
      fi
    done
  done <<<"$text"
}

cd "$root" || exit 2
for d in src/*/; do
  d="${d%/}"; layer="${d##*/}"
  if [ -z "${rank[$layer]:-}" ]; then
    fail "src/$layer has no place in the layer order (scripts/check-layers.sh)"
    continue
  fi
  checkIncludes "$layer" 0 "src/$layer"
  [ -f "src/$layer/CMakeLists.txt" ] && checkLinks "src/$layer/CMakeLists.txt" "$layer"
done
checkLinks src/printing/xlsx/CMakeLists.txt printing/xlsx
checkIncludes db 0 db
checkLinks db/CMakeLists.txt db
for d in tests/*/; do
  d="${d%/}"; folder="${d##*/}"
  if [ "$folder" = fixture ]; then
    own=fixture
  elif [ -n "${rank[$folder]:-}" ]; then
    own="$folder"
  else
    fail "tests/$folder has no place in the layer order (scripts/check-layers.sh)"
    continue
  fi
  checkIncludes "$own" 1 "tests/$folder"
  [ -f "tests/$folder/CMakeLists.txt" ] && checkLinks "tests/$folder/CMakeLists.txt" "$own"
done

if [ "$errors" -gt 0 ]; then
  echo "layer check: $errors violation(s)" >&2
  exit 1
fi
echo "layer check: no file includes or links from a higher layer"
