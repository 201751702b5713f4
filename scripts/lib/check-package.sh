#!/usr/bin/env bash
# Checks the release zips from what build/ holds: two runs of scripts/package
# give the same bytes, each zip holds exactly the expected files, and those
# are the built programs (with the message log's hook files of each
# architecture) and the checkout's README and LICENSE.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$ROOT/scripts/package" --no-build --out "$work/first" >/dev/null
sleep 2 # a zip time taken from the clock would now differ
"$ROOT/scripts/package" --no-build --out "$work/second" >/dev/null

failed=""
fail() { echo "check-package: $*" >&2; failed=1; }

for file in "$work/first"/*; do
    cmp -s "$file" "$work/second/$(basename "$file")" || fail "$(basename "$file") differs between two runs"
done
(cd "$work/first" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the zips"

version="$(sed -n 's/^#define WINTREE_VERSION_TEXT "\(.*\)"$/\1/p' build/win64/generated/base/Version.h)"
project_version="$(sed -n 's/^project(wintree VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ "$version" = "$project_version" ] || fail "generated version $version is not the project version $project_version"

for preset in win64 win32; do
    name="wintree-$version-$preset"
    zip="$work/first/$name.zip"
    [ -f "$zip" ] || { fail "$name.zip missing"; continue; }
    expected=("$name/wintree.exe" "$name/wintree-dump.exe")
    [ "$preset" = win64 ] && expected+=("$name/wintree-hook64.dll")
    expected+=("$name/wintree-hook32.dll" "$name/wintree-hook32.exe" "$name/README.md" "$name/LICENSE")
    listed="$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")"
    [ "$listed" = "$(printf '%s\n' "${expected[@]}")" ] || fail "$name.zip holds:"$'\n'"$listed"
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unzipped"
    for entry in "${expected[@]}"; do
        base="${entry#*/}"
        case "$base" in
            wintree-hook32.*) source_file="build/win32/$base" ;;
            *.exe | *.dll) source_file="build/$preset/$base" ;;
            *) source_file="$base" ;;
        esac
        cmp -s "$work/unzipped/$entry" "$source_file" || fail "$entry is not $source_file"
    done
done

# The hook files are of their own architecture and need no DLL of a runtime.
for file in build/win64/wintree-hook64.dll build/win32/wintree-hook32.dll build/win32/wintree-hook32.exe; do
    case "$file" in
        *hook64*) machine="pei-x86-64" ;;
        *) machine="pei-i386" ;;
    esac
    # Whole outputs first: grep -q would stop reading and, with pipefail, fail the pipe.
    header="$(objdump -f "$file" 2>/dev/null || true)"
    grep -qi "$machine" <<<"$header" || fail "$file is not a $machine file"
    imports="$(objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')"
    for dll in $imports; do
        case "$dll" in
            kernel32.dll | user32.dll | msvcrt.dll | advapi32.dll) ;;
            *) fail "$file needs $dll" ;;
        esac
    done
done
for preset in win64 win32; do
    exports="$(objdump -p "build/$preset/wintree-hook${preset#win}.dll" || true)"
    grep -q "WintreeCallWndProc$" <<<"$exports" ||
        fail "wintree-hook${preset#win}.dll does not export its hook procedures by their plain names"
done

[ -z "$failed" ] || exit 1
echo "check-package: zips reproducible, contents as expected ($(cd "$work/first" && ls | tr '\n' ' '))"
