#pragma once
// A rectangle of a texture that a sprite shows, as a sheet describes it: where it sits in the texture,
// whether it is stored turned 90 degrees clockwise, and how it was trimmed from its original picture.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rectInPixels: origin top-left in the texture, size in the frame's own (unrotated) orientation;
    // a rotated frame occupies rect.height x rect.width pixels of the texture. offset: the trimmed
    // rectangle's centre relative to the original picture's centre (y up). originalSize: the
    // untrimmed picture (the sprite's content size).
    static SpriteFrame* create(Texture2D* texture, Rect rectInPixels, bool rotated, Vec2 offset, Size originalSize);
    // An untrimmed, unrotated frame of the rectangle.
    static SpriteFrame* create(Texture2D* texture, Rect rectInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }

    // Texture coordinates (0..1) of a point of the frame's picture, given in pixels from the top-left
    // of its trimmed rectangle in the frame's own orientation.
    Vec2 texCoord(float x, float y) const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// The same mapping for any texture rectangle (shared with sprites that have no frame object).
Vec2 textureCoordinate(const Texture2D* texture, const Rect& rectInPixels, bool rotated, float x, float y);

}  // namespace eng
