#!/usr/bin/env python3
"""Writes the battle's committed data: formations 1..100 and 1000..1009 and the level and odds tables.

Deterministic (own generator, fixed seeds): running it again gives the same files byte for byte.
    python3 tools/levelgen/levelgen.py [assets-dir]     (--help: the options for trying levels out)
The rules every formation keeps (tests/game/data checks them on the committed files):
  * cells are row-major, ten per board row, an even number of rows (so stacking one formation on
    another never flips the row offsets) and the last row is full (so a formation stacked on top
    holds up the one below);
  * every bubble below the first row has a bubble in a cell above it (straight up or the diagonal
    of its row's offset), so the formation hangs from whichever row is the ceiling as it scrolls in;
    cells that can turn empty in some mode (key 7, fuel -6) never count as that support;
  * only the cell codes of the formation format are used.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

COLS = 10

# Cell codes (formation format).
KEY, BARREL, BOMBBLT, NITROGENBLT, FUEL = 7, -1, -2, -3, -6
CILI, SHIHUA, BIANSE, FANZHI, MOPING, MUBAN_CHANGE = -7, -8, -9, -10, -11, -12
GOLD, X2, BANZI, KONG, COLORCHANGE, BLOOD = -14, -15, -16, -17, -18, -19
WEAK = {KEY, FUEL}  # may read as an empty cell in some modes

# Level at which each obstacle first appears on the board (the level after its reveal from the chest).
INTRODUCED = [
    (4, BARREL), (4, GOLD), (6, SHIHUA), (7, BIANSE), (9, FANZHI), (11, BOMBBLT), (13, CILI),
    (15, KONG), (19, MOPING), (22, NITROGENBLT), (24, COLORCHANGE), (39, X2), (45, MUBAN_CHANGE),
    (48, BLOOD), (56, BANZI),
]
FIRST_SIGHT_LEVELS = {6: SHIHUA, 7: BIANSE, 9: FANZHI, 11: BOMBBLT, 13: CILI, 19: MOPING, 22: NITROGENBLT,
                      24: COLORCHANGE, 39: X2, 45: MUBAN_CHANGE, 48: BLOOD, 56: BANZI}
CHEST_LEVELS = {5, 6, 8, 10, 12, 18, 21, 23, 38, 44, 47, 55}
PALETTE = [4, 1, 3, 5, 2, 6]  # red, yellow, blue, green, purple, white: the order colours join
LAST_STORY_LEVEL = 100


class Lcg:
    """64-bit linear congruential generator; stable across Python versions."""

    def __init__(self, seed):
        self.state = (seed * 6364136223846793005 + 1442695040888963407) & (2**64 - 1)

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & (2**64 - 1)
        return self.state >> 33

    def below(self, n):
        return self.next() % n

    def chance(self, p):
        return self.next() % 10000 < int(p * 10000)

    def pick(self, seq):
        return seq[self.below(len(seq))]


def up_neighbours(r, c):
    d = c + 1 if r % 2 else c - 1
    return [(r - 1, x) for x in (c, d) if 0 <= x < COLS]


def all_neighbours(r, c):
    d = c + 1 if r % 2 else c - 1
    cells = [(r, c - 1), (r, c + 1), (r - 1, c), (r + 1, c), (r - 1, d), (r + 1, d)]
    return [(a, b) for a, b in cells if a >= 0 and 0 <= b < COLS]


def supported(grid, r, c):
    return r == 0 or any(grid[a][b] not in (0,) and grid[a][b] not in WEAK for a, b in up_neighbours(r, c))


def repair(grid, filler):
    """Bottom-up: any bubble without a support gets one above it (never over the key)."""
    for r in range(len(grid) - 1, 0, -1):
        for c in range(COLS):
            if grid[r][c] != 0 and not supported(grid, r, c):
                a, b = next((a, b) for a, b in up_neighbours(r, c) if grid[a][b] != KEY)
                grid[a][b] = filler(a, b)


def colours_for(n):
    count = 3 if n <= 3 else 4 if n <= 10 else 5 if n <= 25 else 6
    return PALETTE[:count]


def fill_colours(rng, rows, colours, cluster):
    """Plain colours in patches: a cell repeats a neighbour's colour with probability `cluster`."""
    grid = [[0] * COLS for _ in range(rows)]
    for r in range(rows):
        for c in range(COLS):
            near = [grid[a][b] for a, b in ((r, c - 1), *up_neighbours(r, c)) if b >= 0 and grid[a][b] in colours]
            grid[r][c] = rng.pick(near) if near and rng.chance(cluster) else rng.pick(colours)
    return grid


def carve(rng, grid, holes):
    """Opens gaps (never in the last row), then repairs support with plain colours."""
    rows = len(grid)
    colours = sorted({v for row in grid for v in row if 1 <= v <= 6})
    for _ in range(holes):
        r = rng.below(max(1, rows - 1))
        c = rng.below(COLS)
        width = 1 + rng.below(3)
        for x in range(c, min(COLS, c + width)):
            grid[r][x] = 0
    repair(grid, lambda r, c: rng.pick(colours))


def sprinkle(rng, grid, kinds, density, must=None, key_cell=None):
    rows = len(grid)
    protected = set()
    if key_cell:
        protected = {key_cell, *all_neighbours(*key_cell)}
    cells = [(r, c) for r in range(rows) for c in range(COLS) if grid[r][c] != 0 and (r, c) not in protected]
    count = int(len(cells) * density)
    fields = 0
    for _ in range(count):
        r, c = rng.pick(cells)
        kind = rng.pick(kinds)
        if kind == CILI:
            # Magnetic fields pull every shot that passes: two at most, and none in the rows that
            # come into view first.
            if fields >= 2 or r >= rows - 6:
                continue
            fields += 1
        if 1 <= grid[r][c] <= 6:
            grid[r][c] = kind
    if must is not None:
        # The level's new obstacle shows up early: a few in the lowest rows, which come into view first.
        placed = 0
        tries = 0
        while placed < 3 and tries < 200:
            tries += 1
            r = rows - 1 - rng.below(min(4, rows))
            c = rng.below(COLS)
            if (r, c) not in protected and 1 <= grid[r][c] <= 6:
                grid[r][c] = must
                placed += 1


def place_key(rng, grid):
    rows = len(grid)
    r = max(1, rows // 3)
    c = 2 + rng.below(6)
    grid[r][c] = KEY
    colours = sorted({v for row in grid for v in row if 1 <= v <= 6})
    for a, b in all_neighbours(r, c):
        if not (1 <= grid[a][b] <= 6):
            grid[a][b] = rng.pick(colours)
    repair(grid, lambda rr, cc: rng.pick(colours))
    return (r, c)


def even_rows(rows):
    return rows + (rows % 2)


def model_of(n):
    if n <= 8 or n in CHEST_LEVELS or n == 10:
        return 0
    if n == 9:
        return 3  # the colour-matched zombie lesson runs here
    return [1, 2, 3, 0][(n - 11) % 4]


# What tools/curve/tune.py measured (tuning.json): the generator variant of some levels and the limit
# (shots, seconds or road length) of the step, time and chase levels, chosen so that the human-like
# bot's win rate follows the curve's target while the full bot wins on every seed it was tried with.
# Levels not listed use variant 0 and the default limit of limit_for.
TUNING_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuning.json")


def load_tuning(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    variant = {int(k): int(v) for k, v in data.get("variant", {}).items()}
    limit = {int(k): int(v) for k, v in data.get("limit", {}).items()}
    return variant, limit


VARIANT, LIMIT = {}, {}


def story_formation(n):
    rng = Lcg(1000 + n + 100000 * VARIANT.get(n, 0))
    model = model_of(n)
    colours = colours_for(n)
    rows = even_rows(min(8 + n * 2 // 5, 32) if model == 0 else min(8 + n // 4, 22))
    cluster = max(0.35, 0.75 - n * 0.007)
    grid = fill_colours(rng, rows, colours, cluster)
    carve(rng, grid, holes=rows // 3)
    kinds = [k for lv, k in INTRODUCED if lv <= n]
    key_cell = place_key(rng, grid) if model == 0 else None
    if kinds:
        density = min(0.02 + n * 0.0018, 0.12)
        sprinkle(rng, grid, kinds + ([FUEL] if n >= 5 else []), density, FIRST_SIGHT_LEVELS.get(n), key_cell)
    repair(grid, lambda r, c: rng.pick(colours))
    return grid, []


def tutorial_formation(n):
    """Levels 1..3: all rows visible at once, a scripted launcher list, the lessons' target cells."""
    Y, P, B, R = 1, 2, 3, 4  # yellow, purple, blue, red
    if n == 1:
        # The key waits at column 4 of the top row; the lesson aims at column 4 of the lowest row.
        grid = [
            [Y, Y, B, B, KEY, R, R, B, B, Y],
            [R, R, Y, Y, Y, B, B, B, R, R],
            [B, B, R, R, R, Y, Y, Y, B, B],
            [Y, Y, B, B, B, R, R, R, Y, Y],
            [R, R, Y, Y, Y, B, B, B, R, R],
            [B, B, R, R, R, Y, Y, Y, B, B],
        ]
        serve = [R, Y, B, R, B, Y, R, Y, B, Y]
    elif n == 2:
        # The swap lesson starts with a ready bubble that fits nowhere near and a waiting one that does.
        grid = [
            [R, R, R, Y, Y, KEY, Y, B, B, B],
            [B, B, Y, Y, R, R, Y, Y, R, R],
            [Y, Y, B, B, B, R, R, B, B, Y],
            [R, R, Y, Y, R, R, B, B, Y, Y],
            [B, B, R, R, Y, Y, Y, R, R, B],
            [Y, Y, B, B, B, R, R, Y, Y, Y],
        ]
        serve = [Y, B, R, Y, B, R, Y, R, B, B]
    else:
        # Bomb lesson on the tongue under column 4 (rows 4 and 5); once it is gone the lowest row is
        # 3 and the line-clear lesson aims at column 3 of it.
        grid = [
            [B, B, Y, Y, KEY, R, R, Y, B, B],
            [R, R, B, B, Y, Y, R, R, Y, Y],
            [Y, Y, R, R, B, B, Y, Y, R, R],
            [B, B, Y, Y, R, R, B, B, Y, Y],
            [0, 0, 0, B, R, R, 0, 0, 0, 0],
            [0, 0, 0, 0, R, B, 0, 0, 0, 0],
        ]
        serve = [R, B, Y, R, Y, B, R, Y, B, R]
    return grid, serve


def replay_formation(i):
    """1000..1009: stacked on step, time and chase levels and served on their replays."""
    rng = Lcg(5000 + i)
    rows = even_rows(8 + i // 3)
    colours = PALETTE[:5 + (i >= 5)]
    grid = fill_colours(rng, rows, colours, 0.55 - i * 0.01)
    carve(rng, grid, holes=rows // 3)
    kinds = [BARREL, GOLD, SHIHUA, BIANSE, KONG] + ([CILI, FANZHI] if i >= 4 else [])
    sprinkle(rng, grid, kinds, 0.04 + i * 0.006)
    repair(grid, lambda r, c: rng.pick(colours))
    return grid, []


def finish(grid):
    for c in range(COLS):  # the last row is full: a formation stacked on top holds it up
        if grid[-1][c] == 0 or grid[-1][c] in WEAK:
            grid[-1][c] = next((v for v in grid[-1] if 1 <= v <= 6), 1)
    return grid


def check(name, grid, tutorial=False):
    assert all(len(row) == COLS for row in grid), name
    assert tutorial or len(grid) % 2 == 0, name
    assert tutorial or all(v != 0 and v not in WEAK for v in grid[-1]), name
    for r in range(1, len(grid)):
        for c in range(COLS):
            assert grid[r][c] == 0 or supported(grid, r, c), (name, r, c)


def formation_text(grid, serve):
    cells = ",".join(str(v) for row in grid for v in row)
    if serve:
        return ",".join(str(v) for v in serve) + "\n" + cells + "\n"
    return cells + "\n"


# --- tables -------------------------------------------------------------------------------------

def factors_for(n, grid):
    if n <= 4:
        return "0.4 0.6 1.0 1.2"
    bubbles = sum(1 for row in grid for v in row if v not in (0, KEY))
    base = bubbles * 100 / 10000.0  # every bubble once, no combo
    t = [round(base * f, 2) for f in (0.35, 0.6, 0.9, 1.2)]
    return " ".join(f"{x:.2f}" for x in t)


def targets_for(n, grid, model):
    if model == 0:
        return []
    rng = Lcg(9000 + n)
    counts = {}
    for row in grid:
        for v in row:
            if 1 <= v <= 6:
                counts[v] = counts.get(v, 0) + 1
    colours = sorted(counts, key=lambda c: (-counts[c], c))[: 1 + (n >= 20) + (n >= 40)]
    # The counts stop growing at level 54: later levels are harder by their boards, not longer.
    return [f"{c} {max(5, min(counts[c], 8 + min(n, 54) // 3 + rng.below(5)))}" for c in colours]


def limit_for(n, model):
    if model == 0:
        return 0
    if n in LIMIT:
        return LIMIT[n]
    if model == 1:
        return 45 - min(n // 6, 15)  # shots
    if model == 2:
        return 150 - min(n, 60)  # seconds
    return 9000 + min(n, 61) * 150  # road length: past level 61 the rows and obstacles grow instead


def chase_list(n, grid):
    present = [c for c in PALETTE if any(c in row for row in grid)]
    kinds = present[: 2 + (n >= 20) + (n >= 40)]
    road = limit_for(n, 3)
    part = road // len(kinds)
    return [f"{k} {part}" for k in kinds]


def write(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


def tables(out, story):
    rows = ["model,level,limit,factors,target1,target2,target3"]
    color_rows = ["level,parts,chase1,chase2,chase3,chase4"]
    for n in range(1, LAST_STORY_LEVEL + 1):
        grid = story[n]
        model = model_of(n)
        fields = [str(model), str(n), str(limit_for(n, model)), factors_for(n, grid)] + targets_for(n, grid, model)
        rows.append(",".join(fields))
        if model == 3:
            chase = chase_list(n, grid)
            color_rows.append(",".join([str(n), str(len(chase))] + chase))
    write(os.path.join(out, "zoomModel.csv"), "\n".join(rows) + "\n")
    write(os.path.join(out, "zoomModelColor.csv"), "\n".join(color_rows) + "\n")

    levels = ",".join(f"lv{L}" for L in range(10))
    # Cannon odds: cell (id, level + 1) = "rank num"; rank is the skill's strength, num its odds in %.
    pao = {
        1: lambda L: (1.0 if L < 5 else 1.5 if L < 8 else 2.0, 20 + 5 * L),   # bomb radius factor
        2: lambda L: (1.0 + 0.1 * L, 20 + 5 * L),                            # line-clear score factor
        3: lambda L: (5 + L, 15 + 5 * L),                                    # magnet links
        4: lambda L: (1.0, 15 + 5 * L),                                      # colour change
        5: lambda L: (1.0, 10 + 5 * L),                                      # lift
        6: lambda L: (2 + L * 0.5, 10 + 5 * L),                              # coin field size - 1
        7: lambda L: (1.0 if L < 6 else 2.0, 10 + 5 * L),                    # health radius factor
        8: lambda L: (1.0 if L < 6 else 2.0, 10 + 5 * L),                    # fuel radius factor
        9: lambda L: (1.0, 10 + 4 * L),                                      # rainbow
        10: lambda L: (1.0 + 0.1 * L, 10 + 4 * L),                           # steel-ball score factor
        11: lambda L: (1.0, 10 + 4 * L),                                     # bomb ammunition
    }
    lines = ["id," + levels]
    for i in range(1, 12):
        lines.append(",".join([str(i)] + [f"{r:g} {p:g}" for r, p in (pao[i](L) for L in range(10))]))
    write(os.path.join(out, "paoBubbleLV.csv"), "\n".join(lines) + "\n")

    # Cat: cell (track + 1, level + 1) = percentage points added to the cannon odds of that id.
    lines = ["id," + levels] + [",".join([str(i)] + [str(2 * L) for L in range(10)]) for i in range(1, 9)]
    write(os.path.join(out, "maoBubbleLV.csv"), "\n".join(lines) + "\n")

    # Car: rows 1..3 the skills ("rank num": wrench ticks, fist percent, nitrogen seconds); rows
    # 3T+1..3T+3 for car T = 1..3: speed, damage, life (column 1 base life, then percent per level).
    lines = ["row," + levels,
             "1," + ",".join(f"{5 + L} {20 + 5 * L}" for L in range(10)),
             "2," + ",".join(f"{20 + 5 * L} {20 + 5 * L}" for L in range(10)),
             "3," + ",".join(f"{5 + 2 * L} {20 + 5 * L}" for L in range(10))]
    cars = {1: (0.9, 100, 1000), 2: (0.85, 120, 1400), 3: (1.0, 90, 900)}
    for t in (1, 2, 3):
        speed, damage, life = cars[t]
        lines.append(f"{3 * t + 1}," + ",".join(f"{speed + 0.05 * L:.2f}" for L in range(10)))
        lines.append(f"{3 * t + 2}," + ",".join(str(damage + 20 * L) for L in range(10)))
        lines.append(f"{3 * t + 3}," + ",".join([str(life)] + [str(10 * L) for L in range(1, 10)]))
    write(os.path.join(out, "carBubbleLV.csv"), "\n".join(lines) + "\n")


USAGE = """usage: levelgen.py [--tuning FILE] [--variant LEVEL=V]... [--limit LEVEL=X]... [assets-dir]
  --tuning FILE       variants and limits to use (default: tuning.json next to this script)
  --variant LEVEL=V   draw LEVEL with generator variant V (trying variants out)
  --limit LEVEL=X     give LEVEL the limit X: shots, seconds or road length (trying limits out)"""


def parse_args(args):
    tuning, variants, limits, out = TUNING_FILE, {}, {}, None
    while args:
        flag = args.pop(0)
        if flag in ("--tuning", "--variant", "--limit") and args:
            value = args.pop(0)
            if flag == "--tuning":
                tuning = value
                continue
            level, _, v = value.partition("=")
            if not (level.isdigit() and v.isdigit()):
                sys.exit(f"levelgen: {flag} wants LEVEL=NUMBER, not {value}\n{USAGE}")
            (variants if flag == "--variant" else limits)[int(level)] = int(v)
        elif not flag.startswith("-") and out is None:
            out = flag
        elif flag in ("-h", "--help"):
            print(USAGE)
            sys.exit(0)
        else:
            sys.exit(USAGE)
    return tuning, variants, limits, out


def check_with_level_rules(out):
    """Every level and formation written is judged by the game's own level rules (tools/level_check)."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    tool = os.environ.get("LEVEL_CHECK") or os.path.join(root, "build", "dev", "tools", "level_check", "level_check")
    if not os.path.isfile(tool):
        sys.exit(f"levelgen: {tool} is missing: build it (cmake --build --preset dev --target level_check) "
                 "or name it in LEVEL_CHECK")
    run = subprocess.run([tool, "--assets", out, "--levels", f"1-{LAST_STORY_LEVEL}", "--formations", "1000-1009"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("levelgen: the levels written break the level rules:\n" + run.stdout + run.stderr)


def generate(out):
    story = {}
    for n in range(1, LAST_STORY_LEVEL + 1):
        grid, serve = tutorial_formation(n) if n <= 3 else story_formation(n)
        if n > 3:
            grid = finish(grid)
            repair(grid, lambda r, c: 1)
        check(f"{n}.csv", grid, tutorial=n <= 3)
        story[n] = grid
        write(os.path.join(out, f"{n}.csv"), formation_text(grid, serve))
    for i in range(10):
        grid, serve = replay_formation(i)
        grid = finish(grid)
        repair(grid, lambda r, c: 1)
        check(f"{1000 + i}.csv", grid)
        write(os.path.join(out, f"{1000 + i}.csv"), formation_text(grid, serve))
    tables(out, story)


def main():
    tuning, variants, limits, out = parse_args(sys.argv[1:])
    tuned_variants, tuned_limits = load_tuning(tuning)
    VARIANT.update(tuned_variants)
    LIMIT.update(tuned_limits)
    VARIANT.update(variants)
    LIMIT.update(limits)
    out = out or os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    os.makedirs(out, exist_ok=True)
    # Everything is written and judged in a scratch folder first: a level that breaks the rules
    # leaves the assets as they were.
    with tempfile.TemporaryDirectory(prefix="levelgen-") as scratch:
        generate(scratch)
        check_with_level_rules(scratch)
        for name in sorted(os.listdir(scratch)):
            shutil.move(os.path.join(scratch, name), os.path.join(out, name))


if __name__ == "__main__":
    main()
