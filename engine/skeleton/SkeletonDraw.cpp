// Drawing of a skeleton's region attachments (the renderer side of SkeletonAnimation).
#include "engine/skeleton/SkeletonAnimation.h"

namespace eng {

void SkeletonAnimation::loadPageTextures() {
    pageTextures_.assign(atlas_ ? atlas_->pages().size() : 0, nullptr);
}

void SkeletonAnimation::releasePageTextures() { pageTextures_.clear(); }

void SkeletonAnimation::draw(Renderer& renderer, const Affine& nodeToWorld) {}

}  // namespace eng
