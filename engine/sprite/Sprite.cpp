/*
 * Shows a texture rectangle, or a plain coloured one when there is no texture, as a single quad.
 * The factories and init methods lead to setTextureRect, which records the rectangle and rotation
 * and sets the content size to the untrimmed size. At draw time localQuad combines that state with
 * the trim offset and flips into corners and texture coordinates, and drawLocalQuad transforms
 * them and passes them to the renderer. Other nodes reuse drawLocalQuad for quads they build
 * themselves.
 */
#include "engine/sprite/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

namespace {
// Needs a non-null texture; the callers check for null or substitute the placeholder first.
Rect wholeTexture(const Texture2D* t) {
    return {0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh())};
}

// The texture of a picture file, or the placeholder when it is missing (addImage logged it).
Texture2D* textureOrPlaceholder(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return t ? t : TextureCache::getInstance()->getPlaceholder();
}
}  // namespace

Sprite* Sprite::create() { return autoreleaseInitialized(new Sprite()); }

Sprite* Sprite::create(const std::string& file) {
    if (file.empty()) return nullptr;
    return autoreleaseInitialized(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    if (file.empty()) return nullptr;
    return autoreleaseInitialized(new Sprite(), [&](Sprite* s) { return s->initWithTexture(textureOrPlaceholder(file), rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return nullptr;
    return createWithSpriteFrame(f);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return autoreleaseInitialized(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return autoreleaseInitialized(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, wholeTexture(texture)); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return autoreleaseInitialized(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

bool Sprite::init() {
    anchor_ = {0.5f, 0.5f};
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    init();
    texture_ = texture;
    // Passing the rectangle's own size as the untrimmed size means nothing counts as trimmed, so
    // the content size equals the rectangle.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = textureOrPlaceholder(file);
    return initWithTexture(t, wholeTexture(t));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // Refuses a null frame before any state changes.
    if (!frame) return false;
    init();
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        logError("Sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(f);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    // Stored directly because the three-argument setTextureRect leaves frameOffset_ alone; the
    // one-argument form would clear it.
    frameOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        logError("Sprite: no sprite frame named %s", name.c_str());
        return;
    }
    setDisplayFrame(f);
}

// Compares the displayed values, since the sprite keeps no pointer to the frame; a different frame
// object with the same values also matches.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_ && frame->getOffset() == frameOffset_;
}

SpriteFrame* Sprite::getDisplayFrame() const {
    // contentSize_ serves as the original size, because that is where setTextureRect put it.
    return SpriteFrame::create(texture_.get(), rect_, rotated_, frameOffset_, contentSize_);
}

void Sprite::setTextureRect(const Rect& rect) {
    // Drops the trim offset of an earlier frame, which would otherwise shift the new rectangle
    // away from the centre.
    frameOffset_ = {};
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    // The whole texture is chosen when the rectangle has no size yet; otherwise the current
    // rectangle is kept, so a texture can be swapped under the same crop.
    if (texture && rect_.size == Size()) setTextureRect(wholeTexture(texture));
}

LocalQuad Sprite::localQuad() const {
    LocalQuad q;
    if (!texture_) {
        // A plain coloured rectangle over the content size.
        q.pos[0] = {0, 0};
        q.pos[1] = {contentSize_.width, 0};
        q.pos[2] = {0, contentSize_.height};
        q.pos[3] = {contentSize_.width, contentSize_.height};
        return q;
    }
    float w = rect_.size.width, h = rect_.size.height;
    // The offset runs between centres, so half the trimmed-away space converts it to a corner
    // position. With content width 100, w = 40 and offset 10, ox is 10 + 30 = 40 and the quad
    // spans 40 to 80.
    float ox = frameOffset_.x + (contentSize_.width - w) * 0.5f;
    float oy = frameOffset_.y + (contentSize_.height - h) * 0.5f;
    // Mirrors the trimmed rectangle's place within the content box: the span 40 to 80 of 100
    // becomes 20 to 60. The picture itself is mirrored further down by swapping texture edges, and
    // both are needed for a trimmed frame to flip correctly.
    if (flipX_) ox = contentSize_.width - ox - w;
    if (flipY_) oy = contentSize_.height - oy - h;
    q.pos[0] = {ox, oy};
    q.pos[1] = {ox + w, oy};
    q.pos[2] = {ox, oy + h};
    q.pos[3] = {ox + w, oy + h};
    // Picture coordinates run from its top-left corner.
    float left = flipX_ ? w : 0, right = flipX_ ? 0 : w;
    // Picture rows count downwards while node y counts upwards, so the unflipped bottom edge is h
    // and the top is 0.
    float top = flipY_ ? h : 0, bottom = flipY_ ? 0 : h;
    const Texture2D* t = texture_.get();
    // w and h are in the frame's unrotated orientation; textureCoordinate handles a region stored
    // turned, so the corner order is the same either way.
    q.uv[0] = textureCoordinate(t, rect_, rotated_, left, bottom);
    q.uv[1] = textureCoordinate(t, rect_, rotated_, right, bottom);
    q.uv[2] = textureCoordinate(t, rect_, rotated_, left, top);
    q.uv[3] = textureCoordinate(t, rect_, rotated_, right, top);
    return q;
}

void drawLocalQuad(Renderer& renderer, const Affine& m, Texture2D* texture, const LocalQuad& q, Color4B color,
                   BlendFunc blend) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // The matrix is applied here, so the renderer receives transformed corners, in the same
        // order as LocalQuad.
        v[i].pos = m.apply(q.pos[i]);
        v[i].color = color;
        v[i].u = q.uv[i].x;
        v[i].v = q.uv[i].y;
    }
    renderer.drawQuad(texture, v, blend);
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    // Each case checks the size its quad is built from: the content size without a texture, the
    // texture rectangle with one.
    if (!texture_ && (contentSize_.width <= 0 || contentSize_.height <= 0)) return;
    if (texture_ && (rect_.size.width <= 0 || rect_.size.height <= 0)) return;
    drawLocalQuad(renderer, nodeToWorld, texture_.get(), localQuad(), vertexColor(), blend_);
}

}  // namespace eng
