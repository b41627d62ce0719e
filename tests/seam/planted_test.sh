#!/usr/bin/env bash
# planted_test.sh -- the import check run on planted.cpp's library with the layers' allowance
# fails, and names each planted call.
#   planted_test.sh IMPORTS.SH TABLE NM "GROUP..." PLANTED_LIB
set -uo pipefail
check=$1 table=$2 nm=$3 groups=$4 lib=$5
out=$("$check" "$table" "$nm" "$groups" "$lib" --)
rc=$?
echo "$out"
[ "$rc" -eq 1 ] || { echo "the check ended with $rc, not 1"; exit 1; }
for name in 'std::random_device::' ': getrandom$' ': sin$' 'std::chrono::_V2::system_clock::now()' \
            'std::__detail::_Prime_rehash_policy::'; do
  grep -qE -- "$name" <<<"$out" || { echo "the check missed $name"; exit 1; }
done
