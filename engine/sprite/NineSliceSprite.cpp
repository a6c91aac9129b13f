/*
 * Draws a picture as a grid of up to nine quads so that it can fill a content size other than its
 * own. The factories all end in createWithSpriteFrame, which refuses a null frame, and
 * initWithSpriteFrame then keeps the frame and takes its rectangle's size as the first content
 * size. On each draw getCapInsets turns the stored insets into a usable centre, and draw cuts
 * picture and node along matching lines.
 */
#include "engine/sprite/NineSliceSprite.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

NineSliceSprite* NineSliceSprite::create(const std::string& file, Rect capInsets) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    // Falling back to the placeholder keeps t usable for the size reads that follow.
    if (!t) t = TextureCache::getInstance()->getPlaceholder();
    Rect whole(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
    return createWithSpriteFrame(SpriteFrame::create(t, whole), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, Rect capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, Rect capInsets) {
    if (!frame) return nullptr;
    return autoreleaseInitialized(new NineSliceSprite(),
                                  [&](NineSliceSprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, Rect capInsets) {
    anchor_ = {0.5f, 0.5f};
    frame_ = frame;
    capInsets_ = capInsets;
    setContentSize(frame ? frame->getRect().size : Size());
    return frame != nullptr;
}

Rect NineSliceSprite::getCapInsets() const {
    if (!frame_) return {};
    Size s = frame_->getRect().size;
    // One non-positive side is enough to choose thirds on both axes: a 30x60 picture gets {10, 20,
    // 10, 20}.
    if (capInsets_.size.width <= 0 || capInsets_.size.height <= 0) return {s.width / 3, s.height / 3, s.width / 3, s.height / 3};
    // Keep the centre inside the picture.
    float x = std::clamp(capInsets_.origin.x, 0.f, s.width), y = std::clamp(capInsets_.origin.y, 0.f, s.height);
    // Cutting the size at the picture's edge keeps the right and bottom caps from going negative.
    // With a width of 30, x = 20 and an inset width of 15, the centre becomes 10 wide and the
    // right cap 0.
    return {x, y, std::min(capInsets_.size.width, s.width - x), std::min(capInsets_.size.height, s.height - y)};
}

void NineSliceSprite::draw(Renderer& renderer, const Affine& m) {
    if (!frame_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Size pic = frame_->getRect().size;
    Rect c = getCapInsets();
    float left = c.getMinX(), right = pic.width - c.getMaxX();
    float top = c.getMinY(), bottom = pic.height - c.getMaxY();
    float W = contentSize_.width, H = contentSize_.height;
    // Narrower than both caps: shrink the caps in proportion, no centre.
    float sx = left + right > W ? W / (left + right) : 1.f;
    // Division happens when the caps exceed H, which is already known to be positive, so the
    // divisor can't be zero.
    float sy = top + bottom > H ? H / (top + bottom) : 1.f;
    // With caps of 10 and W = 100 the cuts fall at 0, 10, 90, 100; with W = 10, sx is 0.5 and they
    // fall at 0, 5, 5, 10.
    float nodeX[4] = {0, left * sx, W - right * sx, W};
    float picX[4] = {0, c.getMinX(), c.getMaxX(), pic.width};
    float nodeY[4] = {0, bottom * sy, H - top * sy, H};      // from the bottom
    // Runs from high to low so that index 0 is the bottom edge here as in nodeY; both arrays must
    // keep the same row order.
    float picY[4] = {pic.height, c.getMaxY(), c.getMinY(), 0};  // the picture's rows from its top
    Color4B color = premultiplied(color_, opacity_);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Skips empty cells, such as the centre column once the caps have been shrunk, or a
            // cap of zero width.
            if (nodeX[col + 1] <= nodeX[col] || nodeY[row + 1] <= nodeY[row]) continue;
            LocalQuad q;
            q.pos[0] = {nodeX[col], nodeY[row]};
            q.pos[1] = {nodeX[col + 1], nodeY[row]};
            q.pos[2] = {nodeX[col], nodeY[row + 1]};
            q.pos[3] = {nodeX[col + 1], nodeY[row + 1]};
            q.uv[0] = frame_->texCoord(picX[col], picY[row]);
            q.uv[1] = frame_->texCoord(picX[col + 1], picY[row]);
            q.uv[2] = frame_->texCoord(picX[col], picY[row + 1]);
            q.uv[3] = frame_->texCoord(picX[col + 1], picY[row + 1]);
            drawLocalQuad(renderer, m, frame_->getTexture(), q, color, blend_);
        }
}

}  // namespace eng
