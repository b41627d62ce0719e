#!/usr/bin/env bash
# imports.sh -- the seam at link level: every name that the static libraries of a group leave
# undefined, and that none of our own libraries defines, must be allowed to the group in the
# table (imports.txt). Lists each one that is not, with the object that imports it.
#   imports.sh TABLE NM "GROUP..." LIB... -- OWN_LIB...
set -euo pipefail
export LC_ALL=C
table=$1 nm=$2 groups=$3
shift 3
libs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do libs+=("$1"); shift; done
[ $# -gt 0 ] && shift
own=("$@")

patterns=()
for g in $groups; do
  mapfile -t -O "${#patterns[@]}" patterns < <(awk -v g="$g" '$1 == g { sub(/^[^ \t]+[ \t]+/, ""); print }' "$table")
done
if [ "${#patterns[@]}" -eq 0 ]; then
  echo "$table allows nothing to $groups"
  exit 2
fi

defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
"$nm" --defined-only -j "${libs[@]}" "${own[@]}" 2>/dev/null | grep -v -e ':$' -e '^$' | sort -u > "$defined"

found=0
for lib in "${libs[@]}"; do
  # "lib.a[member.o]: NAME U" for every name a member leaves undefined
  imports=$("$nm" -A -u --format=posix "$lib" | sed -nE 's/^[^[]*\[([^]]*)\]: ([^ ]+) U.*/\2 \1/p' | sort -u)
  if [ -z "$imports" ]; then
    echo "$lib: nm finds no undefined name in it; is it a library of compiled code?"
    exit 2
  fi
  while read -r mangled member; do
    name=$(c++filt <<<"$mangled")
    for p in "${patterns[@]}"; do
      # shellcheck disable=SC2053  # the pattern is a pattern
      [[ $name == $p ]] && continue 2
    done
    echo "$(basename "$lib")($member): $name"
    found=1
  done < <(join -v 1 <(echo "$imports") "$defined")
done

if [ "$found" -ne 0 ]; then
  echo "the names above are imported from outside and not allowed to $groups in $table"
  exit 1
fi
