#!/usr/bin/env bash
# Checks every C++ file the repository tracks against the project's .clang-format and lists
# those that differ; exits 1 when there is one. Fix them with `clang-format -i FILE...`.
#   tools/format-check.sh [CLANG_FORMAT]          (default: clang-format)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-clang-format}
if ! command -v "$tool" > /dev/null; then
    echo "format check: $tool not found (apt-get install clang-format)" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
    if ! "$tool" --dry-run --Werror "$f" > /dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "format check: ${#bad[@]} of ${#files[@]} files differ from .clang-format:" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format check: ${#files[@]} files match .clang-format"
