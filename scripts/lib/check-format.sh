#!/usr/bin/env bash
# Fails when a source file is not laid out as .clang-format says (Debian
# 12's clang-format 14, the version whose layout the code follows), or has
# a line longer than 120 columns. Mend with: clang-format-14 -i FILE
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format-14 --dry-run -Werror "${files[@]}" 2>/tmp/wintree-format.$$; then
    head -n 40 /tmp/wintree-format.$$ >&2
    rm -f /tmp/wintree-format.$$
    echo "check-format: the files above are not laid out as .clang-format says" >&2
    exit 1
fi
rm -f /tmp/wintree-format.$$
# The formatter leaves comments and string literals as written: the
# 120 columns are checked apart.
long=$(awk 'length > 120 { print FILENAME ":" FNR }' "${files[@]}")
if [ -n "$long" ]; then
    echo "$long" >&2
    echo "check-format: the lines above are longer than 120 columns" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files laid out as .clang-format says, lines within 120 columns"
