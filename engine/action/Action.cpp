#include "engine/action/Action.h"

#include <algorithm>

namespace eng {

namespace {
// Frame times add up in float steps; an action due at exactly k frames must not slip to k + 1.
constexpr double kTimeTolerance = 1e-6;
}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d > 0 ? d : 0;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kTimeTolerance >= duration_; }

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = isDone() ? 1.f : std::clamp(static_cast<float>(elapsed_ / duration_), 0.f, 1.f);
    update(t);
}

}  // namespace eng
