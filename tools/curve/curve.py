#!/usr/bin/python3
"""The difficulty curve: plays every story level with the human-like bot and the full bot
(bubble_sim --seeds A-B --strength S), writes the table into docs/levels.md (between its curve
markers), the plot into docs/pictures/difficulty-curve.png and the full bot's outcome table
(bubble_sim --outcome-table N) between the outcome markers.

    make curve                                         # the plotting library, a build, then this
    python3 tools/curve/curve.py --levels 1-20 --seeds 1-10 --jobs 2
"""
import argparse
import concurrent.futures
import csv
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
MODELS = {0: "key", 1: "steps", 2: "time", 3: "chase"}
BEGIN, END = "<!-- curve:begin -->", "<!-- curve:end -->"
OUTCOME_BEGIN, OUTCOME_END = "<!-- outcome:begin -->", "<!-- outcome:end -->"

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from tune import span, target_rate  # noqa: E402  (the curve the levels are tuned to)


def story_levels():
    rows = {}
    with open(ROOT / "assets" / "zoomModel.csv", newline="", encoding="utf-8") as f:
        for row in list(csv.reader(f))[1:]:
            if len(row) > 2 and row[1].strip().isdigit():
                rows[int(row[1])] = (int(row[0]), row[2])
    return rows


def play(sim, level, seeds, strength):
    """(won, games, mean stars, mean shots, mean margin or None) of one level at one strength."""
    cmd = [str(sim), "--level", str(level), "--seeds", f"{seeds[0]}-{seeds[1]}", "--strength", str(strength)]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=1800).stdout
    for line in out.splitlines():
        if line.startswith("curve "):
            _, _, won, games, stars, shots, margin = line.split()
            return int(won), int(games), float(stars), float(shots), (None if float(margin) < 0 else float(margin))
    raise RuntimeError(f"level {level}: no result from {' '.join(cmd)}")


def outliers(rates):
    """Levels whose human win rate is 25 points below both neighbours' mean (a spike in difficulty)."""
    levels = sorted(rates)
    out = set()
    for i, lv in enumerate(levels):
        near = [rates[levels[j]] for j in (i - 1, i + 1) if 0 <= j < len(levels)]
        if near and rates[lv] < sum(near) / len(near) - 25:
            out.add(lv)
    return out


def table(rows, human, full, fresh, args):
    rates = {lv: 100.0 * h[0] / h[1] for lv, h in human.items()}
    spikes = outliers(rates)
    lines = [
        f"Human-like bot at strength {args.strength} (seeds {args.seeds[0]}-{args.seeds[1]}) and the full bot "
        f"(strength 1, seeds {args.full_seeds[0]}-{args.full_seeds[1]}); margin: steps or seconds left when the "
        "win was decided (step and time levels); target: the win rate the levels were tuned to"
        + (f"; fresh: the human-like bot on seeds {args.fresh_seeds[0]}-{args.fresh_seeds[1]}, which the tuning never saw"
           if fresh else "") + ". A level marked ▲ is far harder than its neighbours.",
        "",
        "| level | model | limit | target | human won | " + ("fresh won | " if fresh else "") +
        "human stars | human shots | human margin | full won | full shots | full margin |",
        "|---:|---|---:|---:|---:|" + ("---:|" if fresh else "") + "---:|---:|---:|---:|---:|---:|",
    ]
    for lv in sorted(human):
        model, limit = rows[lv]
        h, f = human[lv], full[lv]
        margin = lambda m: "-" if m is None else f"{m:.1f}"
        mark = " ▲" if lv in spikes else ""
        freshCell = f"{100.0 * fresh[lv][0] / fresh[lv][1]:.0f}% | " if fresh else ""
        lines.append(
            f"| {lv}{mark} | {MODELS.get(model, model)} | {'-' if model == 0 else limit} | {target_rate(lv):.0f}% | "
            f"{rates[lv]:.0f}% | {freshCell}{h[2]:.2f} | "
            f"{h[3]:.1f} | {margin(h[4])} | {f[0]}/{f[1]} | {f[3]:.1f} | {margin(f[4])} |")
    fullMisses = [lv for lv in sorted(full) if full[lv][0] < full[lv][1]]
    freshMean = f" ({sum(100.0 * x[0] / x[1] for x in fresh.values()) / len(fresh):.0f}% on the fresh seeds)" if fresh else ""
    lines += ["", f"Mean human win rate {sum(rates.values()) / len(rates):.0f}%{freshMean}; "
              f"levels the full bot did not win on every seed: {', '.join(map(str, fullMisses)) or 'none'}; "
              f"spikes: {', '.join(map(str, sorted(spikes))) or 'none'}."]
    return "\n".join(lines)


def replace_block(text, begin, end, body, heading):
    """The text with what lies between the markers replaced (or a new section at its end)."""
    block = f"{begin}\n{body}\n{end}"
    if begin in text and end in text:
        head, rest = text.split(begin, 1)
        return head + block + rest.split(end, 1)[1]
    return text.rstrip("\n") + f"\n\n## {heading}\n\n" + block + "\n"


def write_doc(doc, body, outcome, command):
    text = doc.read_text(encoding="utf-8") if doc.exists() else "# Levels\n"
    curve = f"```\n{command}\n```\n\n![difficulty curve](pictures/difficulty-curve.png)\n\n{body}"
    text = replace_block(text, BEGIN, END, curve, "The difficulty curve")
    if outcome is not None:
        text = replace_block(text, OUTCOME_BEGIN, OUTCOME_END, outcome.rstrip("\n"), "How the bot fares")
    doc.write_text(text, encoding="utf-8")


def outcome_table(sim, seeds):
    """The full bot's outcome table (Markdown) over seeds 1..seeds."""
    run = subprocess.run([str(sim), "--outcome-table", str(seeds)], capture_output=True, text=True, timeout=3600)
    if not run.stdout.startswith("| level"):
        raise RuntimeError(f"no outcome table from {sim}: {run.stderr.strip()}")
    return run.stdout


def plot(path, rows, human, full, fresh, strength):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("curve: matplotlib is missing (Debian: python3-matplotlib); no plot written", file=sys.stderr)
        return
    levels = sorted(human)
    rate = [100.0 * human[lv][0] / human[lv][1] for lv in levels]
    fullRate = [100.0 * full[lv][0] / full[lv][1] for lv in levels]
    smooth = [sum(rate[max(0, i - 2):i + 3]) / len(rate[max(0, i - 2):i + 3]) for i in range(len(rate))]
    fig, ax = plt.subplots(figsize=(11, 4.5), dpi=100)
    ax.plot(levels, fullRate, color="#888888", linewidth=1, label="full bot")
    ax.plot(levels, rate, color="#2f6fd0", linewidth=1, alpha=0.6, label=f"human-like bot (strength {strength})")
    if fresh:
        ax.plot(levels, [100.0 * fresh[lv][0] / fresh[lv][1] for lv in levels], color="#2f6fd0", linewidth=1,
                linestyle=":", label="human-like, fresh seeds")
    ax.plot(levels, smooth, color="#d0402f", linewidth=2, label="human-like, mean of 5 levels")
    ax.plot(levels, [target_rate(lv) for lv in levels], color="#222222", linewidth=1, linestyle="--", label="target")
    colours = {0: "#e0a000", 1: "#2f8a3a", 2: "#7a3cc8", 3: "#d0402f"}
    for model, name in MODELS.items():
        xs = [lv for lv in levels if rows[lv][0] == model]
        ys = [100.0 * human[lv][0] / human[lv][1] for lv in xs]
        ax.scatter(xs, ys, s=18, color=colours[model], zorder=3, label=name)
    ax.set_xlabel("story level")
    ax.set_ylabel("win rate (%)")
    ax.set_ylim(-3, 103)
    ax.set_xlim(0.5, max(levels) + 0.5)
    ax.grid(alpha=0.3)
    ax.legend(loc="lower left", fontsize=8, ncol=3)
    ax.set_title("Win rate by level")
    fig.tight_layout()
    path.parent.mkdir(parents=True, exist_ok=True)
    fig.savefig(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sim", default=str(ROOT / "build/dev/tools/sim/bubble_sim"))
    ap.add_argument("--levels", type=span, help="A-B (default: every story level)")
    ap.add_argument("--seeds", type=span, default=(1, 100), help="seeds of the human-like bot (1-100, those tune.py tunes with)")
    ap.add_argument("--full-seeds", type=span, default=(1, 5), help="seeds of the full bot (1-5)")
    ap.add_argument("--fresh-seeds", type=span, help="seeds of a second human-like column, e.g. seeds the tuning never saw")
    ap.add_argument("--outcome-seeds", type=int, default=5, help="seeds of the full bot's outcome table (5; 0: leave it)")
    ap.add_argument("--strength", type=float, default=0.5)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--doc", default=str(ROOT / "docs/levels.md"))
    ap.add_argument("--plot", default=str(ROOT / "docs/pictures/difficulty-curve.png"))
    args = ap.parse_args()
    if not pathlib.Path(args.sim).is_file():
        sys.exit(f"curve: no simulator at {args.sim} (build first: cmake --build --preset dev)")
    rows = story_levels()
    levels = [lv for lv in sorted(rows) if not args.levels or args.levels[0] <= lv <= args.levels[1]]
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        o = pool.submit(outcome_table, args.sim, args.outcome_seeds) if args.outcome_seeds > 0 else None
        h = {lv: pool.submit(play, args.sim, lv, args.seeds, args.strength) for lv in levels}
        n = {lv: pool.submit(play, args.sim, lv, args.fresh_seeds, args.strength) for lv in levels} if args.fresh_seeds else {}
        f = {lv: pool.submit(play, args.sim, lv, args.full_seeds, 1.0) for lv in levels}
        human = {lv: x.result() for lv, x in h.items()}
        fresh = {lv: x.result() for lv, x in n.items()}
        full = {lv: x.result() for lv, x in f.items()}
        outcome = o.result() if o else None
    command = "python3 tools/curve/curve.py " + " ".join(sys.argv[1:])
    write_doc(pathlib.Path(args.doc), table(rows, human, full, fresh, args), outcome, command.strip())
    plot(pathlib.Path(args.plot), rows, human, full, fresh, args.strength)
    print(f"curve: {len(levels)} levels written to {args.doc} and {args.plot}")


if __name__ == "__main__":
    main()
