#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what clang-format makes of it
# with the repository's .clang-format; names each such file and line.
set -euo pipefail
source_dir=${1:?source folder}
cd "$source_dir"
files=()
while IFS= read -r -d '' file; do
  # A file deleted in the working tree but still in the index is not checked.
  [[ -f $file ]] && files+=("$file")
done < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
[[ ${#files[@]} -gt 0 ]] || { echo "no C or C++ files found in $source_dir" >&2; exit 1; }
if ! clang-format --style=file --dry-run --Werror "${files[@]}"; then
  echo "Run clang-format -i on the files above." >&2
  exit 1
fi
echo "${#files[@]} files formatted"
