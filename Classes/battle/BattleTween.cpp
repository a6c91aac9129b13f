#include "battle/BattleTween.h"

#include <memory>

using eng::Node;
using eng::Vec2;

BattleTween* BattleTween::create(float duration, Apply apply, Done done) {
    auto* t = new BattleTween();
    t->initWithDuration(duration);
    t->apply_ = std::move(apply);
    t->done_ = std::move(done);
    t->autorelease();
    return t;
}

BattleTween* BattleTween::moveBy(float duration, Vec2 delta, Done done) {
    // Applied as increments, so moves running at once on one node (nudges, board moves) add up.
    auto last = std::make_shared<float>(0.f);
    return create(
        duration,
        [last, delta](Node* n, float t) {
            n->setPosition(n->getPosition() + delta * (t - *last));
            *last = t;
        },
        std::move(done));
}

void BattleTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_ = false;
}

void BattleTween::update(float t) {
    Node* target = getTarget();
    if (apply_ && target) apply_(target, t);
    if (t >= 1.f && !finished_) {
        finished_ = true;
        // The callback may remove the node and so stop this action; keep a copy of the function.
        Done done = done_;
        if (done) done();
    }
}

BattleTween* BattleTween::clone() const { return create(duration_, apply_, done_); }
