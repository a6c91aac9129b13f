#pragma once
// A timed action driven by a function of progress, with a completion call: the battle's moves,
// curves and pulses are all of this shape. It pauses and stops with its node like any action.
#include <functional>

#include "engine/action/Action.h"
#include "engine/core/Node.h"

class BattleTween : public eng::ActionInterval {
public:
    using Apply = std::function<void(eng::Node* target, float t)>;
    using Done = std::function<void()>;

    static BattleTween* create(float duration, Apply apply, Done done = {});
    // Moves the node by delta over the duration (linear), then calls done.
    static BattleTween* moveBy(float duration, eng::Vec2 delta, Done done = {});
    // Cubic Bezier from the node's position with two control points (the swap flights).
    static BattleTween* bezierTo(float duration, eng::Vec2 c1, eng::Vec2 c2, eng::Vec2 end, Done done = {});
    static BattleTween* scaleTo(float duration, float scale, Done done = {});

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    BattleTween* clone() const override;

private:
    Apply apply_;
    Done done_;
    bool finished_ = false;
};
