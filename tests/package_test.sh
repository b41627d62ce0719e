#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION -- makes the Debian package with cpack and checks it:
# its control fields, that it holds exactly what cmake --install installs under /usr, that
# lintian finds no error in it, and that its programs run from where it unpacks and find
# their data there.
set -uo pipefail
build=$1
version=$2
for tool in dpkg-deb dpkg-shlibdeps file lintian; do
  command -v $tool >/dev/null || { echo "skipped: $tool is missing (tools/setup.sh installs it)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb=$tmp/out/ridgefire_${version}_$arch.deb
check "cpack made ridgefire_${version}_$arch.deb" [ -s "$deb" ]
[ -s "$deb" ] || exit 1

field() { dpkg-deb -f "$deb" "$1"; }
check "Package: ridgefire" [ "$(field Package)" = ridgefire ]
check "Version: $version" [ "$(field Version)" = "$version" ]
check "Architecture: $arch" [ "$(field Architecture)" = "$arch" ]
check "Section: games" [ "$(field Section)" = games ]
check "a maintainer and a description" [ -n "$(field Maintainer)" -a -n "$(field Description)" ]
depends=$(field Depends)
check "Depends names libpng ($depends)" grep -qE '(^|, )libpng[0-9-]+ ' <<<"$depends"
if grep -q '^RF_WITH_SDL:BOOL=ON' "$build/CMakeCache.txt"; then
  check "Depends names SDL2" grep -qE '(^|, )libsdl2-[0-9.-]+ ' <<<"$depends"
fi

# The same files, in the same places, as an install of the build into /usr.
DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; exit 1; }
(cd "$tmp/root" && find . -type f | sort) >"$tmp/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort >"$tmp/packaged"
check "the package holds what cmake --install installs" diff "$tmp/installed" "$tmp/packaged"
for f in games/ridgefire-script share/applications/ridgefire.desktop \
         share/icons/hicolor/256x256/apps/ridgefire.png share/man/man6/ridgefire.6.gz \
         share/man/man6/ridgefire-script.6.gz share/ridgefire/pix.dat \
         share/doc/ridgefire/copyright share/doc/ridgefire/changelog.gz; do
  check "with /usr/$f" grep -qx "\./usr/$f" "$tmp/packaged"
done

# Debian's own checker: no error (its warnings and notes are printed for a reader).
lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
grep -v 'running with root privileges' "$tmp/lintian.log"
check "lintian reports no error" bash -c "! grep -q '^E: ' '$tmp/lintian.log'"

# Unpacked anywhere, the programs say their version and find the package's data.
dpkg-deb -x "$deb" "$tmp/x"
bin=$tmp/x/usr/games
check "the packaged ridgefire-script is version $version" \
  [ "$("$bin/ridgefire-script" --version)" = "ridgefire-script $version" ]
mkdir "$tmp/run" && printf 'wait 500\nstate s.json\n' >"$tmp/run/s.txt"
(cd "$tmp/run" && "$bin/ridgefire-script" s.txt >out.txt 2>err.txt)
check "and plays from an empty folder on the data beside it" [ $? = 0 -a -s "$tmp/run/s.json" ]
exit $fail
