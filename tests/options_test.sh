#!/usr/bin/env bash
# options_test.sh BUILD_DIR SOURCE_DIR -- every program's options are said the same way in its
# --help, its manual page and the README's table: the same options, each with the same
# arguments, in the same order.
set -uo pipefail
build=$1
src=$2
command -v nroff >/dev/null || { echo "skipped: nroff is missing"; exit 77; }
fail=0

# The option column of --help: lines that begin with two spaces and a dash, up to the column
# where their text begins (the column most of them agree on: an option as long as the column
# is followed by a single space, a longer one stands alone on its line).
from_help() {
  "$build/$1" --help | awk '
    /^  -/ { lines[++n] = $0; if (match($0, /[^ ]  +[^ ]/)) seen[RSTART + RLENGTH - 1]++ }
    END {
      for (c in seen) if (seen[c] > seen[col]) col = c
      for (i = 1; i <= n; i++) {
        o = substr(lines[i], 3)  # an option too long for the column has its line to itself
        if (substr(lines[i], col - 1, 1) == " ") o = substr(lines[i], 3, col - 3)
        sub(/ +$/, "", o); print o
      }
    }'
}
# The tags of the manual page's OPTIONS section, as nroff lays them out.
from_man() {
  nroff -man -rLL=200n "$build/man/$1.6" 2>/dev/null | col -b |
    sed -n '/^OPTIONS/,/^[A-Z]/p' | sed -nE 's/^       (-[^ ].*)$/\1/p' | sed -E 's/(\t| {2,}).*//'
}
# The first column of the README's table under "### PROGRAM" (a | in it written \|).
from_readme() {
  awk -v h="### $1" '$0 == h {on = 1; next} on && /^#/ {exit} on && /^\| `/ {print}' "$src/README.md" |
    sed -E 's/^\| `(([^`\\]|\\.)*)`.*/\1/; s/\\\|/|/g'
}

programs=(ridgefire-script ridgefire-tournament ridgefire-lobby)
[ -x "$build/ridgefire" ] && programs=(ridgefire "${programs[@]}")
for p in "${programs[@]}"; do
  help=$(from_help "$p")
  for where in man readme; do
    other=$(from_$where "$p")
    if [ -z "$help" ] || [ "$help" != "$other" ]; then
      echo "FAILED: $p's options in --help and in its $where differ:"
      diff <(echo "$help") <(echo "$other") | sed 's/^/  /'
      fail=1
    fi
  done
done
[ $fail = 0 ] && echo "ok: the options of ${programs[*]} agree in --help, man page and README"
exit $fail
