#!/usr/bin/env python3
"""Writes assets/points.csv: where the level map puts its ten levels on each of its ten pages.

    python3 tools/mappoints/mappoints.py [points.csv]

Every level sits on the road the page picture draws (tools/assetgen/Looks.cpp, lookMapPage: the same
polyline, in the same page coordinates, y from the page's top edge). Along the road the levels are
spread so that no level's number (60 below its marker) falls under another marker, its stars or the
head icon, no two markers touch, the head icon over the current level stays clear of the clouds over
the locked ones, and no level stands where a side button covers it when the map opens on it. Deterministic: running it again gives the same file.
"""
import math
import os
import random
import sys

W, H = 640, 960
LEVELS_PER_PAGE = 10
PAGES = 10
MARKER_RADIUS = 38             # markers are 76 x 76
DIGIT = (21, 24)               # one glyph of the map's digits
NUMBER_BELOW = 60              # the number's centre under the marker's
STARS = (-5, -45, 96, 36)      # offset and size of the stars over a passed marker (y down)
HEAD = (0, -65, 55, 55)        # the head icon over the current marker (100 x 100 at scale 0.55)
MARKER_GAP = 4                 # at least this much grass between two markers
TOP, BOTTOM = 95, 870          # the first and the last level of a page stay this far inside it
# The map opens on the first page's bottom, where the back, bag and service buttons sit; the first
# lesson's hand points from level 1 down and to the right. Level 1 starts high enough and far enough
# left that neither it nor the hand lies under a button.
FIRST_PAGE_BOTTOM = 800
# The clouds start half a page up when the current level sits in the page's lower half, else a page
# up: a current level just under the middle would have its head icon in them.
CLOUD_EDGE = H / 2
HEAD_TOP = -HEAD[1] + HEAD[3] / 2
# The lottery button's left edge is at 0.87 x 640 - 41: a marker right of this would reach under it.
RIGHTMOST = 494


def road(page):
    """The road of a page (1-based) from its bottom edge to its top, as lookMapPage draws it."""
    return [(W * (0.5 + 0.32 * math.sin(i / 24 * math.pi * 3 + page)), H * (1.02 - i / 24 * 1.04))
            for i in range(25)]


def length_at_y(path, y):
    """Distance along the road to where it crosses height y (the road climbs all the way)."""
    s = 0.0
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        step = math.hypot(x1 - x0, y1 - y0)
        if y1 <= y <= y0:
            return s + step * (y0 - y) / (y0 - y1)
        s += step
    return s


def point_at(path, s):
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        step = math.hypot(x1 - x0, y1 - y0)
        if s <= step:
            return x0 + (x1 - x0) * s / step, y0 + (y1 - y0) * s / step
        s -= step
    return path[-1]


def box_to_circle(box, cx, cy, r):
    x, y, w, h = box
    return math.hypot(max(abs(cx - x) - w / 2, 0), max(abs(cy - y) - h / 2, 0)) - r


def box_to_box(a, b):
    return max(abs(a[0] - b[0]) - (a[2] + b[2]) / 2, abs(a[1] - b[1]) - (a[3] + b[3]) / 2)


def clearance(points, first_level):
    """The smallest gap on a page between a number and what could cover it, or between two markers."""
    worst = math.inf
    for i, (x, y) in enumerate(points):
        number = (x, y + NUMBER_BELOW, DIGIT[0] * len(str(first_level + i)), DIGIT[1])
        for j, (px, py) in enumerate(points):
            if i == j:
                continue
            worst = min(worst, box_to_circle(number, px, py, MARKER_RADIUS),
                        box_to_box(number, (px + STARS[0], py + STARS[1], STARS[2], STARS[3])),
                        box_to_box(number, (px + HEAD[0], py + HEAD[1], HEAD[2], HEAD[3])))
            if j > i:
                worst = min(worst, math.hypot(px - x, py - y) - 2 * MARKER_RADIUS - MARKER_GAP)
    return worst


def free_stretches(path, lo, hi):
    """The stretches of road between lo and hi where a level may stand: not where a current level's
    head would reach into the clouds, and not so far right that the lottery button, which sits at the
    height the map opens a current level at, covers it."""
    step = 2.0
    stretches, start = [], None
    d = lo
    while d <= hi:
        x, y = point_at(path, d)
        allowed = x <= RIGHTMOST and not (CLOUD_EDGE < y < CLOUD_EDGE + HEAD_TOP)
        if allowed and start is None:
            start = d
        if not allowed and start is not None:
            stretches.append((start, d - step))
            start = None
        d += step
    if start is not None:
        stretches.append((start, hi))
    return stretches


def spread(page, rng):
    """Distances along the road for the page's levels, searched for the widest clearance, counted
    along the free stretches of the road only."""
    path = road(page)
    stretches = free_stretches(path, length_at_y(path, FIRST_PAGE_BOTTOM if page == 1 else BOTTOM),
                               length_at_y(path, TOP))
    lo, hi_free = 0.0, sum(b - a for a, b in stretches)
    first = (page - 1) * LEVELS_PER_PAGE + 1

    def on_road(u):
        for a, b in stretches:
            if u <= b - a:
                return point_at(path, a + u)
            u -= b - a
        return point_at(path, stretches[-1][1])

    def score(s):
        return clearance([on_road(u) for u in s], first)

    best = None
    for attempt in range(8):
        if attempt == 0:
            s = [lo + (hi_free - lo) * k / (LEVELS_PER_PAGE - 1) for k in range(LEVELS_PER_PAGE)]
        else:
            s = sorted([lo, hi_free] + [rng.uniform(lo, hi_free) for _ in range(LEVELS_PER_PAGE - 2)])
        value = score(s)
        rounds = 5000
        for n in range(rounds):
            reach = 40 * (1 - n / rounds) + 1
            k = rng.randrange(LEVELS_PER_PAGE)
            t = list(s)
            t[k] = min(hi_free, max(lo, t[k] + rng.uniform(-reach, reach)))
            if t != sorted(t):
                continue
            v = score(t)
            if v >= value:
                s, value = t, v
        if best is None or value > best[0]:
            best = (value, s)
    return [on_road(u) for u in best[1]], best[0]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets",
                                                              "points.csv")
    rng = random.Random(7)
    rows = []
    for page in range(1, PAGES + 1):
        points, gap = spread(page, rng)
        if gap < 0:
            sys.exit(f"mappoints: page {page} has no room: numbers overlap by {-gap:.0f}")
        rows.append(",".join(f"{x:.0f} {y:.0f}" for x, y in points))
    with open(out, "w", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
