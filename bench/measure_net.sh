#!/usr/bin/env bash
# measure_net.sh -- network play on 127.0.0.1, headless: the bytes the host sends a turn, and
# how far behind the host a follower plays, for the match of two humans (Tank 2 played by a
# joiner) and for ten computers over five games watched by a spectator. Each is played RUNS
# times (default 5); the table gives medians and ranges.
# Usage: bench/measure_net.sh [RUNS]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
. tools/setup.sh
rf_install_packages python3 || exit 1
rf_configure build || exit 1
cmake --build build --target ridgefire-script gamedata >build/measure-net.log 2>&1 || {
  tail -20 build/measure-net.log; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

python3 - "$root" "$runs" <<'PY'
import os, re, statistics, subprocess, sys, tempfile, threading, time
root, runs = sys.argv[1], int(sys.argv[2])
runner = os.path.join(root, "build", "ridgefire-script")
data = os.path.join(root, "build")
net = os.path.join(root, "tests", "e2e", "network")
golden = os.path.join(root, "tests", "e2e", "golden")

class Seat:
    """One runner, each line of its output stamped with the moment it came."""
    def __init__(self, args, cwd):
        self.lines = []
        self.p = subprocess.Popen([runner, "--dir", data] + args, cwd=cwd, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        self.readers = [threading.Thread(target=self.read, args=(s,)) for s in (self.p.stdout, self.p.stderr)]
        for r in self.readers: r.start()
    def read(self, stream):
        for line in stream:
            self.lines.append((time.monotonic(), line.rstrip("\n")))
    def first(self, pattern, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for t, line in list(self.lines):
                if re.search(pattern, line): return t, line
            time.sleep(0.002)
        raise SystemExit(f"no line matching {pattern!r}: {self.lines}")
    def end(self):
        self.p.wait(timeout=120)
        for r in self.readers: r.join()

def match(host_script, seed, seats):
    with tempfile.TemporaryDirectory() as d:
        h = Seat(["--seed", str(seed), "--host", "0", "--code", "ABCDEFGH23", "--wait-for", str(len(seats)),
                  host_script], d)
        port = re.search(r"on port (\d+)", h.first(r"on port \d+")[1]).group(1)
        js = []
        for tanks, script in seats:
            args = ["--join", "127.0.0.1:" + port, "--code", "ABCDEFGH23"]
            for t in tanks: args += ["--tank", str(t)]
            js.append(Seat(args + [script], d))
            h.first(r"seat %d \(.*\) joined" % len(js))
        for s in [h] + js: s.end()
        sent = re.search(r"(\d+) bytes sent to the seats over (\d+) turns", h.first("bytes sent")[1])
        # The closing text comes when each game has played its last answer.
        done = [s.first(r"^RIDGEFIRE ver")[0] for s in [h] + js]
        return h, js, int(sent.group(1)) / max(1, int(sent.group(2))) / len(seats), (done[1] - done[0]) * 1000

def row(name, values, unit):
    values = sorted(values)
    print(f"{name:<58} {statistics.median(values):>9.1f} {unit:<6} ({values[0]:.1f} .. {values[-1]:.1f})")

humans, computers = {"bytes": [], "end": [], "turn": []}, {"bytes": [], "end": []}
for _ in range(runs):
    h, js, per_turn, lag = match(os.path.join(net, "host.script"), 5, [([2], os.path.join(net, "joiner.script"))])
    humans["bytes"].append(per_turn)
    humans["end"].append(lag)
    # Where the host hands Tank 2's turn over, and where the joiner takes it.
    humans["turn"].append((js[0].first("Tank 2 is played here")[0] - h.first("waiting for Tank 2's player")[0]) * 1000)
    h, js, per_turn, lag = match(os.path.join(golden, "ten_computers.script"), 2,
                                 [([], os.path.join(net, "watcher.script"))])
    computers["bytes"].append(per_turn)
    computers["end"].append(lag)

print(f"{'':<58} {'median':>9} {'':<6} (range over {runs} runs)")
row("two humans: bytes the host sends the joiner a turn", humans["bytes"], "B")
row("two humans: the joiner takes Tank 2's input after the host", humans["turn"], "ms")
row("two humans: the joiner ends after the host", humans["end"], "ms")
row("ten computers: bytes the host sends the spectator a turn", computers["bytes"], "B")
row("ten computers: the spectator ends after the host", computers["end"], "ms")
PY
