/*
 * Builds filled shapes as plain triangle lists and sends them to the renderer. The functions in
 * shapes append local-space vertices to a list that the caller may keep; drawLocalTriangles()
 * copies them piece by piece, applies transform and opacity to the copy and submits it. The
 * drawSolid functions and drawSegment() do both in one go, premultiplying the straight colour once
 * on the way in, because the shapes store the colour as given.
 */
#include "engine/render/DrawPrimitives.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Grows with the radius in local units, before any transform: up to 8 gives 12 segments, 20 gives
// 30, and from about 43 on it stays at 64.
int circleSegments(float radius) { return std::clamp(static_cast<int>(radius * 1.5f), 12, 64); }

void triangle(std::vector<Vertex>& out, Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    for (Vec2 p : {a, b, c}) {
        Vertex v;
        v.pos = p;
        v.color = color;
        out.push_back(v);
    }
}

// x * o / 255 to the nearest integer: 200 at opacity 128 is (25600 + 127) / 255 = 100. An opacity
// of 255 returns x unchanged.
uint8_t scale(uint8_t x, uint8_t o) { return static_cast<uint8_t>((x * o + 127) / 255); }
}  // namespace

namespace shapes {

void dot(std::vector<Vertex>& out, Vec2 c, float radius, Color4B color) {
    if (radius <= 0) return;
    int n = circleSegments(radius);
    for (int i = 0; i < n; ++i) {
        // a1 is computed just as the next wedge's a0, so neighbours share the same edge point and
        // leave no crack.
        float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        triangle(out, c, c + Vec2(std::cos(a0), std::sin(a0)) * radius, c + Vec2(std::cos(a1), std::sin(a1)) * radius,
                 color);
    }
}

void segment(std::vector<Vertex>& out, Vec2 from, Vec2 to, float radius, Color4B color) {
    if (radius <= 0) return;
    Vec2 dir = (to - from).normalized();
    if (dir != Vec2()) {
        // Half the width, at right angles to the line: from (0,0) to (10,0) with radius 2, n is
        // (0,2) and the band spans y from -2 to 2.
        Vec2 n = Vec2(-dir.y, dir.x) * radius;
        triangle(out, from + n, from - n, to + n, color);
        triangle(out, to + n, from - n, to - n, color);
    }
    dot(out, from, radius, color);
    // With no direction there is no band, and the one dot above is the whole shape.
    if (dir != Vec2()) dot(out, to, radius, color);
}

void polygon(std::vector<Vertex>& out, const Vec2* p, int count, Color4B color) {
    if (!p || count < 3) return;
    // Five points give (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < count; ++i) triangle(out, p[0], p[i], p[i + 1], color);
}

void rect(std::vector<Vertex>& out, Vec2 o, Vec2 d, Color4B color) {
    // o and d are opposite corners, not origin and size. The order goes round the outline, as the
    // fan needs.
    Vec2 p[4] = {o, {d.x, o.y}, d, {o.x, d.y}};
    polygon(out, p, 4, color);
}

}  // namespace shapes

void drawLocalTriangles(Renderer& renderer, const Affine& m, const std::vector<Vertex>& local, BlendFunc blend,
                        uint8_t opacity) {
    // In pieces, so each call stays within 16-bit indices.
    constexpr std::size_t kChunk = 3 * 10000;
    std::vector<Vertex> world;
    std::vector<uint16_t> idx;
    for (std::size_t start = 0; start < local.size(); start += kChunk) {
        // Rounded down to whole triangles: 30004 vertices go out as 30000 and 3, and the last one
        // is dropped.
        std::size_t n = std::min(kChunk, local.size() - start) / 3 * 3;
        if (n == 0) break;
        world.assign(local.begin() + static_cast<std::ptrdiff_t>(start),
                     local.begin() + static_cast<std::ptrdiff_t>(start + n));
        for (auto& w : world) {
            w.pos = m.apply(w.pos);
            // The colours are premultiplied, so opacity scales all four channels, not alpha alone.
            if (opacity != 255)
                w.color = {scale(w.color.r, opacity), scale(w.color.g, opacity), scale(w.color.b, opacity),
                           scale(w.color.a, opacity)};
        }
        idx.resize(n);
        for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<uint16_t>(i);
        renderer.drawTriangles(nullptr, world.data(), n, idx.data(), n, blend);
    }
}

void drawSolidRect(Renderer& r, const Affine& m, Vec2 origin, Vec2 dest, Color4F color) {
    std::vector<Vertex> v;
    shapes::rect(v, origin, dest, premultiplied(color));
    drawLocalTriangles(r, m, v);
}

void drawSolidCircle(Renderer& r, const Affine& m, Vec2 centre, float radius, Color4F color) {
    std::vector<Vertex> v;
    shapes::dot(v, centre, radius, premultiplied(color));
    drawLocalTriangles(r, m, v);
}

void drawSegment(Renderer& r, const Affine& m, Vec2 from, Vec2 to, float radius, Color4F color) {
    std::vector<Vertex> v;
    shapes::segment(v, from, to, radius, premultiplied(color));
    drawLocalTriangles(r, m, v);
}

void drawSolidPoly(Renderer& r, const Affine& m, const Vec2* points, int count, Color4F color) {
    std::vector<Vertex> v;
    shapes::polygon(v, points, count, premultiplied(color));
    drawLocalTriangles(r, m, v);
}

}  // namespace eng
