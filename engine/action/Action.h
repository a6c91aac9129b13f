#pragma once
// Base classes of timed actions. The catalogue (moves, fades, sequences, eases...) is in Actions.h
// and Ease.h.
//
// Life of an action: startWithTarget() when it is run (or when its container reaches it), then
// step(dt) once a frame; step() turns elapsed time into progress and calls update(t), t in [0, 1];
// stop() when it has finished or is removed. Containers drive their children with update() directly.
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Called when the action starts running on a target.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action finishes or is removed; the target is forgotten. Safe to call twice.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by one frame of dt seconds.
    virtual void step(float dt) {}
    // Applies the state at progress t (0 = start, 1 = end; eases may go a little beyond).
    virtual void update(float t) {}
    // A fresh copy that has not started (autoreleased).
    virtual Action* clone() const = 0;
    // The reverse action (autoreleased), or null when it has none.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    // The node the action was first run on (kept after stop, unlike the target).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* n) { originalTarget_ = n; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs over its duration. The first frame after starting applies progress 0; time counts from
// there, and the frame that reaches the duration applies exactly 1. A zero duration applies 1 on
// its first frame.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    bool initWithDuration(float d);
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// Takes effect at once, on its first frame. Its reverse is a copy of itself unless it says otherwise.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
    void step(float dt) override {
        done_ = true;
        update(1);
    }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return clone(); }

protected:
    bool done_ = false;
};

}  // namespace eng
