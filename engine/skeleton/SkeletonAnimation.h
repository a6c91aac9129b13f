#pragma once
// A node that shows a skeleton built from a data file (NAME.json) and an atlas (SKIN.txt) and plays its
// animations on one track. Playback runs on the node's timers, so pausing the node pauses the skeleton;
// everything but drawing works without a renderer.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/Node.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

namespace eng {

class SkeletonAnimation : public Node {
public:
    // Null (with a log line) when the data or a non-empty atlas name cannot be loaded. An empty atlas
    // name builds the skeleton without pictures.
    static SkeletonAnimation* create(const std::string& skeletonFile, const std::string& atlasFile);
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data,
                                             std::shared_ptr<const Atlas> atlas);

    // --- playback (track 0) ---------------------------------------------------------------------
    bool setAnimation(const std::string& name, bool loop);
    bool addAnimation(const std::string& name, bool loop, float delay = 0);
    void setMix(const std::string& from, const std::string& to, float duration) { state_->setMix(from, to, duration); }
    void setDefaultMix(float duration) { state_->setDefaultMix(duration); }
    void setTimeScale(float s) { state_->setTimeScale(s); }
    float getTimeScale() const { return state_->getTimeScale(); }
    // Nothing plays afterwards; the skeleton shows its setup pose.
    void clearTrack();
    std::string getCurrentAnimationName() const { return state_->getCurrentAnimationName(); }
    // Duration of a named animation (0 when unknown) or of the current one (0 without one).
    float getDuration(const std::string& name) const { return state_->getDuration(name); }
    float getCurrentDuration() const;
    // True once the current animation has completed a cycle (it stays true while a loop goes on); to
    // wait for the end of the loop now playing, compare completedCycles() with its value at the start.
    bool isComplete() const { return state_->isComplete(); }
    int completedCycles() const { return state_->completedCycles(); }
    void setCompleteListener(AnimationState::CompleteListener l) { state_->setCompleteListener(std::move(l)); }
    bool hasAnimation(const std::string& name) const { return skeleton_->data().findAnimation(name) != nullptr; }
    AnimationState& getState() { return *state_; }

    // --- pose -----------------------------------------------------------------------------------
    // The bone posed for the current moment; null and a log line when the skeleton has no such bone.
    Bone* findBone(const std::string& name);
    bool setSkin(const std::string& name);
    Skeleton& getSkeleton();
    // Bounding box of the setup pose relative to the root; its size is the node's content size.
    const Rect& getSetupBounds() const { return setupBounds_; }

    // --- look -----------------------------------------------------------------------------------
    // One blend function for every slot, replacing the slots' own (normal or additive).
    void setBlendFunc(BlendFunc f) { blendOverride_ = f; hasBlendOverride_ = true; }
    BlendFunc getBlendFunc() const { return hasBlendOverride_ ? blendOverride_ : BlendFunc::alphaPremultiplied(); }

    // Playback restarts with the node entering a tree, also after a removal that cleaned it up.
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

    // A region attachment as drawn: its picture (null when the atlas lacks it) and size.
    struct ResolvedAttachment {
        const AtlasRegion* region = nullptr;
        Texture2D* texture = nullptr;
        float width = 0, height = 0;
    };
    const ResolvedAttachment& resolved(int attachment) const { return resolved_[attachment]; }

private:
    SkeletonAnimation() = default;
    bool initWith(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas);
    void loadPageTextures();
    void resolveAttachments();
    void computeSetupBounds();
    void ensurePose();

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::shared_ptr<const Atlas> atlas_;
    std::vector<RefPtr<Texture2D>> pageTextures_;
    std::vector<ResolvedAttachment> resolved_;
    Rect setupBounds_;
    bool poseDirty_ = true;
    BlendFunc blendOverride_;
    bool hasBlendOverride_ = false;
};

}  // namespace eng
