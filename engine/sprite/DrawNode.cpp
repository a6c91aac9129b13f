/*
 * Turns each shape into premultiplied triangles appended to one vertex list, which draw() submits
 * again each frame until clear(). Blend and opacity are applied at draw time, so changing them
 * also affects shapes already added.
 */
#include "engine/sprite/DrawNode.h"

#include "engine/render/DrawPrimitives.h"

namespace eng {

DrawNode* DrawNode::create() { return makeAutoreleased<DrawNode>(); }

void DrawNode::drawDot(Vec2 pos, float radius, Color4F color) { shapes::dot(vertices_, pos, radius, premultiplied(color)); }

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    shapes::segment(vertices_, from, to, radius, premultiplied(color));
}

void DrawNode::drawRect(Vec2 origin, Vec2 dest, Color4F fill) { shapes::rect(vertices_, origin, dest, premultiplied(fill)); }

void DrawNode::drawPolygon(const Vec2* v, int count, Color4F fill, float borderWidth, Color4F border) {
    if (!v || count < 3) return;
    Color4B c = premultiplied(fill);
    if (c.a > 0) shapes::polygon(vertices_, v, count, c);
    // The modulo joins the last corner back to the first. Segments take a radius, so a border of 4
    // passes 2.
    if (borderWidth > 0)
        for (int i = 0; i < count; ++i) shapes::segment(vertices_, v[i], v[(i + 1) % count], borderWidth * 0.5f, premultiplied(border));
}

void DrawNode::clear() { vertices_.clear(); }

void DrawNode::draw(Renderer& renderer, const Affine& m) { drawLocalTriangles(renderer, m, vertices_, blend_, opacity_); }

}  // namespace eng
