# virtual_screen.sh -- the start the desktop measurements share, sourced by them: the output
# folder, the build, a virtual X screen that goes away with the script, and check() for figures.
# The caller sets out (its output folder), targets (what to build) and packages (what else it
# needs from the system) first.
. tools/setup.sh
# shellcheck disable=SC2086
rf_install_packages xvfb xdotool imagemagick x11-utils $packages || exit 1
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The game records every match it plays; the measurements' tapes stay with their figures.
export XDG_STATE_HOME=$out/state

cmake -S . -B build -G Ninja >/dev/null || exit 1
# shellcheck disable=SC2086
cmake --build build --target $targets >/dev/null || exit 1

# The X server picks a free display itself and writes its number once it is ready for clients.
: >"$out/display.txt"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display.txt" >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$out/display.txt" ] && break; sleep 0.05; done
[ -s "$out/display.txt" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=:$(tr -d '[:space:]' <"$out/display.txt")
export DISPLAY=$display

# CPU of the game (app): the scheduler's exact run time of each of its threads, summed
# (/proc/PID/task/*/schedstat, nanoseconds), not the clock ticks of /proc/PID/stat, which
# count a whole tick for any thread running at a tick. A thread that ends between two
# readings takes its time with it; the game's threads last as long as the game.
cpu_ns() { cat "/proc/$app/task/"*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
main_ns() { awk '{printf "%.0f", $1}' "/proc/$app/task/$app/schedstat"; }
# cpu SECONDS: the share of one core the game used over the next SECONDS, in per cent, all
# threads and then its main thread alone
cpu() {
  local c0 m0 t0 c1 m1 t1
  c0=$(cpu_ns); m0=$(main_ns); t0=$(date +%s%N)
  sleep "$1"
  c1=$(cpu_ns); m1=$(main_ns); t1=$(date +%s%N)
  awk -v c=$((c1 - c0)) -v m=$((m1 - m0)) -v ns=$((t1 - t0)) 'BEGIN{printf "%.2f %.2f", 100 * c / ns, 100 * m / ns}'
}

fail=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; fail=1; fi
}
