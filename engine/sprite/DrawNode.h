#pragma once
// Filled primitives kept in the node's own space and drawn every frame until cleared: dots,
// segments with round ends, rectangles and convex polygons. Colours are straight (not premultiplied).
// For shapes drawn afresh in a node's own draw step, see engine/render/DrawPrimitives.h.
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawDot(Vec2 pos, float radius, Color4F color);
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    // Axis-aligned rectangle between two corners.
    void drawRect(Vec2 origin, Vec2 destination, Color4F fill);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F fill) { drawRect(origin, destination, fill); }
    // Convex polygon, optionally with a border of the given width.
    void drawPolygon(const Vec2* vertices, int count, Color4F fill, float borderWidth = 0, Color4F border = {});
    void clear();
    bool isEmpty() const { return vertices_.empty(); }

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    std::vector<Vertex> vertices_;  // local space, premultiplied colours, three per triangle
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
