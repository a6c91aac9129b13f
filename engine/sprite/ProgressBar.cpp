#include "engine/sprite/ProgressBar.h"

#include <algorithm>

namespace eng {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* b = makeAutoreleased<ProgressBar>();
    b->anchor_ = {0.5f, 0.5f};
    b->setSprite(sprite);
    return b;
}

void ProgressBar::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressBar::setPercentage(float p) { percentage_ = std::clamp(p, 0.f, 100.f); }

bool ProgressBar::croppedQuad(LocalQuad& out) const {
    if (!sprite_ || percentage_ <= 0) return false;
    LocalQuad q = sprite_->localQuad();
    float f = percentage_ / 100.f;
    bool horizontal = type_ == Type::Horizontal;
    float extent = horizontal ? contentSize_.width : contentSize_.height;
    // The visible band along the axis, in content coordinates.
    float lo = reverse_ ? extent * (1 - f) : 0, hi = reverse_ ? extent : extent * f;
    // The sprite's quad is axis-aligned in its space, its low corners first (flips live in the
    // texture coordinates), so the crop interpolates between the low and the high edge.
    int lowSide[2] = {0, horizontal ? 2 : 1}, highSide[2] = {horizontal ? 1 : 2, 3};
    auto axis = [&](Vec2 p) { return horizontal ? p.x : p.y; };
    float qlo = axis(q.pos[0]), qhi = axis(q.pos[3]);
    float from = std::max(lo, qlo), to = std::min(hi, qhi);
    if (to <= from || qhi <= qlo) return false;
    float t0 = (from - qlo) / (qhi - qlo), t1 = (to - qlo) / (qhi - qlo);
    out = q;
    for (int k = 0; k < 2; ++k) {
        int lo_i = lowSide[k], hi_i = highSide[k];
        out.pos[lo_i] = lerp(q.pos[lo_i], q.pos[hi_i], t0);
        out.pos[hi_i] = lerp(q.pos[lo_i], q.pos[hi_i], t1);
        out.uv[lo_i] = lerp(q.uv[lo_i], q.uv[hi_i], t0);
        out.uv[hi_i] = lerp(q.uv[lo_i], q.uv[hi_i], t1);
    }
    return true;
}

void ProgressBar::draw(Renderer& renderer, const Affine& m) {
    LocalQuad q;
    if (!croppedQuad(q)) return;
    Color4B c = premultiplied(sprite_->getColor(), static_cast<uint8_t>(sprite_->getOpacity() * opacity_ / 255));
    drawLocalQuad(renderer, m, sprite_->getTexture(), q, c, sprite_->getBlendFunc());
}

}  // namespace eng
