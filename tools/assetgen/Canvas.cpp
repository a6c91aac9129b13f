/*
 * Draws shapes by turning a signed distance at each pixel centre into edge coverage. The shape
 * methods work out a bounding box and a distance function, or break the shape into simpler ones,
 * and end up in fillSdf, which samples the paint and hands colour and coverage to blendPixel.
 * Colours arrive with straight alpha and are stored premultiplied, so later calls composite over
 * earlier ones and drawing order matters. The byte conversions at the end move between this float
 * store and 8-bit images.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace gen {

namespace {
constexpr float kPi = 3.14159265f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Projects the point onto the segment and clamps t to its ends, so points past an end measure to
// that endpoint; this gives line() its round caps. A zero-length segment keeps t at 0 instead of
// dividing by zero, and so draws as a dot.
float segmentDistance(float px, float py, Vec a, Vec b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0;
    float ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

RGBA rgb(int r, int g, int b, int a) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

RGBA parseColour(const std::string& text) {
    static const std::map<std::string, RGBA> palette = {
        {"yellow", rgb(255, 206, 30)},  {"purple", rgb(160, 70, 220)}, {"blue", rgb(40, 130, 240)},
        {"red", rgb(230, 45, 45)},      {"green", rgb(60, 190, 60)},   {"white", rgb(240, 240, 245)},
        {"black", rgb(20, 20, 24)},     {"grey", rgb(128, 128, 136)},  {"gray", rgb(128, 128, 136)},
        {"orange", rgb(255, 140, 20)},  {"brown", rgb(140, 90, 45)},   {"pink", rgb(255, 120, 180)},
        {"cyan", rgb(40, 210, 230)},    {"gold", rgb(255, 196, 40)},   {"stone", rgb(130, 125, 118)},
        {"wood", rgb(176, 118, 60)},    {"dark", rgb(40, 44, 60)},     {"none", rgb(0, 0, 0, 0)},
        {"sky", rgb(120, 190, 250)},    {"grass", rgb(90, 170, 60)},   {"navy", rgb(30, 50, 110)},
    };
    if (!text.empty() && text[0] == '#') {
        // Reads two hex digits starting at i: "#ff8000" gives hex(1) = 255, hex(3) = 128 and
        // hex(5) = 0. std::stoi throws its own std::invalid_argument when a pair holds no digit to
        // convert.
        auto hex = [&](size_t i) { return std::stoi(text.substr(i, 2), nullptr, 16); };
        if (text.size() == 7) return rgb(hex(1), hex(3), hex(5));
        if (text.size() == 9) return rgb(hex(1), hex(3), hex(5), hex(7));
        throw std::runtime_error("bad colour '" + text + "'");
    }
    auto it = palette.find(text);
    if (it == palette.end()) throw std::runtime_error("unknown colour '" + text + "'");
    return it->second;
}

// t is not clamped here; the gradients clamp it before calling.
RGBA mix(RGBA a, RGBA b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white target carries c.a, so blending towards it leaves the alpha unchanged; darker() does
// the same with black.
RGBA lighter(RGBA c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
RGBA darker(RGBA c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
RGBA withAlpha(RGBA c, float a) { return {c.r, c.g, c.b, a}; }

Paint solid(RGBA c) {
    return [c](float, float) { return c; };
}
Paint linearGradient(Vec from, RGBA c0, Vec to, RGBA c1) {
    float dx = to.x - from.x, dy = to.y - from.y;
    // The floor avoids a division by zero when both ends coincide; the projection is then 0 and
    // the paint is c0 throughout.
    float len2 = std::max(1e-6f, dx * dx + dy * dy);
    // Projects the pixel onto the from-to axis: 0 at from, 0.5 halfway, 1 at to. Clamping extends
    // the end colours beyond both points.
    return [=](float x, float y) { return mix(c0, c1, clamp01(((x - from.x) * dx + (y - from.y) * dy) / len2)); };
}
Paint radialGradient(Vec c, float radius, RGBA inner, RGBA outer) {
    return [=](float x, float y) {
        float d = std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y));
        return mix(inner, outer, clamp01(d / std::max(radius, 1e-3f)));
    };
}

// Negative sizes become 0. The buffer size is computed from w_ and h_, so both must stay declared
// before data_. Pixels start fully transparent.
Canvas::Canvas(int w, int h) : w_(std::max(0, w)), h_(std::max(0, h)), data_(static_cast<size_t>(w_) * h_ * 4, 0.f) {}

void Canvas::blendPixel(int x, int y, RGBA s, float cov) {
    // Clipping here lets mask() pass positions that fall off the canvas.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = clamp01(s.a * cov);
    if (a <= 0) return;
    float* d = px(x, y);
    // Source-over: the straight source is multiplied by its alpha here, while the destination
    // already is. White at alpha 0.5 over opaque black gives 0.5 in each colour channel and 0.5 +
    // 1 * 0.5 = 1 in alpha.
    d[0] = s.r * a + d[0] * (1 - a);
    d[1] = s.g * a + d[1] * (1 - a);
    d[2] = s.b * a + d[2] * (1 - a);
    d[3] = a + d[3] * (1 - a);
}

void Canvas::fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                     const Paint& paint) {
    // The box grows by a pixel on each side so the soft edge just outside the shape is visited
    // too, then is clipped to the canvas. A box entirely off the canvas leaves an empty range.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1))), iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
    int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1 + 1))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1 + 1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            // Coverage falls across one pixel: 1 at distance -0.5 or deeper, 0.5 right on the
            // edge, 0 from +0.5 outwards.
            float cov = clamp01(0.5f - sdf(cx, cy));
            if (cov > 0) blendPixel(x, y, paint(cx, cy), cov);
        }
}

void Canvas::fill(const Paint& paint) {
    // A constant distance of -10 saturates the coverage everywhere. The paint is still blended, so
    // a translucent one keeps what lies beneath.
    fillSdf(0, 0, static_cast<float>(w_), static_cast<float>(h_), [](float, float) { return -10.f; }, paint);
}

void Canvas::circle(Vec c, float r, const Paint& paint) {
    fillSdf(c.x - r, c.y - r, c.x + r, c.y + r,
            [=](float x, float y) { return std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) - r; }, paint);
}

void Canvas::ellipse(Vec c, float rx, float ry, const Paint& paint, float angleDeg) {
    float ca = std::cos(angleDeg * kPi / 180), sa = std::sin(angleDeg * kPi / 180);
    // A square box of the larger radius holds the ellipse at any angle.
    float m = std::max(rx, ry);
    fillSdf(c.x - m, c.y - m, c.x + m, c.y + m,
            [=](float x, float y) {
                float dx = x - c.x, dy = y - c.y;
                // Turns the offset back by the angle, into the ellipse's own axes.
                float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
                // k is 1 on the outline, and scaling k - 1 by the shorter radius approximates
                // pixels. It is exact along the short axis and smaller than the true distance
                // along the long one: with radii 20 and 10, one pixel past the long end gives 0.05
                // * 10 = 0.5.
                float k = std::sqrt((u * u) / (rx * rx) + (v * v) / (ry * ry));
                return (k - 1) * std::min(rx, ry);
            },
            paint);
}

void Canvas::ring(Vec c, float r, float t, const Paint& paint) {
    float o = r + t / 2;
    fillSdf(c.x - o, c.y - o, c.x + o, c.y + o,
            [=](float x, float y) {
                // Distance to the circle of radius r, less half the thickness: r = 10 and t = 4
                // cover radii 8 to 12.
                return std::fabs(std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) - r) - t / 2;
            },
            paint);
}

void Canvas::roundRect(float x, float y, float w, float h, float rad, const Paint& paint) {
    // Capping the radius at half the shorter side keeps hx and hy from going negative; at the cap
    // the short sides become half circles.
    rad = std::min(rad, std::min(w, h) / 2);
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - rad, hy = h / 2 - rad;
    fillSdf(x, y, x + w, y + h,
            [=](float px_, float py_) {
                // Measures against an inner rectangle shrunk by rad; subtracting rad afterwards
                // grows it back with round corners. The square root handles points outside that
                // rectangle, the min term those inside. For a 20x10 box with radius 2 the centre
                // gives max(-8, -3) - 2 = -5, the distance to the nearest side.
                float qx = std::fabs(px_ - cx) - hx, qy = std::fabs(py_ - cy) - hy;
                float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - rad;
            },
            paint);
}

void Canvas::line(Vec a, Vec b, float t, const Paint& paint) {
    float r = t / 2;
    fillSdf(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
            [=](float x, float y) { return segmentDistance(x, y, a, b) - r; }, paint);
}

void Canvas::polygon(const std::vector<Vec>& p, const Paint& paint) {
    if (p.size() < 3) return;
    float x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
    for (auto& v : p) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    // Capturing p by reference is enough because fillSdf finishes before polygon returns.
    fillSdf(x0, y0, x1, y1,
            [&p](float x, float y) {
                float d = 1e9f;
                bool inside = false;
                // j trails i and starts at the last point, so the closing edge is included.
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                    d = std::min(d, segmentDistance(x, y, p[j], p[i]));
                    // Even-odd test: each edge crossed to the right of the point flips inside.
                    // Comparing with > on both ends counts a shared vertex once and skips
                    // horizontal edges, which would otherwise divide by zero.
                    if (((p[i].y > y) != (p[j].y > y)) &&
                        (x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x))
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            paint);
}

void Canvas::star(Vec c, float ro, float ri, int n, const Paint& paint, float angleDeg) {
    std::vector<Vec> pts;
    // Outer and inner points alternate every 180 / n degrees. Five points from -90 start straight
    // up, then go to an inner point at -54 and an outer one at -18.
    for (int i = 0; i < n * 2; ++i) {
        float a = (angleDeg + 180.f * i / n) * kPi / 180;
        float r = (i % 2) ? ri : ro;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    polygon(pts, paint);
}

void Canvas::arc(Vec c, float r, float t, float a0, float a1, const Paint& paint) {
    // One straight piece per 6 degrees, but at least 4: a 90 degree arc takes 15. Neighbouring
    // pieces overlap at their round caps, which closes the joints.
    const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 6));
    for (int i = 0; i < steps; ++i) {
        float u0 = (a0 + (a1 - a0) * i / steps) * kPi / 180, u1 = (a0 + (a1 - a0) * (i + 1) / steps) * kPi / 180;
        line({c.x + r * std::cos(u0), c.y + r * std::sin(u0)}, {c.x + r * std::cos(u1), c.y + r * std::sin(u1)}, t,
             paint);
    }
}

void Canvas::ball(Vec c, float r, RGBA col) {
    // Bright colours keep their hue at the rim (a dark rim turns yellow into olive).
    float luma = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b;
    RGBA rim = darker(col, luma > 0.6f ? 0.22f : 0.38f);
    // The full-size dark disc must come first; the body drawn over it is 1.5 pixels smaller and
    // leaves the outline showing.
    circle(c, r, solid(withAlpha(darker(col, luma > 0.6f ? 0.42f : 0.55f), 1)));  // outline
    Vec hl{c.x - r * 0.35f, c.y - r * 0.4f};
    // The gradient starts at the upper-left highlight and is wide enough to near the rim colour on
    // the far side: for r = 30 the farthest body point is about 44.4 away, against a gradient
    // radius of 45.
    circle(c, r - 1.5f, radialGradient(hl, r * 1.5f, lighter(col, 0.55f), rim));
    // soft rim light at the bottom right
    ring({c.x + r * 0.1f, c.y + r * 0.12f}, r * 0.72f, r * 0.12f, solid(withAlpha(lighter(col, 0.25f), 0.18f)));
    ellipse({c.x - r * 0.33f, c.y - r * 0.42f}, r * 0.32f, r * 0.2f, solid(withAlpha({1, 1, 1, 1}, 0.75f)), -30);
    circle({c.x + r * 0.42f, c.y + r * 0.38f}, r * 0.08f, solid(withAlpha({1, 1, 1, 1}, 0.5f)));
}

void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            const float* s = src.px(x, y);
            float* d = px(tx, ty);
            float a = s[3] * opacity;
            // The source is already premultiplied, so its colour is scaled by opacity alone and
            // not by its alpha again.
            for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

void Canvas::mask(const std::vector<float>& cov, int mw, int mh, int dx, int dy, RGBA colour) {
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            // cov holds mw * mh values, row by row without padding.
            float c = cov[static_cast<size_t>(y) * mw + x];
            if (c > 0) blendPixel(x + dx, y + dy, colour, c);
        }
}

Canvas Canvas::scaled(int nw, int nh) const {
    Canvas out(nw, nh);
    if (empty() || nw <= 0 || nh <= 0) return out;
    float sx = static_cast<float>(w_) / nw, sy = static_cast<float>(h_) / nh;
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // average the source footprint (at least one bilinear tap)
            float fx0 = x * sx, fy0 = y * sy, fx1 = fx0 + sx, fy1 = fy0 + sy;
            float acc[4] = {0, 0, 0, 0};
            float wsum = 0;
            // Every source pixel the footprint touches counts equally: scaling 100 to 40 columns,
            // output column 1 spans 2.5 to 5 and averages columns 2, 3 and 4. The lower bound of
            // one sample keeps wsum above zero.
            for (int yy = static_cast<int>(fy0); yy < std::max(static_cast<int>(std::ceil(fy1)), static_cast<int>(fy0) + 1); ++yy)
                for (int xx = static_cast<int>(fx0); xx < std::max(static_cast<int>(std::ceil(fx1)), static_cast<int>(fx0) + 1); ++xx) {
                    // Holds the sample inside the source if float rounding carries the footprint
                    // past the last row or column.
                    int cx = std::min(xx, w_ - 1), cy = std::min(yy, h_ - 1);
                    const float* s = px(cx, cy);
                    // Averaging premultiplied values keeps transparent pixels from tinting the
                    // edges.
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                    wsum += 1;
                }
            float* d = out.px(x, y);
            for (int k = 0; k < 4; ++k) d[k] = acc[k] / wsum;
        }
    return out;
}

Canvas Canvas::rotatedCW() const {
    Canvas out(h_, w_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float* s = px(x, y);
            // The top row becomes the rightmost column: with height 3, pixel (0, 0) lands at (2,
            // 0).
            float* d = out.px(h_ - 1 - y, x);
            for (int k = 0; k < 4; ++k) d[k] = s[k];
        }
    return out;
}

Canvas Canvas::sub(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            int sx = x + xx, sy = y + yy;
            // Parts of the rectangle outside the source stay transparent, so the result keeps the
            // requested size.
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            const float* s = px(sx, sy);
            float* d = out.px(xx, yy);
            for (int k = 0; k < 4; ++k) d[k] = s[k];
        }
    return out;
}

std::vector<uint8_t> Canvas::straightBytes() const {
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
    for (size_t i = 0; i < out.size() / 4; ++i) {
        const float* s = &data_[i * 4];
        float a = clamp01(s[3]);
        // Divides the alpha back out: 0.25 at alpha 0.5 becomes 0.5 and rounds to 128. Zero alpha
        // writes black instead of dividing by zero.
        for (int k = 0; k < 3; ++k)
            out[i * 4 + k] = static_cast<uint8_t>(std::lround(a > 0 ? clamp01(s[k] / a) * 255 : 0));
        out[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    return out;
}

std::vector<uint8_t> Canvas::premultipliedBytes() const {
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(std::lround(clamp01(data_[i]) * 255));
    return out;
}

Canvas Canvas::fromStraightBytes(const uint8_t* rgba, int w, int h) {
    Canvas c(w, h);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        float a = rgba[i * 4 + 3] / 255.f;
        // Premultiplies on the way in, so the colour of a fully transparent pixel is lost. The
        // buffer must hold w * h * 4 bytes.
        for (int k = 0; k < 3; ++k) c.data_[i * 4 + k] = rgba[i * 4 + k] / 255.f * a;
        c.data_[i * 4 + 3] = a;
    }
    return c;
}

}  // namespace gen
