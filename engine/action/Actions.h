#pragma once
// The action catalogue: moves, scales, rotations, fades, tints, curves, containers and instants.
// Every create() returns an autoreleased action (null when its arguments make no sense); clone()
// returns a fresh copy that has not run. Angles are degrees, clockwise, as Node::setRotation.
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

// ----- moves -------------------------------------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 delta_, start_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

// ----- scales --------------------------------------------------------------------------------------
// Scale only: a mirrored node stays mirrored.

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

// ----- rotations ---------------------------------------------------------------------------------

// Turns the shorter way to an angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float end_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float delta_ = 0, start_ = 0;
};

// ----- opacity and colour --------------------------------------------------------------------------

// From the opacity the node has when the action starts to a given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

// 0 to 255, whatever the opacity was.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// 255 to 0, whatever the opacity was.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Any node's colour (sprites, labels, colour layers), from the colour it has at the start.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, Color3B color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B(r, g, b)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B to_, from_;
};

// ----- curves --------------------------------------------------------------------------------------

// A cubic Bézier from the start through two control points to an end point.
struct BezierConfig {
    Vec2 controlPoint_1, controlPoint_2, endPosition;
};
Vec2 bezierAt(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float t);

// Control points and end relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig config_;
    Vec2 start_;
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }

private:
    BezierConfig absolute_;
};

// A cardinal spline through the points (in the parent's space), spending equal time between
// neighbours. Tension 0 gives the rounder curve, 0.5 is Catmull-Rom, 1 straight segments.
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, std::vector<Vec2> points, float tension);
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    const std::vector<Vec2>& getPoints() const { return points_; }

protected:
    Vec2 positionAt(float t) const;
    std::vector<Vec2> points_;
    float tension_ = 0;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, std::vector<Vec2> points);
    CatmullRomTo* clone() const override;
};

// ----- time --------------------------------------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }
};

// ----- containers ----------------------------------------------------------------------------------

// Runs its actions one after another; its duration is the sum. Instant actions fire exactly once,
// in order, also when one frame passes several of them. Null entries are skipped; an endless
// action (RepeatForever) is refused with a log line, here and in Spawn and Repeat.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed children in reverse order; null when a child has no reverse.
    Sequence* reverse() const override;
    std::size_t getActionCount() const { return actions_.size(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // end time of each child, seconds from the start
    std::size_t current_ = 0;   // first child that has not finished
    bool currentStarted_ = false;
};

// Runs its actions together; its duration is the longest one's.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action a number of times in a row, restarting it on its target each time.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1, completed_ = 0;
    bool innerRunning_ = false;
};

// Restarts its action each time it finishes, carrying over the time left from the frame. An
// instant action runs once a frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
};

// ----- instants ------------------------------------------------------------------------------------

// Calls a function: plain, or with the node the action runs on. Data goes in by capture.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* create(std::function<void(Node*)> fn);
    // Member-function forms, as `CallFunc::create(this, &MyLayer::done)`; a target that is a Ref
    // is retained until the action goes.
    template <class T, class U>
    static CallFunc* create(T* target, void (U::*method)()) {
        U* self = target;
        return withTarget(target, [self, method](Node*) { (self->*method)(); });
    }
    template <class T, class U>
    static CallFunc* create(T* target, void (U::*method)(Node*)) {
        U* self = target;
        return withTarget(target, [self, method](Node* n) { (self->*method)(n); });
    }
    template <class T, class U, class D, class E>
    static CallFunc* create(T* target, void (U::*method)(Node*, D), E data) {
        U* self = target;
        D value = data;
        return withTarget(target, [self, method, value](Node* n) { (self->*method)(n, value); });
    }
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    template <class T>
    static CallFunc* withTarget(T* target, std::function<void(Node*)> fn) {
        CallFunc* c = create(std::move(fn));
        if constexpr (std::is_base_of_v<Ref, T>) c->keep_.reset(target);
        return c;
    }
    std::function<void(Node*)> fn_;
    RefPtr<Ref> keep_;
};

// The same as CallFunc with a node argument, under the name callers know.
class CallFuncN : public CallFunc {
public:
    static CallFunc* create(std::function<void(Node*)> fn) { return CallFunc::create(std::move(fn)); }
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
};

// Removes the node it runs on from its parent (with clean-up by default: its actions and timers
// stop). Safe at the end of a sequence running on that same node.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool cleanup_ = true;
};

}  // namespace eng
