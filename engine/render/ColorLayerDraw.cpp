#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"

namespace eng {

void ColorLayer::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    // Vertex colours are premultiplied. The layer's default (source alpha, one minus source alpha) on a
    // straight colour gives the same picture as (one, one minus source alpha) on the premultiplied one,
    // so the default joins the batches of sprites; other pairs are used as they stand.
    bool normal = blend_ == BlendFunc::alphaNonPremultiplied();
    if (normal && opacity_ == 0) return;  // invisible: a swallowing veil costs no draw call
    BlendFunc blend = normal ? BlendFunc::alphaPremultiplied() : blend_;
    Color4B color = premultiplied(color_, opacity_);
    const Vec2 corners[4] = {{0, 0}, {contentSize_.width, 0}, {0, contentSize_.height},
                             {contentSize_.width, contentSize_.height}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].pos = nodeToWorld.apply(corners[i]);
        v[i].color = color;
    }
    renderer.drawQuad(nullptr, v, blend);
}

}  // namespace eng
