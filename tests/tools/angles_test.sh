#!/usr/bin/env bash
# angles_test.sh -- src/game/angles.cpp is what tools/mkangles makes, byte for byte, on the C
# library its tables came from: x86-64 glibc 2.36 on a processor with FMA and AVX2 (where
# glibc picks the sine it had then). Another library may differ in a last bit: skipped there.
# Usage: angles_test.sh MKANGLES ANGLES.CPP
set -euo pipefail
mkangles=$1 committed=$2
if [ "$(uname -m)" != x86_64 ] || [ "$(getconf GNU_LIBC_VERSION 2>/dev/null)" != "glibc 2.36" ] ||
   ! grep -qw fma /proc/cpuinfo || ! grep -qw avx2 /proc/cpuinfo || [ -n "${GLIBC_TUNABLES:-}" ]; then
  echo "skipped: the tables are x86-64 glibc 2.36's with FMA, and this machine's may differ"
  exit 77
fi
made=$(mktemp)
trap 'rm -f "$made"' EXIT
"$mkangles" > "$made"
if ! cmp -s "$committed" "$made"; then
  echo "$committed is not what mkangles makes (< committed, > made):"
  diff "$committed" "$made" | head -20
  exit 1
fi
