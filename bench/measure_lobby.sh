#!/usr/bin/env bash
# measure_lobby.sh -- one ridgefire-lobby relaying ROOMS rooms of two seats at once on
# 127.0.0.1 (default 1000), each room's host and seat sending each other a match's traffic
# (a message of BYTES every INTERVAL_MS each way, default 150 bytes every 100 ms): the
# lobby's CPU and memory for each room, and the latency its relay adds (median and 99th
# percentile of the time from sender to receiver through it), over SECONDS (default 20).
# Usage: bench/measure_lobby.sh [ROOMS] [SECONDS] [INTERVAL_MS] [BYTES]
set -uo pipefail
cd "$(dirname "$0")/.."
rooms=${1:-1000}
seconds=${2:-20}
interval=${3:-100}
bytes=${4:-150}
. tools/setup.sh
rf_configure build || exit 1
cmake --build build --target ridgefire-lobby lobby_relay_load >build/measure-lobby.log 2>&1 || {
  tail -20 build/measure-lobby.log; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
log=$(mktemp)
out=$(mktemp)
trap 'kill $lobby 2>/dev/null; rm -f "$log" "$out"' EXIT
build/ridgefire-lobby --port 0 --max-rooms $((rooms + 10)) --rooms-per-address $((rooms + 10)) 2>"$log" &
lobby=$!
for _ in $(seq 100); do grep -q listening "$log" && break; sleep 0.05; done
port=$(grep -o 'port [0-9]*' "$log" | head -1 | cut -d' ' -f2)
tick=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$lobby/stat"; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$lobby/status"; }
idle_rss=$(rss)
build/bench/lobby_relay_load "$port" "$rooms" "$seconds" "$interval" "$bytes" >"$out" &
load=$!
for _ in $(seq 1200); do grep -q "opened and joined" "$out" && break; sleep 0.05; done
sleep 2
c0=$(cpu); t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu); t1=$(date +%s.%N)
full_rss=$(rss)
wait $load
status=$?
cat "$out"
rate=$(sed -nE 's/.*; ([0-9]+) messages a second.*/\1/p' "$out")
awk -v rate="${rate:-1}" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v tick="$tick" -v rooms="$rooms" \
    -v idle="$idle_rss" -v full="$full_rss" -v interval="$interval" -v bytes="$bytes" 'BEGIN {
  cores = (c1 - c0) / tick / (t1 - t0)
  printf "traffic: %d bytes every %d ms each way in each room\n", bytes, interval
  printf "lobby CPU: %.1f%% of one core for %d rooms, %.4f%% a room (%.1f us of CPU a relayed message)\n",
         cores * 100, rooms, cores * 100 / rooms, cores * 1e6 / rate
  printf "lobby memory: %.1f MiB idle, %.1f MiB with %d rooms, %.1f KiB a room\n",
         idle / 1024, full / 1024, rooms, (full - idle) / rooms
}'
exit $status
