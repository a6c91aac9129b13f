// Drawing of a skeleton's region attachments (the renderer side of SkeletonAnimation).
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

namespace {
Color4F multiply(const Color4F& a, const Color4F& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// Pushes one entry per atlas page, in page order, even when both image lookups fail, so a page's
// index also finds its texture.
void SkeletonAnimation::loadPageTextures() {
    pageTextures_.clear();
    if (!atlas_) return;
    auto* cache = TextureCache::getInstance();
    for (const AtlasPage& page : atlas_->pages()) {
        Texture2D* t = page.texture.empty() ? nullptr : cache->addImage(page.texture);
        if (!t) t = cache->addImage(page.file);
        if (!t) t = cache->getPlaceholder();  // visible, and addImage logged the name
        pageTextures_.emplace_back(t);
    }
}

void SkeletonAnimation::draw(Renderer& renderer, const Affine& nodeToWorld) {
    ensurePose();
    const SkeletonData& data = skeleton_->data();
    Color4F tint{color_.r / 255.f, color_.g / 255.f, color_.b / 255.f, opacity_ / 255.f};
    // Slot order is draw order: later slots are submitted after, and so over, earlier ones.
    for (std::size_t slot = 0; slot < data.slots.size(); ++slot) {
        int a = skeleton_->attachmentOf(static_cast<int>(slot));
        if (a < 0) continue;
        // The same index reads resolved_ and data.attachments, so the two must stay parallel.
        const ResolvedAttachment& r = resolved_[a];
        if (!r.region || !r.texture || r.width <= 0 || r.height <= 0) continue;
        const AtlasRegion& region = *r.region;
        if (region.original.width <= 0 || region.original.height <= 0) continue;
        const SlotData& slotData = data.slots[slot];
        const RegionAttachment& att = data.attachments[a];
        // The rightmost transform acts first: attachment to bone, bone to skeleton, then node to
        // world.
        Affine m = nodeToWorld * skeleton_->bones()[slotData.bone].world * Skeleton::attachmentTransform(att);

        // The original picture is stretched to width x height; the packed part sits at its trim offset.
        float sx = r.width / region.original.width, sy = r.height / region.original.height;
        // With a 100x50 original shown at 200x50, sx is 2 and sy is 1. A packed 40x20 part at
        // offset (10, -5) then gets centre (20, -5) and half size 40x10, so it spans x -20..60 and
        // y -15..5.
        float w = region.rect.size.width, h = region.rect.size.height;
        float cx = region.offset.x * sx, cy = region.offset.y * sy;
        float hw = w * 0.5f * sx, hh = h * 0.5f * sy;
        const Vec2 local[4] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx - hw, cy + hh}, {cx + hw, cy + hh}};
        // Pairs with local[] by index. Picture y grows downwards while local y grows upwards, so
        // the lower corners take h.
        const Vec2 picture[4] = {{0, h}, {w, h}, {0, 0}, {w, 0}};  // from the picture's top-left corner

        // Premultiplying comes last, once slot, attachment and node alpha are combined. Additive
        // blending ignores source alpha, so only the scaled rgb makes a faded slot dimmer.
        Color4B color = premultiplied(multiply(multiply(skeleton_->slotPoses()[slot].color, att.color), tint));
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].pos = m.apply(local[i]);
            v[i].color = color;
            Vec2 uv = textureCoordinate(r.texture, region.rect, region.rotated, picture[i].x, picture[i].y);
            v[i].u = uv.x;
            v[i].v = uv.y;
        }
        BlendFunc blend = hasBlendOverride_ ? blendOverride_
                          : slotData.blend == SlotBlend::Additive ? BlendFunc{blend::ONE, blend::ONE}
                                                                  : BlendFunc::alphaPremultiplied();
        renderer.drawQuad(r.texture, v, blend);
    }
}

}  // namespace eng
