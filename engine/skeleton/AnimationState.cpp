/*
 * Plays one skeleton animation at a time, with a queue behind it and a crossfade from the one
 * before. update() moves time forward from event to event, where an event is a completion or the
 * start of the queued entry, and apply() turns the resulting times into a pose. Each replacement
 * from outside raises generation_, which tells update() that a listener has changed the track
 * under it.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/skeleton/Timeline.h"

namespace eng {

namespace {
constexpr float kNever = std::numeric_limits<float>::infinity();
// Enough for any sane chain of entries within one frame; protects against pathological loops.
constexpr int kMaxStepsPerUpdate = 256;
// Frame times summed in floats land a hair before an animation's end; such a frame still reaches it.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

// The entry's own time keeps growing past the end; only the sampled time is limited. At time 5
// with a duration of 2, a loop samples 1 and a one-shot holds 2.
float TrackEntry::animationTime() const {
    float d = duration();
    if (d <= 0) return 0;
    return loop ? std::fmod(time, d) : std::min(time, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

const Animation* AnimationState::find(const std::string& name) const {
    const Animation* a = data_->findAnimation(name);
    if (!a) logError("skeleton %s: no animation \"%s\"", data_->name.c_str(), name.c_str());
    return a;
}

TrackEntry AnimationState::entryFor(const Animation* animation, bool loop) {
    TrackEntry e;
    e.animation = animation;
    e.loop = loop;
    return e;
}

void AnimationState::startNow(const Animation* animation, bool loop) {
    queue_.clear();
    start(entryFor(animation, loop), 0);
    // Raised here and not in start(), which update() also uses for queued entries; those must not
    // look like a replacement.
    ++generation_;
}

bool AnimationState::setAnimation(const std::string& name, bool loop) {
    const Animation* a = find(name);
    if (!a) return false;
    startNow(a, loop);
    return true;
}

bool AnimationState::addAnimation(const std::string& name, bool loop, float delay) {
    const Animation* a = find(name);
    if (!a) return false;
    if (!current_) {  // nothing to wait for (and so nothing queued)
        startNow(a, loop);
        return true;
    }
    // The new entry waits for the last one queued, or for the current one when the queue is empty.
    const TrackEntry& prev = queue_.empty() ? *current_ : queue_.back();
    TrackEntry e = entryFor(a, loop);
    e.delay = delay;
    bool prevIsCurrent = queue_.empty();
    // Wait for the predecessor's next completion; a one-shot has only one.
    e.startAfterCycle = prevIsCurrent && prev.loop ? prev.completed + 1 : 1;
    queue_.push_back(e);
    return true;
}

void AnimationState::clear() {
    current_.reset();
    from_.reset();
    queue_.clear();
    ++generation_;
}

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    // A stored 0 is not the same as no entry: it forces a hard cut for this pair even when
    // defaultMix_ is positive.
    mixes_[{from, to}] = duration > 0 ? duration : 0;
}

float AnimationState::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

std::string AnimationState::getCurrentAnimationName() const {
    return current_ ? current_->animation->name : std::string();
}

float AnimationState::getDuration(const std::string& name) const {
    const Animation* a = data_->findAnimation(name);
    return a ? a->duration : 0;
}

void AnimationState::start(TrackEntry entry, float carriedTime) {
    if (current_) {
        mixDuration_ = getMix(current_->animation->name, entry.animation->name);
        if (mixDuration_ > 0) {
            // Only one outgoing entry is kept, so a switch in the middle of a mix drops the older
            // one and fades from the current animation alone.
            from_ = *current_;
            fromTimeAtSwitch_ = current_->time;
        } else {
            from_.reset();
        }
    }
    entry.time = carriedTime;
    entry.completed = 0;
    current_ = entry;
}

// Gives the time, on the entry's own clock, of its next completion. A loop of 2 seconds completed
// twice answers 6. An entry without length completes where it stands, once for a one-shot and once
// per update for a loop, which keeps update() from spinning on it.
float AnimationState::nextCompletion(const TrackEntry& e) const {
    float d = e.duration();
    if (d <= 0) return (e.completed == 0 || (e.loop && !e.zeroCompletedThisUpdate)) ? e.time : kNever;
    if (e.loop) return (e.completed + 1) * d;
    return e.completed == 0 ? d : kNever;
}

float AnimationState::startTimeOf(const TrackEntry& next, const TrackEntry& prev) const {
    // A positive delay counts from the predecessor's start and ignores its cycles. If that moment
    // has passed, update() starts the entry at once.
    if (next.delay > 0) return next.delay;
    float d = prev.duration();
    if (d <= 0 || prev.completed >= next.startAfterCycle) return prev.time;  // due already
    return prev.loop ? next.startAfterCycle * d : d;
}

void AnimationState::update(float dt) {
    if (!current_) return;
    float left = dt * timeScale_;
    if (!(left > 0)) left = 0;  // also drops NaN
    current_->zeroCompletedThisUpdate = false;
    unsigned generation = generation_;
    for (int step = 0; step < kMaxStepsPerUpdate && current_; ++step) {
        TrackEntry& e = *current_;
        float target = e.time + left;
        float completion = nextCompletion(e);
        float startNext = queue_.empty() ? kNever : startTimeOf(queue_.front(), e);
        float event = std::min(completion, startNext);
        // Nothing more falls within this frame, so the rest of the time is simply added.
        if (event > target + kTimeEpsilon) {
            e.time = target;
            break;
        }
        e.time = std::max(e.time, event);
        // The time after the event carries over: from 0.9 with a step of 0.3 and an end at 1, the
        // remaining 0.2 goes to the queued entry.
        left = std::max(0.f, target - e.time);
        // On a tie the completion goes first, so it is reported before the next entry takes over.
        if (completion <= startNext) {
            ++e.completed;
            if (e.duration() <= 0) e.zeroCompletedThisUpdate = true;
            if (onComplete_) {
                // Copied because the listener may replace the entry that e refers to.
                std::string name = e.animation->name;
                int count = e.completed;
                onComplete_(name, count);
                if (generation != generation_) return;  // the listener replaced the track
            }
        } else {
            TrackEntry next = queue_.front();
            queue_.pop_front();
            start(next, 0);
            current_->zeroCompletedThisUpdate = false;
        }
    }
    if (from_ && current_ && current_->time >= mixDuration_) from_.reset();
}

void AnimationState::apply(Skeleton& skeleton) {
    skeleton.setToSetupPose();
    if (!current_) {
        skeleton.updateWorldTransform();
        return;
    }
    const auto& setup = skeleton.data().bones;
    auto& bones = skeleton.bonePoses();
    auto& slots = skeleton.slotPoses();
    if (from_ && mixDuration_ > 0 && current_->time < mixDuration_) {
        TrackEntry from = *from_;
        // The outgoing animation keeps moving during the fade: switched at 1.5, it is sampled at
        // 1.6 when the new one is at 0.1.
        from.time = fromTimeAtSwitch_ + current_->time;
        // Both animations are sampled over the same setup pose, so a bone that only one of them
        // moves blends to or from its setup values.
        scratchBones_ = bones;
        scratchSlots_ = slots;
        from.animation->apply(from.animationTime(), setup, scratchBones_, scratchSlots_);
        current_->animation->apply(current_->animationTime(), setup, bones, slots);
        // Runs from 0 to 1 over the mix. Only bones are blended; slots come from the incoming
        // animation from its first frame.
        float a = current_->time / mixDuration_;
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const BonePose& f = scratchBones_[i];
            BonePose& t = bones[i];
            t.x = f.x + (t.x - f.x) * a;
            t.y = f.y + (t.y - f.y) * a;
            t.rotation = f.rotation + angleDelta(f.rotation, t.rotation) * a;
            t.scaleX = f.scaleX + (t.scaleX - f.scaleX) * a;
            t.scaleY = f.scaleY + (t.scaleY - f.scaleY) * a;
        }
    } else {
        current_->animation->apply(current_->animationTime(), setup, bones, slots);
    }
    skeleton.updateWorldTransform();
}

}  // namespace eng
