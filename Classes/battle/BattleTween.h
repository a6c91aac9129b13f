#pragma once
// A timed action driven by a function of progress, with a completion call. The battle keeps it for
// moves applied as increments (the board's row moves, the item bar's slides, the match nudges), which
// add up when several run on one node at once; the engine's MoveBy sets start + delta * t instead.
// Everything else uses the engine's actions.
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

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    BattleTween* clone() const override;

private:
    Apply apply_;
    Done done_;
    bool finished_ = false;
};
