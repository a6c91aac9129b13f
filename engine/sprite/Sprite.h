#pragma once
// A textured rectangle: a whole picture, a rectangle of it, or a sprite-sheet frame. Colour and
// opacity tint it; flips mirror the picture inside the node (the node's transform is unchanged).
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

// A quad in the node's own space: corners bottom-left, bottom-right, top-left, top-right, with texture
// coordinates. Shared by sprites, progress bars and glyphs.
struct LocalQuad {
    Vec2 pos[4];
    Vec2 uv[4];
};

class Sprite : public Node {
public:
    // An empty sprite: no texture, no size. Given a content size it draws a solid rectangle of its colour.
    static Sprite* create();
    // A .png or .pvr.ccz picture. A missing file gives a sprite showing the placeholder checker and one
    // log line (so a missing picture is visible, never a crash); null only for an empty name.
    static Sprite* create(const std::string& file);
    // A rectangle of the picture (pixels, origin top-left).
    static Sprite* create(const std::string& file, const Rect& rect);
    // Null when no frame has the name (callers test for it and load the sheet).
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    // False (sprite unchanged) when no frame has the name.
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithFile(const std::string& file);

    // Shows the frame: texture, rectangle, rotation, trim offset; the content size becomes the frame's
    // original size.
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // By name; a missing name logs and leaves the sprite as it was.
    void setSpriteFrame(const std::string& name);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The displayed frame as a new frame object (texture, rectangle, rotation, offset, original size).
    SpriteFrame* getDisplayFrame() const;

    // Shows a rectangle of the texture (pixels, origin top-left, unrotated); content size = its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // The quad this sprite draws, in its own space (trim offset and flips applied).
    LocalQuad localQuad() const;
    // Vertex colour: the node's colour and opacity, premultiplied.
    Color4B vertexColor() const { return premultiplied(color_, opacity_); }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;  // trim offset of the displayed frame (y up, from the centre)
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

// Sends a quad (in a node's space) to the renderer with one colour.
void drawLocalQuad(Renderer& renderer, const Affine& nodeToWorld, Texture2D* texture, const LocalQuad& q,
                   Color4B color, BlendFunc blend);

}  // namespace eng
