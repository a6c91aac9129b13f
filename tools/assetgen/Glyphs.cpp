/*
 * Turns a symbol name into a small vector picture on a canvas. drawGlyph looks the name up in a
 * static map of drawing functions, packs the canvas, centre, size and tint into a Pen and hands it
 * to the function found. That function issues its shapes in unit-box coordinates, which the Pen
 * converts to pixels. Later shapes cover earlier ones, so the order of calls inside a glyph is its
 * layering. hasGlyph lets a caller test a name first and report it in its own words instead of
 * meeting the exception.
 */
#include "Glyphs.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace gen {

namespace {

// Converts degrees to radians for the glyphs that place points with std::cos and std::sin; the
// angles handed to the canvas's arc calls stay in degrees.
constexpr float kPi = 3.14159265f;
// Components of a literal RGBA run from 0 to 1, while rgb() takes 0 to 255.
const RGBA kWhite{1, 1, 1, 1};
const RGBA kInk = rgb(40, 30, 30);

// Glyph drawing in a unit box: u, v in -0.5 .. 0.5 around the centre, scaled by the box size.
struct Pen {
    // Held by reference, so a Pen must not outlive its canvas; drawGlyph makes one for the length
    // of a single call.
    Canvas& c;
    // Centre of the box in canvas pixels, and the length of its side. With cx = 50 and s = 40, u =
    // 0.5 lands on x = 70, the right edge of the box.
    float cx, cy, s;
    // The caller's tint. It matters only to glyphs that read g.col; the others bring fixed colours
    // and ignore it.
    RGBA col;
    // y grows downwards on the canvas, so a negative v is above the centre. Nothing here clips to
    // the box: a coordinate beyond 0.5 lands outside it.
    Vec p(float u, float v) const { return {cx + u * s, cy + v * s}; }
    // For lengths such as radii and line widths: scaled like p, but without the centre offset,
    // which would turn a size into a position.
    float k(float f) const { return f * s; }
    void disc(float u, float v, float r, RGBA c_) const { c.circle(p(u, v), k(r), solid(c_)); }
    void seg(float u0, float v0, float u1, float v1, float w, RGBA c_) const { c.line(p(u0, v0), p(u1, v1), k(w), solid(c_)); }
    // Here u and v name the middle of the box, whereas roundRect wants the top left corner, hence
    // the half width and half height taken off. With cx = 50, s = 100, u = 0.17 and w = 0.14 the
    // left edge is 50 + (0.17 - 0.07) * 100 = 60 and the width 14. The corner radius r is in box
    // units too.
    void box(float u, float v, float w, float h, float r, RGBA c_) const {
        c.roundRect(cx + (u - w / 2) * s, cy + (v - h / 2) * s, w * s, h * s, r * s, solid(c_));
    }
    // The points must follow the outline in order, since they are passed on as given. Several
    // glyphs (arrows, lightning, crown) pass concave outlines, so the canvas's polygon fill has to
    // cope with those.
    void poly(std::initializer_list<std::pair<float, float>> pts, RGBA c_) const {
        std::vector<Vec> v;
        for (auto& q : pts) v.push_back(p(q.first, q.second));
        c.polygon(v, solid(c_));
    }
};

using GlyphFn = void (*)(const Pen&);

// The neck goes over the body's upper edge, then the fuse, then the spark over the fuse's end. The
// spark's centre at v = -0.44 with radius 0.11 brings it to the very border of the unit box and
// slightly over, so leave some margin around this glyph.
void gBomb(const Pen& g) {
    g.disc(0, 0.06f, 0.33f, kInk);
    g.disc(-0.1f, -0.04f, 0.09f, withAlpha(kWhite, 0.5f));
    g.box(0.17f, -0.26f, 0.14f, 0.12f, 0.02f, rgb(90, 90, 90));
    g.seg(0.2f, -0.3f, 0.3f, -0.42f, 0.05f, rgb(160, 110, 60));
    g.c.star(g.p(0.32f, -0.44f), g.k(0.11f), g.k(0.05f), 6, solid(rgb(255, 200, 40)));
}
// With y pointing down, 0 to 180 degrees is the lower half of the circle, giving the bend of the
// U. The legs stand at u = -0.24 and 0.24 with width 0.16, the same numbers as the arc's radius
// and width, so they run on from its ends; change them together.
void gMagnet(const Pen& g) {
    RGBA red = rgb(220, 40, 40);
    g.c.arc(g.p(0, 0.02f), g.k(0.24f), g.k(0.16f), 0, 180, solid(red));
    g.box(-0.24f, -0.16f, 0.16f, 0.34f, 0.01f, red);
    g.box(0.24f, -0.16f, 0.16f, 0.34f, 0.01f, red);
    g.box(-0.24f, -0.3f, 0.16f, 0.1f, 0.01f, rgb(230, 230, 235));
    g.box(0.24f, -0.3f, 0.16f, 0.1f, 0.01f, rgb(230, 230, 235));
}
void gLineClear(const Pen& g) {
    g.box(0, 0, 0.62f, 0.14f, 0.05f, kWhite);
    g.poly({{-0.45f, 0}, {-0.25f, -0.18f}, {-0.25f, 0.18f}}, kWhite);
    g.poly({{0.45f, 0}, {0.25f, -0.18f}, {0.25f, 0.18f}}, kWhite);
}
// Radii fall from 0.4 to 0.125 in steps of 0.055, while each band is 0.06 wide. The small overlap
// keeps the background from showing between the colours. 180 to 360 degrees is the upper half.
void gRainbow(const Pen& g) {
    const RGBA bands[] = {rgb(235, 50, 50), rgb(255, 150, 30), rgb(255, 225, 40), rgb(70, 200, 70), rgb(50, 140, 240), rgb(150, 70, 220)};
    for (int i = 0; i < 6; ++i) g.c.arc(g.p(0, 0.18f), g.k(0.4f - i * 0.055f), g.k(0.06f), 180, 360, solid(bands[i]));
}
void gCoin(const Pen& g) {
    g.disc(0, 0, 0.36f, rgb(200, 130, 10));
    g.disc(0, 0, 0.3f, rgb(255, 205, 40));
    g.box(0, 0, 0.1f, 0.34f, 0.03f, rgb(200, 130, 10));
    g.disc(-0.1f, -0.1f, 0.07f, withAlpha(kWhite, 0.6f));
}
// Two discs form the lobes and a downward triangle the point. Its top edge runs from -0.28 to
// 0.28, just inside the discs' outer reach of 0.29, so no corner sticks out.
void gHeart(const Pen& g) {
    RGBA red = rgb(235, 40, 60);
    g.disc(-0.13f, -0.08f, 0.16f, red);
    g.disc(0.13f, -0.08f, 0.16f, red);
    g.poly({{-0.28f, 0.0f}, {0.28f, 0.0f}, {0, 0.34f}}, red);
    g.disc(-0.16f, -0.12f, 0.05f, withAlpha(kWhite, 0.7f));
}
void gCross(const Pen& g) {
    g.box(0, 0, 0.5f, 0.17f, 0.03f, rgb(235, 40, 50));
    g.box(0, 0, 0.17f, 0.5f, 0.03f, rgb(235, 40, 50));
}
// The triangle's base sits at v = 0.02, where the disc is about 0.226 wide to each side (the root
// of 0.24 squared minus 0.08 squared). The base half width of 0.22 stays just within that, so the
// slanted sides flow into the round part without a step.
void gDrop(const Pen& g) {
    RGBA oil = rgb(255, 140, 20);
    g.disc(0, 0.1f, 0.24f, oil);
    g.poly({{0, -0.38f}, {-0.22f, 0.02f}, {0.22f, 0.02f}}, oil);
    g.disc(-0.08f, 0.08f, 0.06f, withAlpha(kWhite, 0.7f));
}
// Six coloured sectors of 60 degrees, each a fan from the centre to seven rim points, which makes
// chords of 10 degrees. One sector ends at the angle where the next begins, so they close the
// circle without gaps.
void gSwirl(const Pen& g) {
    const RGBA cols[] = {rgb(255, 206, 30), rgb(160, 70, 220), rgb(40, 130, 240), rgb(230, 45, 45), rgb(60, 190, 60), rgb(240, 240, 245)};
    for (int i = 0; i < 6; ++i) {
        float a0 = i * 60.f, a1 = a0 + 60.f;
        std::vector<Vec> pts{g.p(0, 0)};
        for (int k = 0; k <= 6; ++k) {
            // For sector i = 1 and k = 3 this is 60 + 60 * 3 / 6 = 90 degrees, which points
            // straight down, as angles run clockwise on a canvas with y down.
            float a = (a0 + (a1 - a0) * k / 6) * kPi / 180;
            pts.push_back(g.p(0.34f * std::cos(a), 0.34f * std::sin(a)));
        }
        g.c.polygon(pts, solid(cols[i]));
    }
    // Painted last to cover the place where the six sector tips meet.
    g.disc(0, 0, 0.1f, kWhite);
}
void gBottle(const Pen& g) {  // nitrogen bottle
    RGBA b = rgb(60, 150, 255);
    g.box(0, 0.08f, 0.3f, 0.56f, 0.1f, b);
    g.box(0, -0.26f, 0.12f, 0.12f, 0.02f, rgb(200, 200, 210));
    g.box(0, -0.34f, 0.2f, 0.06f, 0.02f, rgb(90, 90, 100));
    g.box(0, 0.08f, 0.3f, 0.14f, 0.0f, kWhite);
    g.seg(-0.07f, 0.08f, 0.07f, 0.08f, 0.05f, b);  // "N" bar hint
}
// The dark ring has the same radius as the gold one but a width of 0.02 against 0.09, so coming
// last it reads as a line engraved along the gold band.
void gKey(const Pen& g) {
    RGBA gold = rgb(255, 200, 30), dark = rgb(170, 110, 10);
    g.c.ring(g.p(-0.18f, 0), g.k(0.13f), g.k(0.09f), solid(gold));
    g.box(0.12f, 0, 0.42f, 0.1f, 0.02f, gold);
    g.box(0.26f, 0.08f, 0.06f, 0.14f, 0.01f, gold);
    g.box(0.36f, 0.08f, 0.06f, 0.12f, 0.01f, gold);
    g.c.ring(g.p(-0.18f, 0), g.k(0.13f), g.k(0.02f), solid(dark));
}
void gWrench(const Pen& g) {
    RGBA m = rgb(190, 195, 205);
    g.seg(-0.22f, 0.22f, 0.14f, -0.14f, 0.13f, m);
    g.disc(0.2f, -0.2f, 0.15f, m);
        g.disc(0.25f, -0.25f, 0.07f, rgb(90, 90, 100));
    g.disc(-0.24f, 0.24f, 0.07f, rgb(120, 120, 130));
}
void gFist(const Pen& g) {
    RGBA skin = rgb(250, 200, 150), edge = rgb(170, 110, 70);
    g.box(0, 0.02f, 0.5f, 0.42f, 0.12f, edge);
    g.box(0, 0.02f, 0.46f, 0.38f, 0.1f, skin);
    for (int i = 0; i < 4; ++i) g.seg(-0.15f + i * 0.1f, -0.16f, -0.15f + i * 0.1f, -0.04f, 0.02f, edge);
    g.box(0, 0.3f, 0.3f, 0.14f, 0.03f, rgb(220, 40, 40));
}
// Both dark strokes of the x are laid down before either yellow one. Finishing one stroke at a
// time would let the second dark stroke cut across the first yellow one at the crossing. Widths of
// 0.1 and 0.06 leave a rim of 0.02.
void gX2(const Pen& g) {
    RGBA y = rgb(255, 230, 60), o = rgb(160, 60, 0);
    g.seg(-0.34f, -0.14f, -0.1f, 0.14f, 0.1f, o);
    g.seg(-0.34f, 0.14f, -0.1f, -0.14f, 0.1f, o);
    g.seg(-0.34f, -0.14f, -0.1f, 0.14f, 0.06f, y);
    g.seg(-0.34f, 0.14f, -0.1f, -0.14f, 0.06f, y);
    // "2"
    g.c.arc(g.p(0.17f, -0.06f), g.k(0.1f), g.k(0.07f), 180, 380, solid(y));
    // The stroke takes over where the arc stops: 380 degrees is 20 past the right, so the arc ends
    // near u = 0.17 + 0.1 * cos 20 = 0.264 and v = -0.06 + 0.1 * sin 20 = -0.026. Moving the arc
    // means moving this start too.
    g.seg(0.26f, -0.02f, 0.06f, 0.2f, 0.07f, y);
    g.seg(0.06f, 0.2f, 0.3f, 0.2f, 0.07f, y);
}
// The shackle is the upper half arc with two short posts of the same spacing and width below it.
// The posts reach down to v = 0.05 and the body starts at -0.02, so the body has to come
// afterwards to hide their ends.
void gLock(const Pen& g) {
    g.c.arc(g.p(0, -0.08f), g.k(0.16f), g.k(0.08f), 180, 360, solid(rgb(170, 170, 180)));
    g.box(-0.16f, -0.02f, 0.08f, 0.14f, 0.0f, rgb(170, 170, 180));
    g.box(0.16f, -0.02f, 0.08f, 0.14f, 0.0f, rgb(170, 170, 180));
    g.box(0, 0.16f, 0.5f, 0.36f, 0.06f, rgb(230, 170, 30));
    g.disc(0, 0.13f, 0.06f, rgb(90, 60, 10));
    g.box(0, 0.22f, 0.04f, 0.1f, 0.01f, rgb(90, 60, 10));
}
void gStar(const Pen& g) {
    g.c.star(g.p(0, 0.03f), g.k(0.42f), g.k(0.19f), 5, solid(rgb(200, 120, 0)));
    g.c.star(g.p(0, 0.03f), g.k(0.36f), g.k(0.16f), 5, solid(rgb(255, 220, 40)));
}
// Same two passes as in gX2: the whole dark shape first, then a thinner light one, so the rim does
// not cut through the joint that both strokes share at (-0.06, 0.22).
void gTick(const Pen& g) {
    g.seg(-0.28f, 0.0f, -0.06f, 0.22f, 0.14f, rgb(40, 160, 40));
    g.seg(-0.06f, 0.22f, 0.32f, -0.24f, 0.14f, rgb(40, 160, 40));
    g.seg(-0.28f, 0.0f, -0.06f, 0.22f, 0.08f, rgb(120, 230, 90));
    g.seg(-0.06f, 0.22f, 0.32f, -0.24f, 0.08f, rgb(120, 230, 90));
}
void gXmark(const Pen& g) {
    g.seg(-0.22f, -0.22f, 0.22f, 0.22f, 0.13f, g.col);
    g.seg(-0.22f, 0.22f, 0.22f, -0.22f, 0.13f, g.col);
}
// Tip, upper barb, shaft and lower barb in outline order. gArrowRight is this list with every u
// negated, and gArrowUp has u and v exchanged, so a change of proportions has to be made in all
// three.
void gArrowLeft(const Pen& g) {
    g.poly({{-0.36f, 0}, {-0.04f, -0.3f}, {-0.04f, -0.12f}, {0.32f, -0.12f}, {0.32f, 0.12f}, {-0.04f, 0.12f}, {-0.04f, 0.3f}}, g.col);
}
void gArrowRight(const Pen& g) {
    g.poly({{0.36f, 0}, {0.04f, -0.3f}, {0.04f, -0.12f}, {-0.32f, -0.12f}, {-0.32f, 0.12f}, {0.04f, 0.12f}, {0.04f, 0.3f}}, g.col);
}
void gArrowUp(const Pen& g) {
    g.poly({{0, -0.36f}, {0.3f, -0.04f}, {0.12f, -0.04f}, {0.12f, 0.32f}, {-0.12f, 0.32f}, {-0.12f, -0.04f}, {-0.3f, -0.04f}}, g.col);
}
void gHouse(const Pen& g) {
    g.poly({{0, -0.36f}, {0.36f, -0.02f}, {-0.36f, -0.02f}}, rgb(230, 70, 50));
    g.box(0, 0.16f, 0.5f, 0.36f, 0.02f, rgb(250, 240, 220));
    g.box(0, 0.22f, 0.14f, 0.24f, 0.02f, rgb(150, 90, 40));
}
// The vertical ribbon spans v = -0.35 to 0.35 and is painted after box and lid so that it crosses
// both. The two bow loops are one ellipse tilted 30 degrees either way.
void gGift(const Pen& g) {
    RGBA box = rgb(235, 60, 80), rib = rgb(255, 215, 40);
    g.box(0, 0.1f, 0.6f, 0.44f, 0.04f, box);
    g.box(0, -0.16f, 0.7f, 0.14f, 0.03f, lighter(box, 0.15f));
    g.box(0, 0.0f, 0.12f, 0.7f, 0.01f, rib);
    g.c.ellipse(g.p(-0.12f, -0.3f), g.k(0.12f), g.k(0.07f), solid(rib), 30);
    g.c.ellipse(g.p(0.12f, -0.3f), g.k(0.12f), g.k(0.07f), solid(rib), -30);
}
void gCart(const Pen& g) {
    RGBA c = rgb(60, 130, 230);
    g.poly({{-0.36f, -0.22f}, {0.36f, -0.22f}, {0.26f, 0.12f}, {-0.26f, 0.12f}}, c);
    g.seg(-0.42f, -0.3f, -0.34f, -0.22f, 0.05f, rgb(80, 80, 90));
    g.disc(-0.18f, 0.26f, 0.08f, rgb(60, 60, 70));
    g.disc(0.18f, 0.26f, 0.08f, rgb(60, 60, 70));
}
// The handle is a complete ring centred at v = -0.18; the bag, whose top edge is at -0.15, is
// painted over it and hides most of the lower half.
void gBag(const Pen& g) {
    RGBA b = rgb(170, 100, 40);
    g.c.ring(g.p(0, -0.18f), g.k(0.13f), g.k(0.06f), solid(darker(b, 0.2f)));
    g.box(0, 0.1f, 0.62f, 0.5f, 0.14f, b);
    g.box(0, 0.02f, 0.62f, 0.08f, 0.0f, darker(b, 0.25f));
    g.box(0, 0.06f, 0.14f, 0.12f, 0.02f, rgb(255, 210, 60));
}
// Eight sectors of 45 degrees share four colours through i % 4, so sector i matches the opposite
// one, i + 4, and neighbours differ. The ring follows at the sectors' own radius and hides their
// slightly angular rim, and the pointer goes over the ring at the top.
void gWheel(const Pen& g) {
    const RGBA cols[] = {rgb(255, 90, 90), rgb(255, 210, 60), rgb(90, 200, 90), rgb(80, 160, 255)};
    for (int i = 0; i < 8; ++i) {
        std::vector<Vec> pts{g.p(0, 0)};
        for (int k = 0; k <= 4; ++k) {
            float a = (i * 45.f + k * 45.f / 4) * kPi / 180;
            pts.push_back(g.p(0.38f * std::cos(a), 0.38f * std::sin(a)));
        }
        g.c.polygon(pts, solid(cols[i % 4]));
    }
    g.c.ring(g.p(0, 0), g.k(0.38f), g.k(0.05f), solid(rgb(200, 140, 20)));
    g.disc(0, 0, 0.07f, rgb(255, 240, 200));
    g.poly({{0, -0.3f}, {-0.07f, -0.48f}, {0.07f, -0.48f}}, rgb(230, 40, 40));
}
void gTrophy(const Pen& g) {
    RGBA gold = rgb(255, 200, 30);
    g.poly({{-0.26f, -0.32f}, {0.26f, -0.32f}, {0.16f, 0.04f}, {-0.16f, 0.04f}}, gold);
    g.c.ring(g.p(-0.26f, -0.16f), g.k(0.1f), g.k(0.05f), solid(gold));
    g.c.ring(g.p(0.26f, -0.16f), g.k(0.1f), g.k(0.05f), solid(gold));
    g.box(0, 0.14f, 0.08f, 0.18f, 0, darker(gold, 0.2f));
    g.box(0, 0.28f, 0.36f, 0.1f, 0.02f, rgb(150, 90, 30));
}
// The pale disc on the left edge only looks like a punched notch. It is paint, not a hole, so the
// pale colour shows on every background.
void gTicket(const Pen& g) {
    g.box(0, 0, 0.76f, 0.44f, 0.05f, rgb(255, 130, 60));
    g.disc(-0.38f, 0, 0.08f, rgb(255, 220, 190));
    for (int i = 0; i < 4; ++i) g.box(0.18f, -0.15f + i * 0.1f, 0.03f, 0.05f, 0, withAlpha(kWhite, 0.8f));
    g.c.star(g.p(-0.08f, 0), g.k(0.13f), g.k(0.06f), 5, solid(kWhite));
}
void gCalendar(const Pen& g) {
    g.box(0, 0.04f, 0.64f, 0.58f, 0.06f, kWhite);
    g.box(0, -0.19f, 0.64f, 0.14f, 0.04f, rgb(230, 60, 60));
    g.seg(-0.16f, -0.3f, -0.16f, -0.18f, 0.05f, rgb(90, 90, 90));
    g.seg(0.16f, -0.3f, 0.16f, -0.18f, 0.05f, rgb(90, 90, 90));
    g.seg(-0.16f, 0.08f, -0.04f, 0.2f, 0.07f, rgb(50, 170, 50));
    g.seg(-0.04f, 0.2f, 0.18f, -0.04f, 0.07f, rgb(50, 170, 50));
}
void gHeadset(const Pen& g) {
    RGBA d = rgb(60, 70, 90);
    g.c.arc(g.p(0, 0.04f), g.k(0.3f), g.k(0.07f), 180, 360, solid(d));
    g.box(-0.3f, 0.12f, 0.14f, 0.26f, 0.05f, rgb(60, 160, 240));
    g.box(0.3f, 0.12f, 0.14f, 0.26f, 0.05f, rgb(60, 160, 240));
    g.c.arc(g.p(0.1f, 0.14f), g.k(0.22f), g.k(0.04f), 20, 110, solid(d));
}
void gClock(const Pen& g) {
    g.disc(0, 0.03f, 0.36f, rgb(60, 110, 200));
    g.disc(0, 0.03f, 0.29f, kWhite);
    g.seg(0, 0.03f, 0, -0.17f, 0.05f, kInk);
    g.seg(0, 0.03f, 0.14f, 0.1f, 0.05f, kInk);
    g.box(0, -0.38f, 0.16f, 0.08f, 0.02f, rgb(60, 110, 200));
}
// The facets are lighter polygons laid over one full outline. They reuse its corners, such as
// (-0.18, -0.3) and (0, 0.36), so a moved corner has to be moved in each.
void gDiamond(const Pen& g) {
    RGBA c = rgb(80, 200, 255);
    g.poly({{-0.34f, -0.1f}, {-0.18f, -0.3f}, {0.18f, -0.3f}, {0.34f, -0.1f}, {0, 0.36f}}, c);
    g.poly({{-0.18f, -0.1f}, {0.18f, -0.1f}, {0, 0.36f}}, lighter(c, 0.4f));
    g.poly({{-0.18f, -0.3f}, {0.0f, -0.1f}, {-0.34f, -0.1f}}, lighter(c, 0.6f));
}
void gLightning(const Pen& g) {
    g.poly({{0.08f, -0.42f}, {-0.24f, 0.06f}, {-0.02f, 0.06f}, {-0.1f, 0.42f}, {0.24f, -0.08f}, {0.02f, -0.08f}}, rgb(255, 230, 50));
}
// The disc and triangle teardrop of gDrop, built twice: a red outer flame, then a smaller yellow
// one inside it.
void gFlame(const Pen& g) {
    g.disc(0, 0.12f, 0.24f, rgb(240, 80, 20));
    g.poly({{0, -0.4f}, {-0.24f, 0.1f}, {0.24f, 0.1f}}, rgb(240, 80, 20));
    g.disc(0, 0.16f, 0.13f, rgb(255, 210, 50));
    g.poly({{0, -0.12f}, {-0.13f, 0.14f}, {0.13f, 0.14f}}, rgb(255, 210, 50));
}
void gHand(const Pen& g) {
    RGBA skin = rgb(255, 215, 170), edge = rgb(150, 100, 60);
    g.box(-0.06f, -0.18f, 0.16f, 0.46f, 0.08f, edge);
    g.box(-0.06f, -0.18f, 0.12f, 0.42f, 0.06f, skin);
    g.box(0.04f, 0.16f, 0.5f, 0.38f, 0.14f, edge);
    g.box(0.04f, 0.16f, 0.46f, 0.34f, 0.12f, skin);
}
// The eyes and whiskers take a darkened form of the tint, so they follow the fur colour. Ears come
// before the head so that it covers their roots. The eye highlights are both shifted to the right
// rather than mirrored, as if lit from one side.
void gCat(const Pen& g) {
    RGBA fur = g.col, dark = darker(g.col, 0.5f);
    g.poly({{-0.32f, -0.34f}, {-0.12f, -0.16f}, {-0.34f, -0.04f}}, fur);
    g.poly({{0.32f, -0.34f}, {0.12f, -0.16f}, {0.34f, -0.04f}}, fur);
    g.c.ellipse(g.p(0, 0.06f), g.k(0.36f), g.k(0.3f), solid(fur));
    g.disc(-0.13f, 0.02f, 0.06f, dark);
    g.disc(0.13f, 0.02f, 0.06f, dark);
    g.disc(-0.11f, 0.0f, 0.02f, kWhite);
    g.disc(0.15f, 0.0f, 0.02f, kWhite);
    g.poly({{-0.04f, 0.12f}, {0.04f, 0.12f}, {0, 0.17f}}, rgb(240, 120, 140));
    for (int s : {-1, 1}) {
        g.seg(s * 0.14f, 0.16f, s * 0.42f, 0.12f, 0.012f, dark);
        g.seg(s * 0.14f, 0.19f, s * 0.42f, 0.22f, 0.012f, dark);
    }
}
// Faces right: the lamp sits at u = 0.4 and the cabin's slopes are uneven. Only the body and,
// darkened, the cabin take the tint.
void gCar(const Pen& g) {
    RGBA body = g.col;
    g.box(0, 0.04f, 0.84f, 0.26f, 0.08f, body);
    g.poly({{-0.24f, -0.09f}, {-0.14f, -0.28f}, {0.18f, -0.28f}, {0.3f, -0.09f}}, darker(body, 0.15f));
    g.poly({{-0.17f, -0.1f}, {-0.1f, -0.23f}, {0.04f, -0.23f}, {0.04f, -0.1f}}, rgb(180, 225, 255));
    g.poly({{0.08f, -0.1f}, {0.08f, -0.23f}, {0.16f, -0.23f}, {0.23f, -0.1f}}, rgb(180, 225, 255));
    for (float u : {-0.24f, 0.26f}) {
        g.disc(u, 0.2f, 0.12f, rgb(40, 40, 45));
        g.disc(u, 0.2f, 0.05f, rgb(190, 190, 200));
    }
    g.disc(0.4f, 0.0f, 0.03f, rgb(255, 240, 150));
}
void gZombie(const Pen& g) {
    RGBA skin = rgb(150, 200, 120);
    g.c.ellipse(g.p(0, 0.02f), g.k(0.3f), g.k(0.36f), solid(skin));
    g.box(0, -0.3f, 0.56f, 0.14f, 0.06f, g.col);  // hair / hat in the zombie's colour
    g.disc(-0.12f, -0.02f, 0.08f, kWhite);
    g.disc(0.12f, -0.04f, 0.06f, kWhite);
    g.disc(-0.12f, -0.02f, 0.03f, rgb(200, 20, 20));
    g.disc(0.12f, -0.04f, 0.025f, rgb(200, 20, 20));
    g.box(0, 0.2f, 0.3f, 0.08f, 0.03f, rgb(80, 30, 30));
    g.box(-0.05f, 0.17f, 0.05f, 0.05f, 0.0f, kWhite);
    g.box(0.06f, 0.17f, 0.05f, 0.05f, 0.0f, kWhite);
}
void gInfo(const Pen& g) {
    g.disc(0, -0.22f, 0.07f, g.col);
    g.box(0, 0.1f, 0.13f, 0.38f, 0.04f, g.col);
}
void gNote(const Pen& g) {
    g.c.ellipse(g.p(-0.14f, 0.22f), g.k(0.13f), g.k(0.1f), solid(g.col), -20);
    g.c.ellipse(g.p(0.22f, 0.14f), g.k(0.13f), g.k(0.1f), solid(g.col), -20);
    g.seg(-0.03f, 0.2f, -0.03f, -0.3f, 0.05f, g.col);
    g.seg(0.33f, 0.12f, 0.33f, -0.38f, 0.05f, g.col);
    g.poly({{-0.05f, -0.32f}, {0.35f, -0.42f}, {0.35f, -0.3f}, {-0.05f, -0.2f}}, g.col);
}
void gSpeaker(const Pen& g) {
    g.poly({{-0.34f, -0.1f}, {-0.18f, -0.1f}, {0.02f, -0.3f}, {0.02f, 0.3f}, {-0.18f, 0.1f}, {-0.34f, 0.1f}}, g.col);
    g.c.arc(g.p(0.04f, 0), g.k(0.16f), g.k(0.05f), -50, 50, solid(g.col));
    g.c.arc(g.p(0.04f, 0), g.k(0.3f), g.k(0.05f), -50, 50, solid(g.col));
}
void gChest(const Pen& g) {
    RGBA wood = rgb(170, 100, 40), gold = rgb(255, 200, 40);
    g.box(0, 0.12f, 0.76f, 0.44f, 0.04f, wood);
    g.box(0, -0.16f, 0.76f, 0.2f, 0.1f, lighter(wood, 0.15f));
    g.box(0, -0.04f, 0.76f, 0.05f, 0.0f, gold);
    g.box(-0.3f, 0.04f, 0.06f, 0.62f, 0.0f, gold);
    g.box(0.3f, 0.04f, 0.06f, 0.62f, 0.0f, gold);
    g.box(0, 0.02f, 0.12f, 0.14f, 0.02f, gold);
}
// The star supplies eight teeth and the disc of radius 0.28 fills up the body between them. The
// hub is a darker disc, not an opening, so the background does not show through.
void gGear(const Pen& g) {
    g.c.star(g.p(0, 0), g.k(0.4f), g.k(0.3f), 8, solid(g.col), 0);
    g.disc(0, 0, 0.28f, g.col);
    g.disc(0, 0, 0.11f, darker(g.col, 0.4f));
}
void gRing(const Pen& g) { g.c.ring(g.p(0, 0), g.k(0.3f), g.k(0.08f), solid(g.col)); }
// The six satellites sit 0.3 from the centre with radius 0.09, so their inner edge is at 0.21,
// just clear of the core's radius of 0.2.
void gBubbles(const Pen& g) {  // breeding
    g.disc(0, 0, 0.2f, rgb(90, 220, 110));
    for (int i = 0; i < 6; ++i) {
        float a = i * 60.f * kPi / 180;
        g.disc(0.3f * std::cos(a), 0.3f * std::sin(a), 0.09f, rgb(200, 255, 190));
    }
    g.disc(-0.06f, -0.06f, 0.06f, withAlpha(kWhite, 0.8f));
}
void gPotion(const Pen& g) {  // magic bottle
    g.disc(0, 0.1f, 0.26f, rgb(200, 80, 240));
    g.box(0, -0.22f, 0.14f, 0.2f, 0.02f, rgb(220, 200, 255));
    g.box(0, -0.34f, 0.2f, 0.07f, 0.02f, rgb(150, 90, 40));
    g.c.star(g.p(0.06f, 0.12f), g.k(0.1f), g.k(0.04f), 4, solid(kWhite));
    g.disc(-0.1f, 0.0f, 0.05f, withAlpha(kWhite, 0.7f));
}
void gBarrel(const Pen& g) {
    RGBA wood = rgb(170, 110, 55);
    g.c.ellipse(g.p(0, 0), g.k(0.3f), g.k(0.4f), solid(wood));
    for (float v : {-0.24f, 0.24f}) g.box(0, v, 0.56f, 0.06f, 0.0f, rgb(90, 90, 100));
    for (float u : {-0.12f, 0.0f, 0.12f}) g.seg(u, -0.33f, u, 0.33f, 0.015f, darker(wood, 0.3f));
}
void gCrown(const Pen& g) {
    g.poly({{-0.36f, 0.2f}, {-0.36f, -0.2f}, {-0.18f, 0.0f}, {0, -0.3f}, {0.18f, 0.0f}, {0.36f, -0.2f}, {0.36f, 0.2f}}, rgb(255, 200, 30));
    g.disc(0, 0.08f, 0.05f, rgb(230, 40, 60));
}
void gPlus(const Pen& g) {
    g.box(0, 0, 0.5f, 0.14f, 0.04f, g.col);
    g.box(0, 0, 0.14f, 0.5f, 0.04f, g.col);
}
void gGrenade(const Pen& g) {
    RGBA olive = rgb(90, 120, 50);
    g.c.ellipse(g.p(0, 0.08f), g.k(0.26f), g.k(0.32f), solid(olive));
    for (float v : {-0.06f, 0.1f}) g.box(0, v, 0.5f, 0.03f, 0.0f, darker(olive, 0.3f));
    g.box(0, -0.28f, 0.16f, 0.12f, 0.02f, rgb(150, 150, 160));
    g.c.ring(g.p(0.16f, -0.32f), g.k(0.07f), g.k(0.03f), solid(rgb(200, 200, 210)));
}
void gPerson(const Pen& g) {
    g.disc(0, -0.14f, 0.18f, rgb(250, 205, 160));
    g.box(0, -0.3f, 0.38f, 0.1f, 0.05f, g.col);
    g.c.ellipse(g.p(0, 0.3f), g.k(0.32f), g.k(0.18f), solid(g.col));
    g.disc(-0.06f, -0.14f, 0.025f, kInk);
    g.disc(0.06f, -0.14f, 0.025f, kInk);
}
void gAir(const Pen& g) {
    g.c.ring(g.p(0, 0), g.k(0.26f), g.k(0.04f), solid(withAlpha(kWhite, 0.9f)));
    g.disc(-0.1f, -0.1f, 0.06f, withAlpha(kWhite, 0.9f));
    g.disc(0.14f, 0.12f, 0.05f, withAlpha(kWhite, 0.6f));
}

void gBalloon(const Pen& g) {
    g.c.ellipse(g.p(0, -0.08f), g.k(0.27f), g.k(0.32f), solid(g.col));
    g.disc(-0.1f, -0.2f, 0.07f, withAlpha(kWhite, 0.7f));
    g.poly({{0, 0.22f}, {-0.05f, 0.3f}, {0.05f, 0.3f}}, g.col);
    g.seg(0, 0.3f, 0.05f, 0.46f, 0.02f, rgb(90, 90, 90));
}
// The ribbon ends reach v = -0.1, while the disc begins at 0.12 - 0.3 = -0.18. Painting the disc
// later tucks the ends behind it.
void gMedal(const Pen& g) {
    g.poly({{-0.2f, -0.44f}, {-0.05f, -0.44f}, {0.06f, -0.1f}, {-0.08f, -0.1f}}, rgb(220, 50, 50));
    g.poly({{0.2f, -0.44f}, {0.05f, -0.44f}, {-0.06f, -0.1f}, {0.08f, -0.1f}}, rgb(50, 90, 220));
    g.disc(0, 0.12f, 0.3f, darker(g.col, 0.35f));
    g.disc(0, 0.12f, 0.25f, g.col);
}

// Colour-blind marks: plain shapes in the glyph colour on a dark rim, so each reads on every colour
// and none resembles a special's picture.
template <typename Shape>
void mark(const Pen& g, Shape shape) {
    // The same shape is drawn twice, first enlarged by 1.22 in a partly transparent dark colour,
    // then at its own size in the tint. For the circle that is 0.293 against 0.24, which leaves a
    // rim of about 0.053. A shape must therefore multiply its dimensions by the factor it is
    // given, or no rim appears.
    shape(g, 1.22f, rgb(20, 20, 30, 200));
    shape(g, 1.0f, g.col);
}
void gMarkCircle(const Pen& g) {
    mark(g, [](const Pen& p, float k, RGBA c) { p.disc(0, 0, 0.24f * k, c); });
}
void gMarkTriangle(const Pen& g) {
    mark(g, [](const Pen& p, float k, RGBA c) { p.poly({{0, -0.3f * k}, {0.3f * k, 0.22f * k}, {-0.3f * k, 0.22f * k}}, c); });
}
void gMarkSquare(const Pen& g) {
    // The corner radius is left unscaled, so rim and filling are rounded alike; the plus mark does
    // the same.
    mark(g, [](const Pen& p, float k, RGBA c) { p.box(0, 0, 0.42f * k, 0.42f * k, 0.03f, c); });
}
void gMarkRhombus(const Pen& g) {
    mark(g, [](const Pen& p, float k, RGBA c) {
        p.poly({{0, -0.33f * k}, {0.26f * k, 0}, {0, 0.33f * k}, {-0.26f * k, 0}}, c);
    });
}
void gMarkStar(const Pen& g) {
    mark(g, [](const Pen& p, float k, RGBA c) { p.c.star(p.p(0, 0.02f), p.k(0.36f * k), p.k(0.15f * k), 5, solid(c)); });
}
void gMarkPlus(const Pen& g) {
    mark(g, [](const Pen& p, float k, RGBA c) {
        p.box(0, 0, 0.5f * k, 0.16f * k, 0.03f, c);
        p.box(0, 0, 0.16f * k, 0.5f * k, 0.03f, c);
    });
}
// Drawn as a dark outline polygon and a smaller one in the tint. The rim is the difference between
// the two point lists, so both need editing when the shape changes.
void gShield(const Pen& g) {
    g.poly({{0, -0.42f}, {0.34f, -0.28f}, {0.3f, 0.1f}, {0, 0.42f}, {-0.3f, 0.1f}, {-0.34f, -0.28f}}, darker(g.col, 0.4f));
    g.poly({{0, -0.35f}, {0.27f, -0.23f}, {0.24f, 0.08f}, {0, 0.34f}, {-0.24f, 0.08f}, {-0.27f, -0.23f}}, g.col);
    g.seg(0, -0.25f, 0, 0.25f, 0.06f, withAlpha(kWhite, 0.7f));
}

// The only link between a name and its function, so a new glyph needs an entry here to be found by
// hasGlyph, drawGlyph and glyphNames. The map is built on the first call and reused after that,
// and the returned reference stays valid for the rest of the run.
const std::map<std::string, GlyphFn>& table() {
    static const std::map<std::string, GlyphFn> t = {
        {"bomb", gBomb},         {"magnet", gMagnet},   {"lineclear", gLineClear}, {"rainbow", gRainbow},
        {"coin", gCoin},         {"heart", gHeart},     {"cross", gCross},         {"drop", gDrop},
        {"swirl", gSwirl},       {"bottle", gBottle},   {"key", gKey},             {"wrench", gWrench},
        {"fist", gFist},         {"x2", gX2},           {"lock", gLock},           {"star", gStar},
        {"tick", gTick},         {"xmark", gXmark},     {"left", gArrowLeft},      {"right", gArrowRight},
        {"up", gArrowUp},        {"house", gHouse},     {"gift", gGift},           {"cart", gCart},
        {"bag", gBag},           {"wheel", gWheel},     {"trophy", gTrophy},       {"ticket", gTicket},
        {"calendar", gCalendar}, {"headset", gHeadset}, {"clock", gClock},         {"diamond", gDiamond},
        {"lightning", gLightning}, {"flame", gFlame},   {"hand", gHand},           {"cat", gCat},
        {"car", gCar},           {"zombie", gZombie},   {"info", gInfo},           {"note", gNote},
        {"speaker", gSpeaker},   {"chest", gChest},     {"gear", gGear},           {"ring", gRing},
        {"bubbles", gBubbles},   {"potion", gPotion},   {"barrel", gBarrel},       {"crown", gCrown},
        {"plus", gPlus},         {"balloon", gBalloon}, {"shield", gShield}, {"medal", gMedal},         {"grenade", gGrenade}, {"person", gPerson},       {"air", gAir},
        {"markcircle", gMarkCircle}, {"marktriangle", gMarkTriangle}, {"marksquare", gMarkSquare},
        {"markrhombus", gMarkRhombus}, {"markstar", gMarkStar},     {"markplus", gMarkPlus},
    };
    return t;
}

}  // namespace

RGBA rgba0() { return {0, 0, 0, 0}; }

// The empty name and "none" count as valid because drawGlyph accepts both and draws nothing. The
// two conditions have to stay in step, or a name could pass the check and then throw.
bool hasGlyph(const std::string& name) { return name.empty() || name == "none" || table().count(name) > 0; }

void drawGlyph(Canvas& canvas, const std::string& name, float cx, float cy, float size, RGBA colour) {
    if (name.empty() || name == "none") return;
    auto it = table().find(name);
    // Reached only when the caller has not tested the name with hasGlyph. The message holds just
    // the name; a caller that knows the place in its input has to add that.
    if (it == table().end()) throw std::runtime_error("unknown glyph '" + name + "'");
    // The member order of Pen is relied on here: canvas, centre x, centre y, size, tint.
    it->second(Pen{canvas, cx, cy, size, colour});
}

// Names come out in alphabetical order, since std::map keeps its keys sorted. The empty name and
// "none" are not in the map and so not in the list.
std::vector<std::string> glyphNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : table()) out.push_back(k);
    return out;
}

}  // namespace gen
