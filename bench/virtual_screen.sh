# virtual_screen.sh -- the start the desktop measurements share, sourced by them: the output
# folder, the build, a virtual X screen that goes away with the script, and check() for figures.
# The caller sets out (its output folder), display_base, targets (what to build) and packages
# (what else it needs from the system) first.
. tools/setup.sh
# shellcheck disable=SC2086
rf_install_packages xvfb xdotool imagemagick x11-utils $packages || exit 1
mkdir -p "$out"
out=$(cd "$out" && pwd)

cmake -S . -B build -G Ninja >/dev/null || exit 1
# shellcheck disable=SC2086
cmake --build build --target $targets >/dev/null || exit 1

display=:$((display_base + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

fail=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; fail=1; fi
}
