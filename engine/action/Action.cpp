#include "engine/action/Action.h"

#include <algorithm>
#include <limits>

namespace eng {

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero; it behaves as an instant.
    duration_ = d > 0 ? d : std::numeric_limits<float>::epsilon();
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = std::clamp(elapsed_ / std::max(duration_, std::numeric_limits<float>::epsilon()), 0.f, 1.f);
    update(t);
}

}  // namespace eng
