#!/usr/bin/env bash
# check.sh -- one check of forbidden.txt: lists every line of src/ outside the backends that
# matches one of the check's patterns, and fails if there is one.
#   check.sh CHECK TABLE PROJECT_DIR
set -euo pipefail
check=$1 table=$2 project=$3

patterns=$(awk -v c="$check" '$1 == c { sub(/^[^ \t]+[ \t]+/, ""); print }' "$table")
if [ -z "$patterns" ]; then
  echo "$table has no check $check"
  exit 2
fi
mapfile -t backends < <(awk '$1 == "backend" { print $2 }' "$table")

cd "$project"
found=0
while IFS= read -r file; do
  for b in "${backends[@]}"; do
    [[ $file == "$b"* ]] && continue 2
  done
  # A name in a comment is no use of it.
  if hits=$(sed 's://.*$::' "$file" | grep -nE -f <(printf '%s\n' "$patterns")); then
    sed "s|^|$file:|" <<<"$hits"
    found=1
  fi
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "$found" -ne 0 ]; then
  echo "$check: src/ outside the backends may not use these (see $table)"
  exit 1
fi
