#!/usr/bin/python3
"""Tunes the story levels to the difficulty curve's target and rewrites tools/levelgen/tuning.json.

    python3 tools/curve/tune.py                          # after a dev build; then run levelgen and curve.py
    python3 tools/curve/tune.py --levels 40-60 --seeds 1-40 --jobs 4

Every level in --levels is drawn into scratch asset folders (levelgen --variant / --limit) and played by
the human-like bot (--seeds) and the full bot (--full-seeds):
  * step and time levels are played with their limit opened; the limit becomes the shots or seconds
    within which the target share of the human games was won, and never less than the full bot's
    most plus a tenth (three seconds on time levels); a level that cannot reach its target so tries
    the generator's other variants;
  * key levels try the generator's variants, chase levels road lengths and then variants; the one
    kept is the first (the level as it is comes first) whose human win rate is near the target, or
    else the nearest; only candidates the full bot wins on every seed count.
The target falls from 100 % after the first lessons to 50 % at level 100; a step level aims a little
below it and the time level after it a little above, a rest after the harder one.
"""
import argparse
import concurrent.futures
import json
import math
import os
import pathlib
import subprocess
import sys
import tempfile
import threading

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVELGEN = ROOT / "tools/levelgen/levelgen.py"
TUNING = ROOT / "tools/levelgen/tuning.json"
KEY, STEPS, TIME, CHASE = 0, 1, 2, 3
OPEN_LIMIT = 999  # shots or seconds: no level gets near it
ROAD_SCALES = (1.0, 0.85, 1.15, 0.7, 1.3, 0.55)  # chase roads to try, as shares of the default, nearest first
TOLERANCE = 7  # points off the target a key or chase candidate may be and still be taken
MODEL_OFFSET = {KEY: 0, STEPS: -5, TIME: 5, CHASE: 0}
KEEP_DRAW = {9, 13}  # their boards are lessons (the zombie shield, magnetic fields everywhere): limits only

sys.path.insert(0, str(LEVELGEN.parent))
import levelgen  # noqa: E402  (the models and default limits of the levels)


def target_rate(level):
    """The human-like bot's win rate (%) the curve aims at on this level."""
    base = 100.0 if level <= 8 else 100.0 - 50.0 * (level - 8) / (levelgen.LAST_STORY_LEVEL - 8)
    return min(100.0, base + MODEL_OFFSET[levelgen.model_of(level)])


def span(text):
    a, _, b = text.partition("-")
    lo, hi = int(a), int(b or a)
    if lo > hi:
        raise argparse.ArgumentTypeError(f"{text}: want A-B with A <= B")
    return lo, hi


class Runner:
    def __init__(self, sim, scratch):
        self.sim, self.scratch, self.folders = sim, pathlib.Path(scratch), {}
        self.lock = threading.Lock()

    def assets(self, variants, limits):
        """A scratch asset folder drawn with these variants and limits (drawn once)."""
        key = (tuple(sorted(variants.items())), tuple(sorted(limits.items())))
        with self.lock:
            return self.folders.get(key) or self.draw(key, variants, limits)

    def draw(self, key, variants, limits):
        folder = self.scratch / f"draw{len(self.folders)}"
        args = [sys.executable, str(LEVELGEN), "--tuning", str(TUNING)]
        for level, v in variants.items():
            args += ["--variant", f"{level}={v}"]
        for level, x in limits.items():
            args += ["--limit", f"{level}={x}"]
        subprocess.run(args + [str(folder)], check=True, stdout=subprocess.DEVNULL)
        self.folders[key] = folder
        return folder

    def play(self, folder, level, seeds, strength):
        """(won, games, margin) of the level over the seeds; margin: mean steps or seconds left, or None."""
        cmd = [self.sim, "--level", str(level), "--seeds", f"{seeds[0]}-{seeds[1]}", "--strength", str(strength)]
        env = dict(os.environ, BUBBLE_ASSETS_DIR=str(folder))
        out = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=3600).stdout
        for line in out.splitlines():
            if line.startswith("curve "):
                _, _, won, games, _, _, margin = line.split()
                return int(won), int(games), (None if float(margin) < 0 else float(margin))
        raise RuntimeError(f"level {level}: no result from {' '.join(cmd)}")

    def needs(self, folder, level, seeds, strength):
        """The shots or seconds each seed's game needed to win with the limit opened (inf: not won)."""
        out = []
        for seed in range(seeds[0], seeds[1] + 1):
            won, _, margin = self.play(folder, level, (seed, seed), strength)
            out.append(OPEN_LIMIT - margin if won and margin is not None else math.inf)
        return out


def limit_for_rate(human, full, target, model):
    """The smallest limit the target share of the human games fits in, and the full bot's games too."""
    ranked = sorted(human)
    k = max(1, round(target / 100.0 * len(ranked)))
    finite = [x for x in ranked if x < math.inf]
    if not finite:
        return None
    want = ranked[k - 1] if ranked[k - 1] < math.inf else finite[-1]
    # A time level's margin is read when its deciding shot is fired, so it gets two seconds more; the
    # full bot keeps a tenth more shots than it needed, or three seconds.
    slack = 2 if model == TIME else 0
    floor = max(full) + 3 if model == TIME else max(full) * 1.1 + 1
    return int(math.ceil(max(want + slack, floor)))


def tune_limit(runner, level, model, args):
    """The level as it is with its limit set from the measured needs; when the target is out of its
    reach (the human-like bot loses too often to the end line, or the full bot needs nearly as much
    as the human-like one), the first other variant that reaches it."""
    best = None
    for v in variants_to_try(level, args):
        folder = runner.assets({level: v}, {level: OPEN_LIMIT})
        full = runner.needs(folder, level, args.full_seeds, 1.0)
        if math.inf in full:
            continue
        human = runner.needs(folder, level, args.seeds, args.strength)
        limit = limit_for_rate(human, full, target_rate(level), model)
        if limit is None:
            continue
        rate = 100.0 * sum(x <= limit for x in human) / len(human)
        if best is None or abs(rate - target_rate(level)) < abs(best[0] - target_rate(level)):
            best = (rate, v, limit)
        if abs(rate - target_rate(level)) <= TOLERANCE:
            break
    if best is None:
        return level, None, "no variant the full bot wins on every seed with the limit opened"
    rate, v, limit = best
    return level, {"variant": v, "limit": limit}, f"variant {v}, limit {limit}: human {rate:.0f}% (target {target_rate(level):.0f}%)"


def nearest(runner, level, candidates, args):
    """The first candidate (variants, limits, label) whose human win rate is within TOLERANCE of the
    target, or else the nearest; only candidates the full bot wins on every seed count."""
    best = None
    for variants, limits, label in candidates:
        folder = runner.assets(variants, limits)
        won, games, _ = runner.play(folder, level, args.full_seeds, 1.0)
        if won < games:
            continue
        won, games, _ = runner.play(folder, level, args.seeds, args.strength)
        rate = 100.0 * won / games
        if best is None or abs(rate - target_rate(level)) < abs(best[0] - target_rate(level)):
            best = (rate, variants, limits, label)
        if abs(rate - target_rate(level)) <= TOLERANCE:
            break
    if best is None:
        return level, None, "no candidate the full bot wins on every seed"
    rate, variants, limits, label = best
    choice = {"variant": variants.get(level, 0)}
    if level in limits:
        choice["limit"] = limits[level]
    return level, choice, f"{label}: human {rate:.0f}% (target {target_rate(level):.0f}%)"


def tune_key(runner, level, args):
    return nearest(runner, level, [({level: v}, {}, f"variant {v}") for v in variants_to_try(level, args)], args)


def tune_chase(runner, level, args):
    default = levelgen.limit_for(level, CHASE)  # the generator's own road (its LIMIT is empty here)
    road = lambda scale: int(default * scale)
    now, *others = variants_to_try(level, args)
    candidates = [({level: now}, {level: road(s)}, f"road {road(s)}") for s in ROAD_SCALES]
    for v in others:
        candidates += [({level: v}, {level: road(s)}, f"variant {v}, road {road(s)}") for s in ROAD_SCALES[:4]]
    return nearest(runner, level, candidates, args)


def variants_to_try(level, args):
    """The level's variant as it is first, then the others (none for a lesson board)."""
    now = levelgen_variants().get(level, 0)
    return [now] + ([] if level in KEEP_DRAW else [v for v in range(args.variants) if v != now])


def levelgen_variants():
    return {int(k): v for k, v in json.loads(TUNING.read_text()).get("variant", {}).items()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sim", default=str(ROOT / "build/dev/tools/sim/bubble_sim"))
    ap.add_argument("--levels", type=span, default=(27, levelgen.LAST_STORY_LEVEL))
    ap.add_argument("--seeds", type=span, default=(1, 100), help="seeds of the human-like bot (1-100)")
    ap.add_argument("--full-seeds", type=span, default=(1, 5), help="seeds of the full bot (1-5)")
    ap.add_argument("--strength", type=float, default=0.5)
    ap.add_argument("--variants", type=int, default=8, help="generator variants a key or chase level tries (8)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--dry-run", action="store_true", help="print the choices, leave tuning.json")
    args = ap.parse_args()
    if not pathlib.Path(args.sim).is_file():
        sys.exit(f"tune: no simulator at {args.sim} (build first: cmake --build --preset dev)")
    tuning = json.loads(TUNING.read_text())
    with tempfile.TemporaryDirectory(prefix="bubble-tune-") as scratch:
        runner = Runner(args.sim, scratch)
        jobs = []
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            for level in range(args.levels[0], args.levels[1] + 1):
                model = levelgen.model_of(level)
                if model in (STEPS, TIME):
                    jobs.append(pool.submit(tune_limit, runner, level, model, args))
                elif model == KEY:
                    jobs.append(pool.submit(tune_key, runner, level, args))
                else:
                    jobs.append(pool.submit(tune_chase, runner, level, args))
            results = sorted(j.result() for j in jobs)
    for level, choice, note in results:
        print(f"level {level}: {note}")
        if choice is None:
            continue
        for field, table in (("variant", "variant"), ("limit", "limit")):
            entries = tuning.setdefault(table, {})
            if field in choice and (field == "limit" or choice[field]):
                entries[str(level)] = choice[field]
            elif field in choice:
                entries.pop(str(level), None)
    if args.dry_run:
        return
    for table in tuning.values():
        ordered = dict(sorted(table.items(), key=lambda kv: int(kv[0])))
        table.clear()
        table.update(ordered)
    TUNING.write_text(json.dumps(tuning, indent=1) + "\n")
    print(f"tune: {TUNING} rewritten; now run python3 tools/levelgen/levelgen.py")


if __name__ == "__main__":
    main()
