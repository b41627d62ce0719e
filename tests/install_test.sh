#!/usr/bin/env bash
# install_test.sh BUILD_DIR VERSION -- installs the build into a temporary prefix, checks what lands
# where, and starts the installed game from a folder without data files, then from one whose
# own data.dat must win.
set -uo pipefail
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }
for f in games/ridgefire-script games/ridgefire-tournament share/ridgefire/data.dat share/ridgefire/pix.dat \
         share/ridgefire/intro.dat share/applications/ridgefire.desktop \
         share/icons/hicolor/64x64/apps/ridgefire.png share/man/man6/ridgefire.6.gz \
         share/man/man6/ridgefire-script.6.gz share/man/man6/ridgefire-tournament.6.gz \
         share/doc/ridgefire/copyright share/doc/ridgefire/changelog.gz \
         games/ridgefire-lobby share/man/man6/ridgefire-lobby.6.gz lib/systemd/system/ridgefire-lobby.service; do
  check "$f installed" [ -s "$prefix/$f" ]
done
if grep -q '^RF_WITH_SDL:BOOL=ON' "$build/CMakeCache.txt"; then
  check "games/ridgefire installed" [ -x "$prefix/games/ridgefire" ]
fi
check "the icon is a 64 x 64 PNG" \
  [ "$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/64x64/apps/ridgefire.png" | tr -d ' \n')" = 0000004000000040 ]
check "the desktop entry starts ridgefire with its icon" \
  grep -qx 'Exec=ridgefire' "$prefix/share/applications/ridgefire.desktop"
check "and offers to resume the last match" \
  grep -qx 'Exec=ridgefire --resume' "$prefix/share/applications/ridgefire.desktop"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate accepts the entry" desktop-file-validate "$prefix/share/applications/ridgefire.desktop"
fi
for gz in "$prefix"/share/man/man6/*.6.gz; do
  page=${gz%.gz}
  gzip -dc "$gz" >"$page"
  if command -v man >/dev/null; then
    check "$(basename "$page") formats without warnings" \
      bash -c "! man --warnings -l '$page' 2>&1 >/dev/null | grep -q ."
  fi
  check "$(basename "$page") carries the version $version" grep -q "^\\.TH .* \"RIDGEFIRE $version\"" "$page"
  check "$(basename "$page") has nothing left to fill in" bash -c "! grep -q @ '$page'"
done
check "the installed programs say the version" \
  [ "$("$prefix/games/ridgefire-script" --version)" = "ridgefire-script $version" ]
check "the installed lobby says the version" \
  [ "$("$prefix/games/ridgefire-lobby" --version)" = "ridgefire-lobby $version" ]
check "the lobby's unit starts it as a user of its own made for the run" \
  bash -c "grep -q '^ExecStart=/.*/ridgefire-lobby ' '$prefix/lib/systemd/system/ridgefire-lobby.service' &&
           grep -qx 'DynamicUser=yes' '$prefix/lib/systemd/system/ridgefire-lobby.service'"

# Started from an empty folder, the installed game finds its installed data: the settings
# screen comes up and the run ends idle with code 0.
run=$prefix/elsewhere
mkdir -p "$run"
printf 'wait 1000\nscreenshot start.png\n' >"$run/script.txt"
(cd "$run" && "$prefix/games/ridgefire-script" script.txt >out.txt 2>err.txt)
code=$?
check "the installed game starts from an empty folder (exit $code)" [ "$code" = 0 ]
check "and shows its screen" [ -s "$run/start.png" ]
check "with the installed title line" \
  grep -qx "$(head -1 "$prefix/share/ridgefire/data.dat" | tr -d '\r') ver. 1.3" "$run/out.txt"

# A data.dat in the current folder comes first, as it always has: the title line the game
# prints at the end is the one of that copy.
{ echo "Local copy"; tail -n +2 "$prefix/share/ridgefire/data.dat"; } >"$run/data.dat"
(cd "$run" && "$prefix/games/ridgefire-script" script.txt >out.txt 2>err.txt)
check "a data.dat in the current folder is the one read" grep -qx 'Local copy ver. 1.3' "$run/out.txt"
exit $fail
