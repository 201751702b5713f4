#!/usr/bin/env bash
# Checks the release zips:
# - reproducible: the commit is built twice, in two separate folders (only
#   what the zips hold, both presets), and the zips made from the two builds
#   are the same bytes;
# - complete: the zips made from what build/ holds hold exactly the two
#   programs, the message log's hook files of each architecture, README.md,
#   LICENSE and what the README and the pages it links link, and those are
#   the built files and the checkout's files; every relative link of the
#   README and of those pages inside a zip resolves inside that zip, a link
#   to a heading to that heading of the page it names.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=""
fail() { echo "check-package: $*" >&2; failed=1; }

# Two builds of the commit, each in a folder of its own.
commit="$(git rev-parse HEAD)"
export SOURCE_DATE_EPOCH="$(git log -1 --format=%ct "$commit")"
for copy in one two; do
    mkdir -p "$work/$copy"
    git archive "$commit" | tar -x -C "$work/$copy"
    for preset in win64 win32; do
        # What the zips hold: the programs bring their hook DLL; the helper is 32-bit only.
        targets=(wintree wintree-dump)
        [ "$preset" = win32 ] && targets+=(wintree-hook32)
        (cd "$work/$copy" &&
            cmake --preset "$preset" -DWINTREE_BUILD_TESTS=OFF >/dev/null &&
            cmake --build --preset "$preset" --target "${targets[@]}" >/dev/null) ||
            { echo "check-package: the build in $work/$copy failed" >&2; exit 1; }
    done
    "$work/$copy/scripts/package" --no-build --out "$work/$copy-dist" >/dev/null
done
for file in "$work/one-dist"/*; do
    cmp -s "$file" "$work/two-dist/$(basename "$file")" ||
        fail "$(basename "$file") differs between two builds of $commit in two folders"
done
[ "$(ls "$work/one-dist")" = "$(ls "$work/two-dist")" ] || fail "the two builds made different files"

# The zips of what build/ holds.
"$ROOT/scripts/package" --no-build --out "$work/first" >/dev/null
(cd "$work/first" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the zips"

version="$(sed -n 's/^#define WINTREE_VERSION_TEXT "\(.*\)"$/\1/p' build/win64/generated/base/Version.h)"
project_version="$(sed -n 's/^project(wintree VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ "$version" = "$project_version" ] || fail "generated version $version is not the project version $project_version"

links="$("$ROOT/scripts/lib/readme-links.py" README.md)" || fail "README.md or a page it links has a broken link"
mapfile -t linked <<<"$links"
for preset in win64 win32; do
    name="wintree-$version-$preset"
    zip="$work/first/$name.zip"
    [ -f "$zip" ] || { fail "$name.zip missing"; continue; }
    expected=("$name/wintree.exe" "$name/wintree-dump.exe")
    [ "$preset" = win64 ] && expected+=("$name/wintree-hook64.dll")
    expected+=("$name/wintree-hook32.dll" "$name/wintree-hook32.exe" "$name/README.md" "$name/LICENSE")
    for link in "${linked[@]}"; do
        case "$link" in README.md|LICENSE) ;; *) expected+=("$name/$link") ;; esac
    done
    listed="$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")"
    [ "$listed" = "$(printf '%s\n' "${expected[@]}")" ] || fail "$name.zip holds:"$'\n'"$listed"
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unzipped"
    for entry in "${expected[@]}"; do
        place="${entry#*/}"
        case "$place" in
            wintree-hook32.*) source_file="build/win32/$place" ;;
            *.exe | *.dll) source_file="build/$preset/$place" ;;
            *) source_file="$place" ;;
        esac
        cmp -s "$work/unzipped/$entry" "$source_file" || fail "$entry is not $source_file"
    done
    # The README as unzipped: each relative link of it and of its pages is a
    # file inside the folder, and each link to a heading finds the heading.
    unzipped_links="$("$ROOT/scripts/lib/readme-links.py" "$work/unzipped/$name/README.md")" ||
        fail "$name.zip: README.md or a page it links has a broken link"
    while IFS= read -r link; do
        case "/$link/" in
            */../*) fail "$name.zip: README.md or its pages link $link, outside the zip's folder"; continue ;;
        esac
        [ -z "$link" ] || [ -f "$work/unzipped/$name/$link" ] ||
            fail "$name.zip: README.md or its pages link $link, not in the zip"
    done <<<"$unzipped_links"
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
echo "check-package: two builds in two folders give the same zips; contents as expected ($(cd "$work/first" && ls | tr '\n' ' '))"
