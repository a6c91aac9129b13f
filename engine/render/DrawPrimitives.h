#pragma once
// Filled shapes for custom draw steps: a node's draw() can call these with its nodeToWorld transform
// (an HP bar drawn each frame), and DrawNode keeps the same triangles for later frames. Colours are
// straight (not premultiplied); the shapes go out as solid-colour triangles.
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

namespace shapes {
// Append triangles (three vertices each, local space, premultiplied colour) to `out`.
void dot(std::vector<Vertex>& out, Vec2 centre, float radius, Color4B color);
void segment(std::vector<Vertex>& out, Vec2 from, Vec2 to, float radius, Color4B color);
// Convex polygon as a fan.
void polygon(std::vector<Vertex>& out, const Vec2* points, int count, Color4B color);
void rect(std::vector<Vertex>& out, Vec2 origin, Vec2 destination, Color4B color);
}  // namespace shapes

// Sends local-space triangles through the transform, scaled by an extra opacity.
void drawLocalTriangles(Renderer& renderer, const Affine& nodeToWorld, const std::vector<Vertex>& local,
                        BlendFunc blend = BlendFunc::alphaPremultiplied(), uint8_t opacity = 255);

void drawSolidRect(Renderer& renderer, const Affine& nodeToWorld, Vec2 origin, Vec2 destination, Color4F color);
void drawSolidCircle(Renderer& renderer, const Affine& nodeToWorld, Vec2 centre, float radius, Color4F color);
void drawSegment(Renderer& renderer, const Affine& nodeToWorld, Vec2 from, Vec2 to, float radius, Color4F color);
void drawSolidPoly(Renderer& renderer, const Affine& nodeToWorld, const Vec2* points, int count, Color4F color);

}  // namespace eng
