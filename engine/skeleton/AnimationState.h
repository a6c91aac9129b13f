#pragma once
// Playback of one track of animations on a skeleton: the current animation, a queue of next ones,
// cross-fades between them, a time scale and cycle completion. Pure logic: works without a renderer.
//
// Timing: an entry's clock advances by dt * timeScale. A looping animation of duration d completes a
// cycle at d, 2d, 3d...; a one-shot animation completes once at d and then holds its last pose. A queued
// entry starts when its predecessor completes its next cycle (delay <= 0) or when the predecessor has
// played `delay` seconds; the time beyond that point carries over into the new entry, so chains keep
// exact durations. When an entry starts while another plays, the old one keeps its clock and fades out
// over the mix duration of the pair (setMix) or the default mix.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float delay = 0;
    float time = 0;      // seconds played (scaled)
    int completed = 0;   // cycles completed
    int startAfterCycle = 1;  // for a queued entry with delay <= 0: the predecessor's completion count to wait for
    bool zeroCompletedThisUpdate = false;
    float duration() const { return animation->duration; }
    // Time inside the animation: wrapped for loops, clamped for one-shots.
    float animationTime() const;
};

class AnimationState {
public:
    using CompleteListener = std::function<void(const std::string& animation, int loopCount)>;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays the animation from its start, replacing the current one (cross-faded) and the queue.
    // False (and a log line) for an unknown name; the state is then unchanged.
    bool setAnimation(const std::string& name, bool loop);
    // Queues the animation after the last queued one (or the current one). With an empty track it
    // starts at once.
    bool addAnimation(const std::string& name, bool loop, float delay = 0);
    // Empties the track: nothing plays and the skeleton shows its setup pose.
    void clear();

    void setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration) { defaultMix_ = duration > 0 ? duration : 0; }
    float getMix(const std::string& from, const std::string& to) const;

    // Negative scales count as 0 (stopped).
    void setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);
    // Poses the skeleton for the current moment (setup pose, then the animations) and updates its
    // world transforms.
    void apply(Skeleton& skeleton);

    const TrackEntry* getCurrent() const { return current_ ? &*current_ : nullptr; }
    std::string getCurrentAnimationName() const;
    std::size_t queuedCount() const { return queue_.size(); }
    bool isMixing() const { return from_.has_value(); }
    // True once the current animation has completed at least one cycle.
    bool isComplete() const { return current_ && current_->completed > 0; }
    // Cycles the current animation has completed since it started.
    int completedCycles() const { return current_ ? current_->completed : 0; }
    // Duration of a named animation of the data; 0 when unknown.
    float getDuration(const std::string& name) const;

    // Called each time the current animation completes a cycle. May change the state.
    void setCompleteListener(CompleteListener l) { onComplete_ = std::move(l); }

private:
    const Animation* find(const std::string& name) const;
    static TrackEntry entryFor(const Animation* animation, bool loop);
    // Plays `animation` from its start at once, dropping the queue.
    void startNow(const Animation* animation, bool loop);
    void start(TrackEntry entry, float carriedTime);
    float nextCompletion(const TrackEntry& e) const;
    float startTimeOf(const TrackEntry& next, const TrackEntry& prev) const;

    std::shared_ptr<const SkeletonData> data_;
    std::optional<TrackEntry> current_;
    std::optional<TrackEntry> from_;
    float fromTimeAtSwitch_ = 0;
    float mixDuration_ = 0;
    std::deque<TrackEntry> queue_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    float defaultMix_ = 0;
    float timeScale_ = 1;
    unsigned generation_ = 0;  // changes when setAnimation or clear replaces the track
    CompleteListener onComplete_;
    std::vector<BonePose> scratchBones_;
    std::vector<SlotPose> scratchSlots_;
};

}  // namespace eng
