#!/usr/bin/env python3
"""soak.py -- random input for the whole game: seeded scripts of keys, typing, clicks, holds
and drags, each run through ridgefire-script (a sanitizer build), checked to end cleanly.

A run passes when the runner exits with 0 (the game ended, or the idle end) or 3 (the time
limit), and its standard error holds no sanitizer report, failed check or assertion. A failing
run's script is kept as soak/fail-SEED.txt under the runner's directory; rerun it with
  ridgefire-script --seed SEED --dir DATADIR soak/fail-SEED.txt
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import subprocess
import sys
import tempfile

KEY_NAMES = ["Enter", "Esc", "Space", "Backspace", "Tab", "Up", "Down", "Left", "Right",
             "Home", "End", "PgUp", "PgDn", "Ins", "Del"] + \
            [f"F{i}" for i in range(1, 11)] + [f"KP{i}" for i in range(10)]
CHARS = "yYnN+-<>., 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!$%&*()=?/"

# Places worth hitting more often than chance would: the questions' [YES], the player panel,
# the field, the top rows where the menus open, the middle of the screen, the corners.
HOTSPOTS = [(232, 311, 216, 231), (248, 327, 216, 231), (0, 159, 128, 479), (160, 639, 0, 479),
            (0, 639, 0, 40), (200, 440, 150, 330), (0, 8, 0, 8), (631, 639, 471, 479)]

BAD = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error|"
                 r"invariant broken|index -?\d+ outside|Assertion|assertion|terminate called|"
                 r"the program failed")


def point(rng):
    if rng.random() < 0.4:
        x1, x2, y1, y2 = rng.choice(HOTSPOTS)
        return rng.randint(x1, x2), rng.randint(y1, y2)
    return rng.randint(0, 639), rng.randint(0, 479)


def menu_y(n, k):
    """Screen y of the middle of option k of a centred menu of n options (16-pixel rows)."""
    return (239 - 8 * n) // 8 * 8 + 15 + 16 * (k - 1)


def prelude(rng):
    """Settings chosen on purpose through the settings screen's menus, so that the runs
    together cover every terrain, rule and mix of players; what the state should show."""
    main = lambda k: f"click 300 {menu_y(5, k)}"
    rules = lambda k: [main(4), f"click 300 {menu_y(7, k)}"]
    lines, want = ["wait 200"], {}
    mix = rng.choice(["humans", "computers", "aces", "mixed", "pair"])
    if mix != "pair":
        lines.append("key " + {"humans": "h", "computers": "c", "aces": "a", "mixed": "c"}[mix])
        for _ in range(10 - rng.randint(2, 10)):  # down to 2..10 tanks
            lines += [main(1), f"click 300 {menu_y(2, 1)}"]
    if mix == "mixed":  # tank 1 becomes a human among the computers
        lines += ["key 1", f"click 300 {menu_y(4, 3)}", f"click 300 {menu_y(6, 1)}",
                  f"click 300 {menu_y(4, 4)}"]
    terrain = rng.randint(1, 4)
    lines += [main(2), f"click 300 {menu_y(4, terrain)}"]
    want["terrain"] = terrain
    lines += [main(3), f"click 300 {menu_y(5, rng.randint(1, 5))}"]
    for menu, name in ((3, "wind"), (4, "walls")):
        k = rng.randint(1, 3)
        lines += rules(menu) + [f"click 300 {menu_y(3, k)}"]
        want[name] = k
    for menu, k in ((1, 1), (1, 2), (2, 1), (2, 2)):  # ground, tanks, moving, self-destruct
        if rng.random() < 0.3:
            lines += rules(menu) + [f"click 300 {menu_y(2, k)}"]
    games = rng.randint(1, 4)
    lines += rules(5) + [f"type {games}", "key Enter"]
    want["numgames"] = games
    for k in (6, 7):  # sound, all tanks firing at once
        if rng.random() < 0.5:
            lines += rules(k)
    lines += ["key Esc", main(5), "key y"]
    return lines, want


def script(seed, events, state_dir, without=()):
    """The commands of run `seed`: its own mix of input, so runs differ in what they stress."""
    rng = random.Random(seed)
    names = [k for k in KEY_NAMES if k not in without]
    mix = {"key": rng.uniform(2, 6), "char": rng.uniform(1, 4), "type": rng.uniform(0.2, 1),
           "click": rng.uniform(1, 4), "hold": rng.uniform(0.2, 1), "drag": rng.uniform(0.1, 0.6),
           "wait": rng.uniform(0.5, 2), "long": rng.uniform(0.02, 0.15)}
    kinds, weights = list(mix), list(mix.values())
    favourite = rng.sample(names, 6)  # each run leans on a few keys, so it gets somewhere
    lines = [f"# soak run {seed}"]
    snapshots = []
    if seed % 4:  # every fourth run starts from the settings screen with random input only
        chosen, _ = prelude(rng)
        lines += chosen
        path = os.path.join(state_dir, f"state-{seed}-start.json")
        snapshots.append(path)
        lines.append(f"state {path}")
    n = 0
    while n < events:
        kind = rng.choices(kinds, weights)[0]
        if kind == "key":
            lines.append("key " + (rng.choice(favourite) if rng.random() < 0.6
                                   else rng.choice(names)))
        elif kind == "char":
            lines.append("key " + rng.choice(CHARS.replace(" ", "")))
        elif kind == "type":
            lines.append("type " + "".join(rng.choice(CHARS) for _ in range(rng.randint(1, 12))))
        elif kind == "click":
            x, y = point(rng)
            lines.append(f"click {x} {y}" + (" right" if rng.random() < 0.2 else ""))
        elif kind == "hold":
            b = "right" if rng.random() < 0.25 else "left"
            x, y = point(rng)
            lines += [f"move {x} {y}", f"down {b}", f"wait {rng.randint(30, 3000)}", f"up {b}"]
        elif kind == "drag":
            b = "right" if rng.random() < 0.2 else "left"
            x, y = point(rng)
            lines += [f"move {x} {y}", f"down {b}"]
            for _ in range(rng.randint(2, 8)):
                x = min(639, max(0, x + rng.randint(-60, 60)))
                y = min(479, max(0, y + rng.randint(-60, 60)))
                lines += [f"wait {rng.randint(0, 80)}", f"move {x} {y}"]
            lines.append(f"up {b}")
        elif kind == "wait":
            lines.append(f"wait {rng.randint(0, 1500)}")
        else:  # long enough for a computers' game or a long animation to move on
            lines.append(f"wait {rng.randint(5000, 45000)}")
        n += 1
        if n % 400 == 0:
            path = os.path.join(state_dir, f"state-{seed}-{n}.json")
            snapshots.append(path)
            lines.append(f"state {path}")
    return "\n".join(lines) + "\n", snapshots


def run(args, seed):
    with tempfile.TemporaryDirectory(prefix=f"rf_soak_{seed}_") as tmp:
        text, snapshots = script(seed, args.events, tmp, args.without)
        path = os.path.join(tmp, "run.txt")
        with open(path, "w") as f:
            f.write(text)
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        cmd = [args.runner, "--seed", str(seed), "--dir", args.dir, "--max-time",
               str(args.max_time), path]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, errors="replace",
                               timeout=args.timeout, env=env)
            code, err = p.returncode, p.stderr
        except subprocess.TimeoutExpired as e:
            code = "hung"
            err = (e.stderr or b"").decode(errors="replace") if isinstance(e.stderr, bytes) \
                else (e.stderr or "")
        seen = []
        for s in snapshots:
            try:
                with open(s) as f:
                    seen.append(json.load(f))
            except (OSError, ValueError):
                pass
        ok = code in (0, 3) and not BAD.search(err)
        if not ok:
            keep = os.path.join(os.path.dirname(args.runner), "soak")
            os.makedirs(keep, exist_ok=True)
            with open(os.path.join(keep, f"fail-{seed}.txt"), "w") as f:
                f.write(text)
            with open(os.path.join(keep, f"fail-{seed}.log"), "w") as f:
                f.write(err)
        m = re.search(r"virtual time: ([0-9.]+) s", err)
        return seed, ok, code, float(m.group(1)) if m else 0.0, err, seen


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--runner", required=True, help="ridgefire-script of a sanitizer build")
    ap.add_argument("--dir", required=True, help="the data files' directory")
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--events", type=int, default=5000)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--max-time", type=float, default=1500, help="virtual seconds per run")
    ap.add_argument("--timeout", type=float, default=900, help="real seconds per run")
    ap.add_argument("--without", nargs="*", default=[], metavar="KEY",
                    help="key names left out of the scripts")
    args = ap.parse_args()

    seeds = range(args.first_seed, args.first_seed + args.runs)
    failed = 0
    terrains, players, rules, games = set(), set(), set(), 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for seed, ok, code, vt, err, seen in pool.map(lambda s: run(args, s), seeds):
            how = {0: "ended", 3: "time limit"}.get(code, f"exit {code}")
            if "waited 60 s" in err:
                how = "idle end"
            print(f"run {seed}: {'ok' if ok else 'FAILED'} ({how}, {vt:.0f} virtual s)")
            if not ok:
                failed += 1
                bad = [l for l in err.splitlines() if BAD.search(l)] or err.splitlines()[-5:]
                for line in bad[:6]:
                    print("    " + line)
            for s in seen:
                terrains.add(s["terrain"])
                rules.add(tuple(sorted(s["rules"].items())))
                players.add(tuple(p["nature"] for p in s["players"][:s["numplayers"]]))
                games = max(games, s["game"])
    print(f"soak: {args.runs - failed} of {args.runs} runs clean, {args.events} events each; "
          f"seen {len(terrains)} terrains {sorted(terrains)}, {len(rules)} rule sets, "
          f"{len(players)} player mixes, up to game {games}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
