#include "engine/sprite/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rect) { return create(texture, rect, false, {}, rect.size); }

Vec2 SpriteFrame::texCoord(float x, float y) const { return textureCoordinate(texture_.get(), rect_, rotated_, x, y); }

Vec2 textureCoordinate(const Texture2D* texture, const Rect& r, bool rotated, float x, float y) {
    float tw = texture && texture->getPixelsWide() > 0 ? static_cast<float>(texture->getPixelsWide()) : 1.f;
    float th = texture && texture->getPixelsHigh() > 0 ? static_cast<float>(texture->getPixelsHigh()) : 1.f;
    // Stored turned 90 degrees clockwise: the picture's left column is the region's top row, and its
    // top-left corner sits at the region's top-right.
    float px = rotated ? r.origin.x + (r.size.height - y) : r.origin.x + x;
    float py = rotated ? r.origin.y + x : r.origin.y + y;
    return {px / tw, py / th};
}

}  // namespace eng
