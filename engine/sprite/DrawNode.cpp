#include "engine/sprite/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
int circleSegments(float radius) { return std::clamp(static_cast<int>(radius * 1.5f), 12, 64); }
}  // namespace

DrawNode* DrawNode::create() {
    auto* d = new DrawNode();
    d->autorelease();
    return d;
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    for (Vec2 p : {a, b, c}) {
        Vertex v;
        v.pos = p;
        v.color = color;
        vertices_.push_back(v);
    }
}

void DrawNode::drawDot(Vec2 pos, float radius, Color4F color) {
    if (radius <= 0) return;
    Color4B c = premultiplied(color);
    int n = circleSegments(radius);
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        addTriangle(pos, pos + Vec2(std::cos(a0), std::sin(a0)) * radius, pos + Vec2(std::cos(a1), std::sin(a1)) * radius, c);
    }
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    if (radius <= 0) return;
    Vec2 dir = (to - from).normalized();
    if (dir == Vec2()) {
        drawDot(from, radius, color);
        return;
    }
    Vec2 n = Vec2(-dir.y, dir.x) * radius;
    Color4B c = premultiplied(color);
    addTriangle(from + n, from - n, to + n, c);
    addTriangle(to + n, from - n, to - n, c);
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawRect(Vec2 origin, Vec2 dest, Color4F fill) {
    Vec2 p[4] = {origin, {dest.x, origin.y}, dest, {origin.x, dest.y}};
    drawPolygon(p, 4, fill);
}

void DrawNode::drawPolygon(const Vec2* v, int count, Color4F fill, float borderWidth, Color4F border) {
    if (!v || count < 3) return;
    Color4B c = premultiplied(fill);
    if (c.a > 0)
        for (int i = 1; i + 1 < count; ++i) addTriangle(v[0], v[i], v[i + 1], c);
    if (borderWidth > 0)
        for (int i = 0; i < count; ++i) drawSegment(v[i], v[(i + 1) % count], borderWidth * 0.5f, border);
}

void DrawNode::clear() { vertices_.clear(); }

void DrawNode::draw(Renderer& renderer, const Affine& m) {
    if (vertices_.empty()) return;
    // Sent in pieces so each call stays within 16-bit indices.
    constexpr std::size_t kChunk = 3 * 10000;
    std::vector<Vertex> world;
    std::vector<uint16_t> idx;
    for (std::size_t start = 0; start < vertices_.size(); start += kChunk) {
        std::size_t n = std::min(kChunk, vertices_.size() - start);
        world.assign(vertices_.begin() + static_cast<std::ptrdiff_t>(start),
                     vertices_.begin() + static_cast<std::ptrdiff_t>(start + n));
        uint8_t o = opacity_;
        for (auto& w : world) {
            w.pos = m.apply(w.pos);
            if (o != 255) {
                w.color = {static_cast<uint8_t>(w.color.r * o / 255), static_cast<uint8_t>(w.color.g * o / 255),
                           static_cast<uint8_t>(w.color.b * o / 255), static_cast<uint8_t>(w.color.a * o / 255)};
            }
        }
        idx.resize(n);
        for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<uint16_t>(i);
        renderer.drawTriangles(nullptr, world.data(), n, idx.data(), n, blend_);
    }
}

}  // namespace eng
