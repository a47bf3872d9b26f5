#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source is not as clang-format
# (Debian's clang-format-14, with the repository's .clang-format) writes it.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
unformatted=()
for file in "${sources[@]}"; do
    "$format" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted (run: clang-format -i FILE...):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "${#sources[@]} sources formatted"
