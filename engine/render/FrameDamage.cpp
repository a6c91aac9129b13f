/*
 * Compares two frames' step lists and returns the rectangles to redraw. frameDamage() walks both
 * lists run by run, split at the steps that are not Submit; diffRun() and diffTriangles() pair up
 * what is equal and record the rest in a Comparison. Steps paired whole then serve as covers that
 * cut hidden parts out of the damage, and DamageRects merges what remains into a few rectangles.
 * Steps are identified by their address in the two input vectors, so these must stay unchanged
 * during the call. Where matching gives up, the result is more damage, not less.
 */
#include "engine/render/FrameDamage.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng {

namespace {

using Step = Renderer::Step;

// In double, as the merge decision subtracts areas of similar size.
double areaOf(const Rect& r) { return double(r.size.width) * r.size.height; }

Rect boundsOf(const Rect& a, const Rect& b) {
    float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Shared edges count as inside, so a rectangle contains its own duplicate.
bool contains(const Rect& outer, const Rect& r) {
    return r.getMinX() >= outer.getMinX() && r.getMaxX() <= outer.getMaxX() && r.getMinY() >= outer.getMinY() &&
           r.getMaxY() <= outer.getMaxY();
}

// Longest common subsequence of a[0..n) and b[0..m) under `same`; marks the kept items. Tables beyond
// kMaxCells are not built: nothing is kept then.
constexpr std::size_t kMaxCells = 1 << 18;

template <class Same>
void keepCommon(std::size_t n, std::size_t m, Same same, std::vector<char>& keptA, std::vector<char>& keptB) {
    keptA.assign(n, 0);
    keptB.assign(m, 0);
    // The limit admits 511 by 511 items (512 * 512 = 262144 cells), which also keeps each length
    // well within uint16_t. Above it all items stay unmarked, and the callers treat them as
    // changed.
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxCells) return;
    // len[i][j]: common length of a[i..n) and b[j..m). Kept between frames: no allocation each time.
    static thread_local std::vector<uint16_t> len;
    // The zeros matter in the last row and column: the fill below runs backwards and reads them
    // first.
    len.assign((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> uint16_t& { return len[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = same(i, j) ? static_cast<uint16_t>(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
    // Walks forward along a longest match. For A B C against A C it keeps A, then finds B and C
    // different; skipping B leaves a common length of 1, skipping C leaves 0, so B is skipped and
    // C is kept.
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (same(i, j)) {
            keptA[i++] = keptB[j++] = 1;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// Points into the batch's vertices, so it is valid only while the batch is unchanged.
struct Triangle {
    const Vertex* v[3];
};

Triangle triangle(const Batch& b, std::size_t t) {
    return {{&b.vertices[b.indices[3 * t]], &b.vertices[b.indices[3 * t + 1]], &b.vertices[b.indices[3 * t + 2]]}};
}

// Compares vertex contents, not index numbers, so the same triangle is found wherever it sits in
// the vertex array. The order of its corners counts: a, b, c does not equal b, c, a.
bool sameTriangle(const Triangle& a, const Triangle& b) {
    for (int k = 0; k < 3; ++k)
        if (std::memcmp(a.v[k], b.v[k], sizeof(Vertex)) != 0) return false;
    return true;
}

// What the comparison of two frames found: the triangles only one frame draws, and how the steps of
// both were paired up triangle by triangle.
struct Comparison {
    struct Damaged {
        Rect rect;
        bool older;          // a triangle of the frame before
        std::size_t step;    // its step's index in its frame
    };
    // Filled by note(). A step is paired whole when matched equals its triangle count and mixed is
    // false.
    struct Pairing {
        std::size_t matched = 0;
        const Step* partner = nullptr;
        bool mixed = false;  // its triangles matched triangles of more than one step
    };
    const Step* before;
    const Step* after;
    std::vector<Damaged> damaged;
    std::vector<Pairing> pairsBefore, pairsAfter;

    // Records the triangle's bounding box, cut to the step's bounds; a box without area is
    // skipped. s must be the element of the before or after array itself, as its index comes from
    // its address.
    void damage(const Step& s, std::size_t t, bool older) {
        Triangle tri = triangle(s.batch, t);
        float x0 = tri.v[0]->pos.x, x1 = x0, y0 = tri.v[0]->pos.y, y1 = y0;
        for (int k = 1; k < 3; ++k) {
            x0 = std::min(x0, tri.v[k]->pos.x), x1 = std::max(x1, tri.v[k]->pos.x);
            y0 = std::min(y0, tri.v[k]->pos.y), y1 = std::max(y1, tri.v[k]->pos.y);
        }
        Rect r = Rect(x0, y0, x1 - x0, y1 - y0).intersectionWith(s.bounds);
        if (r.size.width > 0 && r.size.height > 0)
            damaged.push_back({r, older, static_cast<std::size_t>(&s - (older ? before : after))});
    }
    // Called once for each matched pair of triangles, and it counts for both steps.
    void match(const Step& a, const Step& b) {
        note(pairsBefore[static_cast<std::size_t>(&a - before)], b);
        note(pairsAfter[static_cast<std::size_t>(&b - after)], a);
    }
    static void note(Pairing& p, const Step& partner) {
        // The first match has no earlier partner to differ from, hence the count is tested before
        // it is raised. Once set, mixed stays set.
        if (p.matched++ && p.partner != &partner) p.mixed = true;
        p.partner = &partner;
    }
};

// Triangles [from, to) of a batch step.
struct Slice {
    const Step* step;
    std::size_t from, to;
    std::size_t size() const { return to - from; }
    Triangle at(std::size_t i) const { return triangle(step->batch, from + i); }
};

std::size_t triangles(const Step& s) { return s.batch.indices.size() / 3; }

void damageSlice(const Slice& s, bool older, Comparison& c) {
    for (std::size_t t = s.from; t < s.to; ++t) c.damage(*s.step, t, older);
}

// Two slices of the same state: the triangles only one of them draws.
void diffTriangles(const Slice& a, const Slice& b, Comparison& c) {
    // Equal triangles at both ends are set aside first, so the costly table covers only the
    // middle. With 5 triangles before and 6 after, one inserted after the second, head is 2, tail
    // is 3 and only the new one is left. The tail test stops at head, so no triangle is matched
    // twice.
    const std::size_t n = a.size(), m = b.size();
    std::size_t head = 0, tail = 0;
    while (head < n && head < m && sameTriangle(a.at(head), b.at(head))) ++head;
    while (tail < n - head && tail < m - head && sameTriangle(a.at(n - 1 - tail), b.at(m - 1 - tail))) ++tail;
    for (std::size_t k = 0; k < head + tail; ++k) c.match(*a.step, *b.step);
    const std::size_t na = n - head - tail, nb = m - head - tail;
    std::vector<char> keptA, keptB;
    keepCommon(na, nb, [&](std::size_t i, std::size_t j) { return sameTriangle(a.at(head + i), b.at(head + j)); },
               keptA, keptB);
    for (std::size_t i = 0; i < na; ++i) {
        if (!keptA[i]) c.damage(*a.step, a.from + head + i, true);
        else c.match(*a.step, *b.step);
    }
    // The kept ones were already counted for both sides in the loop above.
    for (std::size_t j = 0; j < nb; ++j)
        if (!keptB[j]) c.damage(*b.step, b.from + head + j, false);
}

// One run of batches (between the same scissor and stencil steps) in both frames. What both start
// and end with is set aside triangle by triangle, whatever batch holds it; the batches between are
// matched by state, and matched ones triangle by triangle.
void diffRun(const Step* a, std::size_t n, const Step* b, std::size_t m, Comparison& c) {
    std::vector<Slice> sa, sb;
    for (std::size_t i = 0; i < n; ++i) sa.push_back({&a[i], 0, triangles(a[i])});
    for (std::size_t j = 0; j < m; ++j) sb.push_back({&b[j], 0, triangles(b[j])});
    // Trims the same triangles off both ends: front (true) or back.
    auto trim = [&](bool front) {
        // Works across batch borders: 10 triangles in one step match the same 10 split into steps
        // of 4 and 6. The single step is then marked mixed.
        while (!sa.empty() && !sb.empty()) {
            Slice &x = front ? sa.front() : sa.back(), &y = front ? sb.front() : sb.back();
            // Used-up slices, and steps that had no triangles, are dropped before the next
            // comparison; x and y refer to erased elements after this, so the loop starts over.
            if (x.size() == 0 || y.size() == 0) {
                if (x.size() == 0) front ? (void)sa.erase(sa.begin()) : sa.pop_back();
                if (y.size() == 0) front ? (void)sb.erase(sb.begin()) : sb.pop_back();
                continue;
            }
            if (!x.step->sameState(*y.step)) return;
            const std::size_t xi = front ? 0 : x.size() - 1, yi = front ? 0 : y.size() - 1;
            if (!sameTriangle(x.at(xi), y.at(yi))) return;
            c.match(*x.step, *y.step);
            front ? (++x.from, ++y.from) : (--x.to, --y.to);
        }
    };
    // The back is trimmed on what the front left over, so a triangle is used once.
    trim(true);
    trim(false);
    std::vector<char> keptA, keptB;
    // Matches by state alone; the triangles of a matched pair are compared in diffTriangles(). A
    // slice without a partner is damaged as a whole.
    keepCommon(sa.size(), sb.size(), [&](std::size_t i, std::size_t j) { return sa[i].step->sameState(*sb[j].step); },
               keptA, keptB);
    for (std::size_t i = 0; i < sa.size(); ++i)
        if (!keptA[i]) damageSlice(sa[i], true, c);
    for (std::size_t j = 0; j < sb.size(); ++j)
        if (!keptB[j]) damageSlice(sb[j], false, c);
    // Kept pairs follow each other in the same order in both runs.
    for (std::size_t i = 0, j = 0; i < sa.size() && j < sb.size(); ++i, ++j) {
        while (i < sa.size() && !keptA[i]) ++i;
        while (j < sb.size() && !keptB[j]) ++j;
        if (i < sa.size() && j < sb.size()) diffTriangles(sa[i], sb[j], c);
    }
}

bool isSubmit(const Step& s) { return s.kind == Step::Kind::Submit; }

// The rectangle less `by` on each side that no other of the rectangles continues (the outline of
// a grid of pieces, such as a nine-slice picture's, shrinks; the seams between them do not).
Rect insetOuterSides(const Rect& r, const std::vector<Rect>& all, float by) {
    // Looks for another rectangle whose facing side lies exactly at `at` and spans from..to
    // completely. With by = 1, neighbours 0..10 and 10..20 of equal height become 1..10 and 10..19
    // across: the seam stays closed.
    auto continued = [&](bool vertical, float at, float from, float to, bool beyond) {
        for (const Rect& o : all) {
            // Tells r from its equals by address, so r must be an element of `all`, not a copy.
            if (&o == &r) continue;
            const float side = vertical ? (beyond ? o.getMinX() : o.getMaxX()) : (beyond ? o.getMinY() : o.getMaxY());
            const float lo = vertical ? o.getMinY() : o.getMinX(), hi = vertical ? o.getMaxY() : o.getMaxX();
            if (side == at && lo <= from && hi >= to) return true;
        }
        return false;
    };
    const float left = continued(true, r.getMinX(), r.getMinY(), r.getMaxY(), false) ? 0 : by;
    const float right = continued(true, r.getMaxX(), r.getMinY(), r.getMaxY(), true) ? 0 : by;
    const float bottom = continued(false, r.getMinY(), r.getMinX(), r.getMaxX(), false) ? 0 : by;
    const float top = continued(false, r.getMaxY(), r.getMinX(), r.getMaxX(), true) ? 0 : by;
    return {r.getMinX() + left, r.getMinY() + bottom, r.size.width - left - right, r.size.height - bottom - top};
}

}  // namespace

// Below, above, left and right of the cut.
void subtractRect(const Rect& area, const Rect& cut, std::vector<Rect>& out) {
    const Rect in = area.intersectionWith(cut);
    if (in.size.width <= 0 || in.size.height <= 0) {
        out.push_back(area);
        return;
    }
    // The first two take the full width and the side pieces only the height of the cut, so none
    // overlap. Cutting a 2 by 2 square at (4,4) out of a 10 by 10 area leaves 40 + 40 + 8 + 8 =
    // 96.
    const Rect rest[4] = {
        {area.getMinX(), area.getMinY(), area.size.width, in.getMinY() - area.getMinY()},
        {area.getMinX(), in.getMaxY(), area.size.width, area.getMaxY() - in.getMaxY()},
        {area.getMinX(), in.getMinY(), in.getMinX() - area.getMinX(), in.size.height},
        {in.getMaxX(), in.getMinY(), area.getMaxX() - in.getMaxX(), in.size.height},
    };
    for (const Rect& r : rest)
        if (r.size.width > 0 && r.size.height > 0) out.push_back(r);
}

void opaqueRectangles(const Batch& b, std::vector<Rect>& out) {
    // Takes the indices six at a time from the start, so a quad is recognised only at such a
    // position; a remainder below six is ignored.
    for (std::size_t q = 0; q + 6 <= b.indices.size(); q += 6) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        double twice = 0;
        for (std::size_t t = q; t < q + 6; t += 3) {
            const Vec2 &p = b.vertices[b.indices[t]].pos, &u = b.vertices[b.indices[t + 1]].pos,
                       &w = b.vertices[b.indices[t + 2]].pos;
            // The cross product is twice the triangle's area. An upright 10 by 10 quad sums to
            // 200, and half of that equals its box; a square turned by 45 degrees fills half its
            // box and is rejected below.
            twice += std::fabs(double(u.x - p.x) * (w.y - p.y) - double(w.x - p.x) * (u.y - p.y));
            for (const Vec2* v : {&p, &u, &w})
                x0 = std::min(x0, v->x), y0 = std::min(y0, v->y), x1 = std::max(x1, v->x), y1 = std::max(y1, v->y);
        }
        const double box = double(x1 - x0) * (y1 - y0);
        if (box <= 0 || std::fabs(twice * 0.5 - box) > 1e-4 * box || !paintsOpaque(b, q, 6)) continue;
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

void opaqueCover(const Step& s, float pixel, std::vector<Rect>& out) {
    const Batch& b = s.batch;
    if (s.kind != Step::Kind::Submit || b.clip.writingStencil || b.clip.stencilDepth > 0 || !blendsOver(b)) return;
    // Reused between calls to save allocations, hence the clear.
    static thread_local std::vector<Rect> quads;
    quads.clear();
    opaqueRectangles(s.batch, quads);
    for (const Rect& q : quads) {
        const Rect inner = insetOuterSides(q, quads, pixel).intersectionWith(s.bounds);
        if (inner.size.width > 0 && inner.size.height > 0) out.push_back(inner);
    }
}

double FrameDamage::area() const {
    double sum = 0;
    // Overlaps count twice, in line with each rectangle being redrawn whole.
    for (const Rect& r : rects) sum += areaOf(r);
    return sum;
}

void DamageRects::add(const Rect& r) {
    for (const Rect& have : rects_)
        if (contains(have, r)) return;
    rects_.push_back(r);
    // Repeats because a merged rectangle can make a further merge worthwhile.
    while (rects_.size() > 1) {
        std::size_t bi = 0, bj = 1;
        double best = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                // Negative when the overlap outweighs the empty corners: two 10 by 10 squares
                // shifted by 5 along x give 150 - 200 = -50 and merge even with mergeBelow_ at 0.
                // Shifted by 9 both ways they give 361 - 200 = 161 and stay apart while the count
                // allows it.
                double waste = areaOf(boundsOf(rects_[i], rects_[j])) - areaOf(rects_[i]) - areaOf(rects_[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        if (rects_.size() <= max_ && best >= mergeBelow_) break;
        // bi is less than bj, so erasing bj leaves the merged entry in place.
        rects_[bi] = boundsOf(rects_[bi], rects_[bj]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

FrameDamage frameDamage(const std::vector<Step>& before, const std::vector<Step>& after, const Rect& screen,
                        float pixel, std::size_t maxRects, double mergeBelow) {
    FrameDamage d;
    Comparison c{before.data(), after.data(), {}, std::vector<Comparison::Pairing>(before.size()),
                 std::vector<Comparison::Pairing>(after.size())};
    std::size_t i = 0, j = 0;
    while (true) {
        // ri and rj end up at the next step that is not Submit, or at the end of the list; either
        // run may be empty.
        std::size_t ri = i, rj = j;
        while (ri < before.size() && isSubmit(before[ri])) ++ri;
        while (rj < after.size() && isSubmit(after[rj])) ++rj;
        diffRun(before.data() + i, ri - i, after.data() + j, rj - j, c);
        const bool endA = ri == before.size(), endB = rj == after.size();
        if (endA && endB) break;
        // These steps must agree pairwise, or what follows is drawn under another clip and cannot
        // be compared.
        if (endA != endB || !(before[ri] == after[rj])) {
            d.everything = true;
            return d;
        }
        i = ri + 1;
        j = rj + 1;
    }
    // Steps drawn the same in both frames, paired with each other whole, that paint opaque colour:
    // a change drawn before such a step is hidden where it paints (less a pixel at its edges).
    struct Cover {
        std::size_t before, after;
        std::vector<Rect> rects;
    };
    std::vector<Cover> covers;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const Comparison::Pairing& pa = c.pairsAfter[k];
        // The test is made from both sides, here and for the partner: each triangle matched, and
        // all with that one step. A step without triangles has no partner and drops out here.
        if (!isSubmit(after[k]) || pa.mixed || !pa.partner || pa.matched != triangles(after[k])) continue;
        const std::size_t partner = static_cast<std::size_t>(pa.partner - before.data());
        const Comparison::Pairing& pb = c.pairsBefore[partner];
        if (pb.mixed || pb.partner != &after[k] || pb.matched != triangles(before[partner])) continue;
        Cover cover{partner, k, {}};
        opaqueCover(after[k], pixel, cover.rects);
        if (!cover.rects.empty()) covers.push_back(std::move(cover));
    }
    DamageRects rects(maxRects, mergeBelow);
    std::vector<Rect> pieces, next;
    for (const Comparison::Damaged& dm : c.damaged) {
        pieces.assign(1, dm.rect);
        for (const Cover& cover : covers) {
            // Only a step drawn later in the damaged triangle's own frame hides it, so an older
            // triangle is checked against the order of the older frame. The `<=` also keeps a step
            // from hiding its own triangles.
            if ((dm.older ? cover.before : cover.after) <= dm.step) continue;
            // Each cut works on what the previous ones left. A 10 by 10 damage under a cover of
            // its lower 6 rows shrinks to 10 by 4; fully covered, no piece is left to add.
            for (const Rect& cut : cover.rects) {
                next.clear();
                for (const Rect& piece : pieces) subtractRect(piece, cut, next);
                pieces.swap(next);
            }
        }
        for (const Rect& piece : pieces) rects.add(piece);
    }
    // Parts off the screen go last, after merging. An empty list with everything false means there
    // is nothing to redraw.
    for (const Rect& r : rects.rects()) {
        Rect cr = r.intersectionWith(screen);
        if (cr.size.width > 0 && cr.size.height > 0) d.rects.push_back(cr);
    }
    return d;
}

}  // namespace eng
