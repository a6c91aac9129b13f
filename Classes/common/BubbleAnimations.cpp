/*
 * Wraps a skeleton, a picture or a particle effect in one scene node and ends that node when its
 * one-shot is over. The create and myInit variants all go through load, which builds the child
 * and, in mode kOnceThenEnd, starts a per-frame check. That check is driven by m_cycleDone, set by
 * the skeleton's complete listener and consumed in update, which either switches to the queued
 * animation or calls endAll. endAll takes effect once, because m_ended is not reset here.
 */
#include "common/BubbleAnimations.h"

#include <cmath>

#include "common/ParticleMaker.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

BubbleAnimations* BubbleAnimations::create() {
    auto* ani = new BubbleAnimations();
    ani->autorelease();
    return ani;
}

BubbleAnimations* BubbleAnimations::create(int kind, const std::string& name, int mode, bool flip) {
    BubbleAnimations* ani = create();
    // The load result is not passed on: the caller gets a node even when the resource is missing.
    ani->myInit(kind, name, mode, flip);
    return ani;
}

BubbleAnimations::~BubbleAnimations() {
    // Covers a node destroyed before it ended; endAll clears the field, so the target is not
    // released twice.
    if (m_callbackTarget) m_callbackTarget->release();
}

bool BubbleAnimations::myInit(int kind, const std::string& name, const std::string& skin, int mode, bool flip) {
    return load(kind, name, skin, mode, name, flip);
}

// One name serves three times: "x" loads x.json with x.txt and plays the animation "x".
bool BubbleAnimations::myInit(int kind, const std::string& name, int mode, bool flip) {
    return load(kind, name, name, mode, name, flip);
}

bool BubbleAnimations::myInitSpell(int kind, const std::string& name, const std::string& skin, int mode,
                                   const std::string& firstAni, bool flip) {
    return load(kind, name, skin, mode, firstAni, flip);
}

bool BubbleAnimations::load(int kind, const std::string& name, const std::string& skin, int mode,
                            const std::string& firstAni, bool flip) {
    m_kind = kind;
    m_name = name;
    m_mode = mode;
    m_flipped = flip;
    bool loaded = false;
    if (kind == kSkeleton) {
        m_skeleton = eng::SkeletonAnimation::create(name + ".json", skin + ".txt");
        if (m_skeleton) {
            m_skeleton->setMirrored(flip);
            // The listener only sets a flag. The switch or the end happens later in update, so the
            // skeleton is not replaced or removed from inside its own callback.
            m_skeleton->setCompleteListener([this](const std::string&, int) { m_cycleDone = true; });
            // kOnceThenEnd also starts a looping track; the node ends because update sees the
            // first completed cycle, not because the track stops.
            m_skeleton->setAnimation(firstAni, mode != kOnceAndHold);
            addChild(m_skeleton);
            loaded = true;
        }
    } else if (kind == kPicture) {
        m_picture = eng::Sprite::create(endsWith(name, ".png") ? name : name + ".png");
        if (m_picture) {
            addChild(m_picture);
            loaded = true;
        }
    } else if (kind == kParticle) {
        // No addChild here: this node is handed to makeParParticle, and update looks for the
        // effect among the children by its tag.
        m_particle = ParticleMaker::makeParParticle(this, name + ".plist", eng::Vec2{0, 0}, 0, eng::PositionType::Grouped);
        if (m_particle) {
            m_particle->setTag(kParticleTag);
            loaded = true;
        }
    } else {
        eng::logError("BubbleAnimations: unknown kind %d for %s", kind, name.c_str());
    }
    if (!loaded) eng::logError("BubbleAnimations: cannot load %s (kind %d)", name.c_str(), kind);
    // Runs after a failed load too: update then finds no skeleton or no particle child and ends
    // the node, so whoever waits for the callback still gets it.
    if (mode == kOnceThenEnd) startCheck();
    return loaded;
}

// --- the per-frame check ----------------------------------------------------------------------------

void BubbleAnimations::startCheck() {
    // A looping animation sets the flag on each cycle, so one left from before the check must not
    // count as the cycle being waited for.
    m_cycleDone = false;
    if (!m_checking) {
        m_checking = true;
        scheduleUpdate();
    }
}

void BubbleAnimations::stopCheck() {
    if (m_checking) {
        m_checking = false;
        unscheduleUpdate();
    }
}

void BubbleAnimations::update(float) {
    if (!m_checking || m_ended) return;
    if (m_kind == kParticle) {
        // The tag lookup decides whether the effect still lives; m_particle is not dereferenced,
        // since it may dangle once the child is gone.
        if (!getChildByTag(kParticleTag)) {
            m_particle = nullptr;
            endAll();
        }
        return;
    }
    if (m_kind != kSkeleton) return;
    if (!m_skeleton) {  // nothing will ever complete: end now rather than never
        endAll();
        return;
    }
    if (!m_cycleDone) return;
    if (m_hasNext) {
        // A queued animation takes precedence over ending. The check stops with the switch, so the
        // new animation's completion does not end the node unless a check is started again.
        m_hasNext = false;
        stopCheck();
        m_skeleton->setAnimation(m_nextAni, m_nextLoop);
        return;
    }
    endAll();
}

// --- animation control ------------------------------------------------------------------------------

void BubbleAnimations::changeAni(const std::string& name, bool loop) {
    // Stopping the check also cancels the automatic end of a kOnceThenEnd node.
    stopCheck();
    m_hasNext = false;
    if (m_skeleton && m_skeleton->getCurrentAnimationName() != name) m_skeleton->setAnimation(name, loop);
}

// A second call before the switch replaces the first, as there is room for one queued animation.
void BubbleAnimations::changeAniWhenEnd(const std::string& name, bool loop) {
    m_nextAni = name;
    m_nextLoop = loop;
    m_hasNext = true;
    startCheck();
}

void BubbleAnimations::runTwoAni(const std::string& first, const std::string& second, bool loop) {
    if (first == second) return;
    playThen(first, second, 0.5f, loop);
}

void BubbleAnimations::runTwoAni2(const std::string& first, const std::string& second, bool) {
    if (m_ended) return;
    playThen(first, second, 0.2f, true);
}

void BubbleAnimations::playThen(const std::string& first, const std::string& second, float mix, bool loop) {
    if (!m_skeleton) return;
    // Already playing the first: only the follow-up is queued.
    if (m_skeleton->getCurrentAnimationName() == first) {
        // The running cycle is not restarted; update makes the switch when it completes, and the
        // mix passed in is not applied on this path.
        changeAniWhenEnd(second, true);
        return;
    }
    m_skeleton->setMix(first, second, mix);
    m_skeleton->setAnimation(first, false);
    m_skeleton->addAnimation(second, loop);
}

void BubbleAnimations::runAniAgain() {
    if (!m_skeleton) return;
    std::string current = m_skeleton->getCurrentAnimationName();
    // Restarts without looping, even if the animation was looping before.
    if (!current.empty()) m_skeleton->setAnimation(current, false);
}

void BubbleAnimations::runPause() {
    if (m_skeleton) m_skeleton->pause();
}

void BubbleAnimations::runReusme() {
    if (m_skeleton) m_skeleton->resume();
}

void BubbleAnimations::setAniSpeed(float scale) {
    if (m_skeleton) m_skeleton->setTimeScale(scale);
}

void BubbleAnimations::setShowCBF(eng::BlendFunc blend) {
    if (m_skeleton) m_skeleton->setBlendFunc(blend);
}

void BubbleAnimations::changeXuanzhuan() {
    m_flipped = !m_flipped;
    if (m_skeleton) m_skeleton->setMirrored(m_flipped);
}

// With from at (0, 0): to (1, 1) gives 45, to (1, -1) gives 180 - 45 = 135, to (-1, -1) gives 45 +
// 180 = 225 and to (-1, 1) gives -45. Equal points give 0, and particles are not rotated.
void BubbleAnimations::setMyRote(eng::Vec2 from, eng::Vec2 to) {
    if (m_kind == kParticle) return;
    const float dx = to.x - from.x, dy = to.y - from.y;
    // atan(dx / dy) in degrees; straight sideways is a quarter turn (no division by zero).
    float angle = dy != 0.f ? eng::radToDeg(std::atan(dx / dy)) : dx > 0.f ? 90.f : dx < 0.f ? -90.f : 0.f;
    // atan covers only the upper half, -90 to 90, so targets below are moved into the lower half
    // by the side they lie on.
    if (to.y < from.y) angle = to.x < from.x ? std::fabs(angle) + 180.f : 180.f - std::fabs(angle);
    setRotation(angle);
}

float BubbleAnimations::getSpinTime() const { return m_skeleton ? m_skeleton->getCurrentDuration() : 0.f; }

std::string BubbleAnimations::getSpinAni() const { return m_skeleton ? m_skeleton->getCurrentAnimationName() : std::string(); }

eng::Bone* BubbleAnimations::getBone(const std::string& name) {
    if (!m_skeleton) {
        eng::logError("BubbleAnimations: %s has no skeleton for bone %s", m_name.c_str(), name.c_str());
        return nullptr;
    }
    return m_skeleton->findBone(name);
}

void BubbleAnimations::setCallBack(eng::Ref* target, EndCallback callback) {
    // Retain comes before release so that setting the same target again cannot drop its last
    // reference.
    if (target) target->retain();
    if (m_callbackTarget) m_callbackTarget->release();
    m_callbackTarget = target;
    m_callback = std::move(callback);
}

void BubbleAnimations::endAll() {
    if (m_ended) return;
    // Set before the callback runs, so a callback that calls endAll itself returns at the guard
    // above.
    m_ended = true;
    eng::RefPtr<BubbleAnimations> self(this);  // the callback or the removal may drop the last reference
    stopCheck();
    // Callback and target move into locals first, which leaves the fields empty while foreign code
    // runs. The target is released only after the call, and the node is still in its parent during
    // it.
    EndCallback callback = std::move(m_callback);
    m_callback = nullptr;
    eng::Ref* target = m_callbackTarget;
    m_callbackTarget = nullptr;
    if (callback) callback(this);
    if (target) target->release();
    removeFromParent();
}
