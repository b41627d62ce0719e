#!/usr/bin/env bash
# measure_sdl.sh -- measures the SDL backend as a player meets it, on a virtual 1920 x 1080
# X screen: window size and picture, a resize, idle CPU, start-up time, keys typed with
# xdotool, full screen with no window manager (each on both present paths, whose pictures
# must be the same), DELAY accuracy, and the speaker recorded with the disk audio driver.
# Usage: bench/measure_sdl.sh [output directory]   (needs xvfb, xdotool, imagemagick, sox)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/build/measure-sdl}
targets="ridgefire bench_sdl_delay bench_sdl_tones gamedata"
packages="sox"
. bench/virtual_screen.sh
echo "virtual screen $display: $(xdpyinfo 2>/dev/null | awk '/dimensions/{print $2}'); load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# ---- the game on present path $1 (its pictures and its trace in $out): start-up, window
# size, a resize, idle CPU in its first menu, keys, full screen, Ctrl-C
play_on() {
  local out=$all/$1
  mkdir -p "$out"
  launch_ns=$(date +%s%N)
  set -m  # a job of its own, so that it gets Ctrl-C as from a terminal
  RIDGEFIRE_PRESENT=$1 RIDGEFIRE_TRACE=1 SDL_AUDIODRIVER=dummy ./ridgefire >"$out/stdout.txt" 2>"$out/trace.txt" &
  app=$!
  set +m
  for _ in $(seq 100); do grep -q first-frame "$out/trace.txt" && break; sleep 0.05; done
  first=$(sed -nE 's/.*first-frame ([0-9.]+) ms after start, at ([0-9]+)\.([0-9]+).*/\1 \2\3/p' "$out/trace.txt")
  first_ms=${first%% *}
  first_abs=${first##* }
  echo "$(sed -nE 's/^\[sdl\] window .* (present .*) audio.*/\1/p' "$out/trace.txt")"
  echo "start to first frame: ${first_ms} ms after the program started," \
    "$(( (first_abs - launch_ns) / 1000000 )) ms after launch"
  sleep 1
  win=$(xdotool search --name '^RIDGEFIRE$' | head -1)
  geom() { xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
  # The picture: the bounding box of everything not black.
  picture() { convert "$1" -bordercolor black -border 1 -trim -format '%wx%h%X%Y' info: 2>/dev/null | sed -E 's/\+([0-9]+)\+([0-9]+)$/ \1 \2/' | awk '{printf "%s+%d+%d", $1, $2 - 1, $3 - 1}'; }
  colours() { convert "$1" -format '%k' info:; }

  import -window "$win" "$out/start.png"
  echo "window at start: $(geom); picture $(picture "$out/start.png"); $(colours "$out/start.png") colours"
  check "starts at 1280x960" [ "$(geom)" = 1280x960 ]
  check "the picture fills it" [ "$(picture "$out/start.png" | cut -d+ -f1)" = 1280x960 ]

  xdotool windowsize "$win" 1001 657
  sleep 1
  import -window "$win" "$out/resized.png"
  echo "after a resize to 1001x657: $(geom); picture $(picture "$out/resized.png"); $(colours "$out/resized.png") colours"
  check "4:3 picture, centred, black borders" [ "$(picture "$out/resized.png")" = "876x657+62+0" ]
  check "sharp: only the palette's colours" [ "$(colours "$out/resized.png")" -le 16 ]
  xdotool windowsize "$win" 1280 960

  # ---- idle CPU while the program waits for a key
  sleep 1
  read -r pct main_pct < <(cpu 20)
  echo "CPU while waiting for a key over 20 s: ${pct}% of one core (its main thread ${main_pct}%; exact, from the scheduler)"
  check "idle CPU under 2%" awk -v p="$pct" 'BEGIN{exit !(p < 2)}'

  # ---- keys typed on the keyboard arrive as DOS codes
  xdotool windowfocus --sync "$win" 2>/dev/null
  : >"$out/keys-before"
  grep -c '^\[sdl\] key' "$out/trace.txt" >"$out/keys-before"
  xdotool key --delay 30 Up Down Left Right F1 F10 Home End Prior Next Insert Delete Return \
    BackSpace Tab a shift+a ctrl+c KP_Enter F11
  sleep 0.5
  xdotool key F11 alt+Return alt+Return
  sleep 0.5
  setxkbmap -display "$display" de
  xdotool key --delay 30 y z odiaeresis
  setxkbmap -display "$display" us
  sleep 0.5
  got=$(sed -nE 's/^\[sdl\] key ([0-9]+) ([0-9]+).*/\1:\2/p' "$out/trace.txt" | tail -n +$(($(cat "$out/keys-before") + 1)) | tr '\n' ' ')
  want="0:72 0:80 0:75 0:77 0:59 0:68 0:71 0:79 0:73 0:81 0:82 0:83 13:0 8:0 9:0 97:0 65:0 3:0 13:0 121:0 122:0 148:0 "
  echo "keys from xdotool: $got"
  switches=$(grep -c '^\[sdl\] fullscreen' "$out/trace.txt")
  echo "fullscreen switches by F11, F11, Alt+Enter, Alt+Enter: $(grep '^\[sdl\] fullscreen' "$out/trace.txt" | cut -d' ' -f3 | tr -d , | tr '\n' ' ')"
  check "xdotool keys give the DOS codes (German layout: y z o-umlaut)" [ "$got" = "$want" ]
  check "F11 and Alt+Enter switch fullscreen, four times" [ "$switches" = 4 ]

  # ---- full screen with no window manager to provide it: the window itself covers the screen,
  # and the whole picture is letterboxed into it; leaving, window and picture are as before
  xdotool key F11
  sleep 1
  import -window root "$out/fullscreen.png"
  echo "after F11: window $(geom), $(grep '^\[sdl\] fullscreen' "$out/trace.txt" | tail -1 | cut -d' ' -f3-); picture $(picture "$out/fullscreen.png") on the screen"
  check "F11 covers the screen with the window" [ "$(geom)" = 1920x1080 ]
  check "the whole picture, letterboxed" [ "$(picture "$out/fullscreen.png")" = "1440x1080+240+0" ]
  xdotool key F11
  sleep 1
  import -window "$win" "$out/fullscreen-left.png"
  echo "after F11 again: window $(geom); picture $(picture "$out/fullscreen-left.png")"
  check "the window and its picture as before" [ "$(geom) $(picture "$out/fullscreen-left.png")" = "1280x960 1280x960+0+0" ]

  # ---- Ctrl-C in the terminal ends the program through the exit sequence
  kill -INT "$app"
  wait "$app"
  code=$?
  app=
  echo "after Ctrl-C: exit code $code, printed: $(head -1 "$out/stdout.txt")"
  ended_well() { [ "$code" = 0 ] && grep -q "^RIDGEFIRE ver" "$out/stdout.txt"; }
  check "Ctrl-C ends through the exit sequence, exit code 0" ended_well
}

cd "$root/build"
all=$out
for path in surface renderer; do
  echo "---- present path: $path"
  play_on $path
done
# The same pictures, pixel for pixel, whichever way they reach the window.
for pic in start resized fullscreen fullscreen-left; do
  differ=$(compare -metric AE "$all/surface/$pic.png" "$all/renderer/$pic.png" null: 2>&1)
  check "$pic.png the same on both paths (pixels that differ: $differ)" [ "$differ" = 0 ]
done

# ---- DELAY accuracy, 50 calls each
./bench/bench_sdl_delay --benchmark_format=console 2>/dev/null | grep BM_Delay |
  sed -E 's/ +/ /g; s/BM_Delay\/([0-9]+)\/iterations:50\/manual_time/DELAY(\1):/' | awk '{print "  " $1, $NF, $(NF-1)}'

# ---- the speaker, recorded by the disk audio driver
raw="$out/speaker.raw"
rm -f "$raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" ./bench/bench_sdl_tones >/dev/null 2>&1
sox -t raw -r 48000 -e signed -b 16 -c 1 "$raw" "$out/speaker.wav"
python3 - "$raw" "$out" <<'EOF'
import array, subprocess, sys
x = array.array('h'); x.frombytes(open(sys.argv[1], 'rb').read())
rate = 48000
# Tone spans: runs of samples above half the level, gaps under 5 ms joined.
spans, start, last = [], None, None
for i, v in enumerate(x):
    if abs(v) > 4000:
        if start is None: start = i
        elif i - last > 240: spans.append((start, last)); start = i
        last = i
if start is not None: spans.append((start, last))
ms = lambda n: 1000.0 * n / rate
print("speaker: %d tones recorded" % len(spans))
if len(spans) < 12: sys.exit(1)
long, shorts, tail = spans[0], spans[1:11], spans[11]
def sox(a, b, *effects):
    r = subprocess.run(["sox", sys.argv[2] + "/speaker.wav", "-n", "trim", "%ds" % a, "%ds" % (b - a)] + list(effects),
                       capture_output=True, text=True)
    return r.stderr
def field(text, name):
    return [l for l in text.splitlines() if l.startswith(name)][0].split()[-1]
# sox estimates the frequency of a sine: the square wave's fundamental, below 600 Hz.
freq = field(sox(long[0] + 4800, long[1] - 4800, "sinc", "-600", "stat"), "Rough")
rms = field(sox(long[0] + 4800, long[1] - 4800, "stats"), "RMS lev dB")
print("  440 Hz tone: sox rough frequency %s Hz, RMS %s dBFS, length %.1f ms (DELAY 1000)" % (freq, rms, ms(long[1] - long[0])))
lens = [ms(b - a) for a, b in shorts]
gaps = [ms(shorts[i + 1][0] - shorts[i][0]) for i in range(9)]
# The disk driver's clock is its own sleeps, a little slower than real time; the tones
# started every 100 ms of real time measure its rate.
clock = sum(gaps) / 9 / 100
print("  the disk driver's clock: %.2f%% of real time (tone starts every %.2f..%.2f ms of its samples, DELAY 20 + 80)" %
      (100 * clock, min(gaps), max(gaps)))
print("  20 ms tones: lengths %.2f..%.2f ms (mean %.2f) in samples, %.2f..%.2f ms in real time" %
      (min(lens), max(lens), sum(lens) / 10, min(lens) / clock, max(lens) / clock))
tail_ms = ms(tail[1] - tail[0]) / clock
print("  440 Hz, SOUND(18) after 100 ms, NOSOUND after 200 ms: sounds %.1f ms in real time" % tail_ms)
steps = max(abs(x[i] - x[i - 1]) for i in range(1, len(x)))
print("  largest step between samples: %d (a full swing is %d)" % (steps, 2 * 8231))
ok = (abs(float(freq) - 440) < 5 and abs(float(rms) + 12) < 1 and
      max(abs(l / clock - 20) for l in lens) <= 1 and abs(tail_ms - 200) < 2)
print("  ok: speaker" if ok else "  FAILED: speaker")
sys.exit(0 if ok else 1)
EOF
[ $? -eq 0 ] || fail=1

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "screenshots and recordings in $out"
exit $fail
