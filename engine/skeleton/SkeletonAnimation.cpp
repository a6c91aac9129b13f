/*
 * Ties a skeleton, its playback state and an atlas together in one scene node. Each timer tick
 * advances only the playback clock and marks the pose as outdated; the skeleton is posed when
 * somebody next asks for it. Attachment sizes and pictures are resolved once at creation, and the
 * setup bounds are derived from them.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

SkeletonAnimation* SkeletonAnimation::create(const std::string& skeletonFile, const std::string& atlasFile) {
    auto data = SkeletonData::load(skeletonFile);
    if (!data) return nullptr;
    std::shared_ptr<const Atlas> atlas;
    if (!atlasFile.empty()) {
        atlas = Atlas::load(atlasFile);
        if (!atlas) {
            logError("skeleton: %s cannot be built without its atlas %s", skeletonFile.c_str(), atlasFile.c_str());
            return nullptr;
        }
    }
    return createWithData(std::move(data), std::move(atlas));
}

// Null data gives a null node, while a null atlas is accepted and builds one without pictures.
SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data,
                                                     std::shared_ptr<const Atlas> atlas) {
    if (!data) return nullptr;
    return autoreleaseInitialized(new SkeletonAnimation(), [&](SkeletonAnimation* node) {
        return node->initWith(std::move(data), std::move(atlas));
    });
}

// The order matters: resolving attachments takes pointers from the page textures, and the bounds
// need the resolved sizes.
bool SkeletonAnimation::initWith(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas) {
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    atlas_ = std::move(atlas);
    loadPageTextures();
    resolveAttachments();
    computeSetupBounds();
    setContentSize(setupBounds_.size);
    scheduleUpdate();
    return true;
}

void SkeletonAnimation::resolveAttachments() {
    const auto& attachments = skeleton_->data().attachments;
    resolved_.assign(attachments.size(), {});
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const RegionAttachment& a = attachments[i];
        ResolvedAttachment& r = resolved_[i];
        r.width = a.width;
        r.height = a.height;
        // Without an atlas only sizes written in the skeleton data count; an attachment without
        // one stays at 0 and adds nothing to the bounds.
        if (!atlas_) continue;
        r.region = atlas_->findRegion(a.region);
        if (!r.region) {
            logWarn("skeleton %s: the atlas has no region \"%s\"", skeleton_->data().name.c_str(), a.region.c_str());
            continue;
        }
        // A size in the data wins over the atlas. With width 0 in the data and an original width
        // of 64, the attachment becomes 64 wide.
        if (r.width <= 0) r.width = r.region->original.width;
        if (r.height <= 0) r.height = r.region->original.height;
        r.texture = pageTextures_[r.region->page].get();
    }
}

void SkeletonAnimation::computeSetupBounds() {
    // Measures a fresh skeleton, so the bounds show the setup pose and default skin whatever this
    // node is playing.
    Skeleton setup(skeleton_->dataPtr());
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t slot = 0; slot < setup.data().slots.size(); ++slot) {
        int a = setup.attachmentOf(static_cast<int>(slot));
        if (a < 0 || resolved_[a].width <= 0 || resolved_[a].height <= 0) continue;
        const RegionAttachment& att = setup.data().attachments[a];
        Affine m = setup.bones()[setup.data().slots[slot].bone].world * Skeleton::attachmentTransform(att);
        float hw = resolved_[a].width / 2, hh = resolved_[a].height / 2;
        // All four corners are needed since a rotated box can have its extremes at any of them. An
        // unrotated, unscaled 10 x 20 box at the origin gives (-5, -10) to (5, 10).
        for (Vec2 corner : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{-hw, hh}, Vec2{hw, hh}}) {
            Vec2 p = m.apply(corner);
            // The first corner seeds the extremes; starting from 0 would wrongly pull the origin
            // into the box.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    setupBounds_ = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

bool SkeletonAnimation::setAnimation(const std::string& name, bool loop) {
    poseDirty_ = true;
    return state_->setAnimation(name, loop);
}

// An empty track starts the animation at once, so the pose may change here too.
bool SkeletonAnimation::addAnimation(const std::string& name, bool loop, float delay) {
    poseDirty_ = true;
    return state_->addAnimation(name, loop, delay);
}

void SkeletonAnimation::clearTrack() {
    state_->clear();
    poseDirty_ = true;
}

float SkeletonAnimation::getCurrentDuration() const {
    const TrackEntry* e = state_->getCurrent();
    return e ? e->duration() : 0;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    // A completion listener may remove this node from its parent; stay alive until the update ends.
    retain();
    state_->update(dt);
    // Marked after the state's update because a listener may have read the pose during it and
    // cleared the flag. It must also precede release(), which may destroy the node.
    poseDirty_ = true;
    release();
}

// Several ticks between two reads cost a single apply(). Changes made by hand to the local poses
// last only until the next apply(), which starts again from the setup pose.
void SkeletonAnimation::ensurePose() {
    if (!poseDirty_) return;
    state_->apply(*skeleton_);
    poseDirty_ = false;
}

Skeleton& SkeletonAnimation::getSkeleton() {
    ensurePose();
    return *skeleton_;
}

// The pointer stays valid as long as the node's skeleton, but its transform is refreshed only when
// the pose is next asked for.
Bone* SkeletonAnimation::findBone(const std::string& name) {
    ensurePose();
    Bone* b = skeleton_->findBone(name);
    if (!b) logError("skeleton %s: no bone \"%s\"", skeleton_->data().name.c_str(), name.c_str());
    return b;
}

// An unknown name keeps the present skin. The setup bounds and the content size are not measured
// again for a new skin.
bool SkeletonAnimation::setSkin(const std::string& name) {
    if (!skeleton_->setSkin(name)) {
        logError("skeleton %s: no skin \"%s\"", skeleton_->data().name.c_str(), name.c_str());
        return false;
    }
    poseDirty_ = true;
    return true;
}

}  // namespace eng
