/*
 * Implements the actions: intervals that set a node property from progress, containers that play
 * other actions, and instants. Intervals fix their start values in startWithTarget(), and
 * update(t) computes from those, so steps do not add up rounding errors. Containers start, update
 * and stop their children themselves; after a child's update(1) they look at target_ again,
 * because the child may have removed the node and so stopped the container. clone() and reverse()
 * go back through create() with the configured values, not the running state.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace eng {

namespace {
// Progress arrives as a float; a child due exactly at a frame boundary must not slip a frame.
constexpr double kTimeTolerance = 1e-6;   // seconds
// Repeat multiplies the float progress by its count, and the rounding error with it: about 6e-8
// near 1 becomes 6e-6 at 100 cycles, still inside this margin.
constexpr double kCycleTolerance = 1e-5;  // fractions of a cycle

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // From 255 to 0 at t = 0.25 gives 191.25, stored as 191. Eases may pass t = 1: from 0 to 255
    // at 1.1 gives about 280.5, which the clamp holds at 255; the bare cast would wrap it to 25.
    float v = a + (static_cast<float>(b) - a) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The children a container can drive: nulls are skipped, and an endless action cannot be one
// (containers play children by progress, which an endless action does not have).
std::vector<FiniteTimeAction*> playable(const std::vector<FiniteTimeAction*>& actions, const char* container) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        if (dynamic_cast<RepeatForever*>(a)) {
            logError("%s: a RepeatForever cannot be inside it; run it separately (e.g. from a CallFunc)", container);
            continue;
        }
        out.push_back(a);
    }
    return out;
}

// The copies are autoreleased, so the new container must retain them before the pool drains.
// Containers hold no null children, so none is tested for here.
template <class Vec>
std::vector<FiniteTimeAction*> clones(const Vec& actions) {
    std::vector<FiniteTimeAction*> out;
    for (auto& a : actions) out.push_back(a->clone());
    return out;
}
}  // namespace

// The common body of create(): a new T with its duration, fields set by the statements given,
// handed to the autorelease pool.
#define ENG_MAKE(T, duration, ...)  \
    T* a = new T();                 \
    a->initWithDuration(duration);  \
    __VA_ARGS__;                    \
    a->autorelease();               \
    return a

// ----- moves ---------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float d, Vec2 delta) { ENG_MAKE(MoveBy, d, a->delta_ = delta); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so an action run again continues from where the node is by then.
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Sets an absolute position. Two moves running on one node therefore do not add up: the one
    // stepped later in the frame wins.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float d, Vec2 p) { ENG_MAKE(MoveTo, d, a->end_ = p); }
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, as it depends on where the node stands: from x = 10 to x =
    // 30 it is 20. MoveBy's update() does the rest.
    delta_ = end_ - start_;
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// ----- scales --------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float sx, float sy) { ENG_MAKE(ScaleTo, d, a->endX_ = sx, a->endY_ = sy); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float d, float fx, float fy) { ENG_MAKE(ScaleBy, d, a->endX_ = fx, a->endY_ = fy); }
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Here endX_ and endY_ are factors, turned into differences that the inherited update() can
    // use: scale 2 by factor 1.5 gives 2 * 1.5 - 2 = 1, ending at 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}
ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no reciprocal. The null makes the reverse() of a Sequence or Spawn around
    // it null as well.
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return create(duration_, 1 / endX_, 1 / endY_);
}

// ----- rotations ---------------------------------------------------------------------------------

RotateTo* RotateTo::create(float d, float deg) { ENG_MAKE(RotateTo, d, a->end_ = deg); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both angles are cut to less than one turn, then a difference of more than half a turn goes
    // the other way round. From 350 to 10 the difference is -340, which becomes +20. fmod keeps
    // the sign, so -370 becomes -10; for angles from 0 up to 360 the result is the shorter way.
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = std::fmod(end_, 360.f) - start_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float d, float deg) { ENG_MAKE(RotateBy, d, a->delta_ = deg); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not wrapped, unlike RotateTo, so a delta of 720 really turns twice.
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

// ----- opacity and colour --------------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t o) { ENG_MAKE(FadeTo, d, a->to_ = o); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float d) { ENG_MAKE(FadeIn, d, a->to_ = 255); }
void FadeIn::startWithTarget(Node* target) {
    // Skips FadeTo's start, which would read the current opacity. A fade in begins at 0 whatever
    // the node shows, so a visible node vanishes on the first frame.
    ActionInterval::startWithTarget(target);
    from_ = 0;
}
FadeIn* FadeIn::clone() const { return create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float d) { ENG_MAKE(FadeOut, d, a->to_ = 0); }
void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The counterpart of FadeIn: a half-transparent node jumps to full opacity before it fades.
    from_ = 255;
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float d, Color3B c) { ENG_MAKE(TintTo, d, a->to_ = c); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_)
        target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}
TintTo* TintTo::clone() const { return create(duration_, to_); }

// ----- curves --------------------------------------------------------------------------------------

Vec2 bezierAt(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float t) {
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The curve starts at
    // p0 and ends at p3, while c1 and c2 only pull it towards them.
    float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

BezierBy* BezierBy::create(float d, const BezierConfig& c) { ENG_MAKE(BezierBy, d, a->config_ = c); }
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierBy::update(float t) {
    if (!target_) return;
    // The end point is exact at t = 1, not a sum of rounded terms.
    Vec2 offset = t >= 1 ? config_.endPosition
                         : bezierAt({0, 0}, config_.controlPoint_1, config_.controlPoint_2, config_.endPosition, t);
    target_->setPosition(start_ + offset);
}
BezierBy* BezierBy::clone() const { return create(duration_, config_); }
BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: relative to the end, the points come in reverse order.
    const Vec2 end = config_.endPosition;
    // With control points (2,5) and (8,5) and end (10,0), the reverse has (-2,5), (-8,5) and
    // (-10,0).
    return create(duration_, BezierConfig{config_.controlPoint_2 - end, config_.controlPoint_1 - end, -end});
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) { ENG_MAKE(BezierTo, d, a->absolute_ = c); }
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // BezierBy works with offsets from the start. The absolute points are kept apart, so a second
    // run from another place computes new offsets and clone() can pass them on.
    config_ = {absolute_.controlPoint_1 - start_, absolute_.controlPoint_2 - start_, absolute_.endPosition - start_};
}
BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t) {
    float t2 = t * t, t3 = t2 * t;
    // The weights give p1 at t = 0 and p2 at t = 1; p0 and p3 only set the direction in which the
    // curve passes those points. Tension 1 makes s zero and the path a straight line from p1 to
    // p2; tension 0 gives s = 0.5.
    float s = (1 - tension) / 2;
    float b1 = s * (-t3 + 2 * t2 - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

CardinalSplineTo* CardinalSplineTo::create(float d, std::vector<Vec2> points, float tension) {
    if (points.empty()) {
        logError("CardinalSplineTo: no points");
        return nullptr;
    }
    ENG_MAKE(CardinalSplineTo, d, a->points_ = std::move(points), a->tension_ = tension);
}
Vec2 CardinalSplineTo::positionAt(float t) const {
    const std::size_t n = points_.size();
    // A single point has no segments, and n - 1 would be a zero divisor below. Progress outside 0
    // to 1, as eases may send it, stays on the first or last point.
    if (n == 1 || t <= 0) return points_.front();
    if (t >= 1) return points_.back();
    const float segment = 1.f / static_cast<float>(n - 1);
    // Picks the segment, then the progress inside it. Five points make segments of 0.25, so t =
    // 0.6 falls in segment 2 with local = (0.6 - 0.5) / 0.25 = 0.4. The limit n - 2 keeps rounding
    // just below t = 1 from choosing a segment past the last.
    std::size_t p = std::min(static_cast<std::size_t>(t / segment), n - 2);
    float local = (t - segment * static_cast<float>(p)) / segment;
    // The first segment has no point before it and the last none after it, so the end points stand
    // in for them. The index is signed because i - 1 is -1 in the first segment.
    auto at = [&](std::ptrdiff_t i) {
        return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n - 1)))];
    };
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(p);
    return cardinalSplineAt(at(i - 1), at(i), at(i + 1), at(i + 2), tension_, local);
}
void CardinalSplineTo::update(float t) {
    // The points are absolute, so progress 0 puts the node on the first point wherever it was
    // before.
    if (target_) target_->setPosition(positionAt(t));
}
CardinalSplineTo* CardinalSplineTo::clone() const { return create(duration_, points_, tension_); }
CardinalSplineTo* CardinalSplineTo::reverse() const {
    // Absolute points need only the opposite order; no offsets have to be negated.
    std::vector<Vec2> back(points_.rbegin(), points_.rend());
    return create(duration_, std::move(back), tension_);
}

CatmullRomTo* CatmullRomTo::create(float d, std::vector<Vec2> points) {
    if (points.empty()) {
        logError("CatmullRomTo: no points");
        return nullptr;
    }
    ENG_MAKE(CatmullRomTo, d, a->points_ = std::move(points), a->tension_ = 0.5f);
}
CatmullRomTo* CatmullRomTo::clone() const { return create(duration_, points_); }

// ----- time --------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) { ENG_MAKE(DelayTime, d, (void)0); }
DelayTime* DelayTime::clone() const { return create(duration_); }

// ----- containers ----------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = makeAutoreleased<Sequence>();
    double end = 0;
    for (FiniteTimeAction* a : playable(actions, "Sequence")) {
        // ends_ holds the running total at which each child finishes: durations 1, 0 and 2 give 1,
        // 1 and 3. A sequence left without children has duration 0.
        s->actions_.emplace_back(a);
        end += a->getDuration();
        s->ends_.push_back(end);
    }
    s->initWithDuration(static_cast<float>(end));
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Children are not started here but when their turn comes, so each reads the node as the
    // previous one left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most the current child is running: earlier ones were stopped in update(), later ones have
    // not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Seconds since the start; a zero-length sequence (instants only) runs through at once.
    const double time = duration_ > 0 ? static_cast<double>(t) * duration_ : 0;
    const bool atEnd = t >= 1 || duration_ <= 0;
    // One update may pass several children, and each still gets its start, exactly 1 and its stop.
    // With durations 1, 0 and 2 and t = 0.5 the time is 1.5: the first two finish, and the third
    // gets (1.5 - 1) / 2 = 0.25.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_].get();
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double start = ends_[current_] - child->getDuration();
        if (atEnd || time + kTimeTolerance >= ends_[current_]) {
            child->update(1);
            if (!target_) return;  // the child removed our node: we were stopped
            child->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        double local = (time - start) / child->getDuration();
        // The first child is exempt, so an ease that dips below 0 at the beginning still reaches
        // it.
        if (current_ > 0) local = std::max(local, 0.0);  // eases may pull time back before this child
        child->update(static_cast<float>(local));
        return;
    }
}

Sequence* Sequence::clone() const { return create(clones(actions_)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole sequence irreversible; a partial reverse
        // would not lead back.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = makeAutoreleased<Spawn>();
    float longest = 0;
    for (FiniteTimeAction* a : playable(actions, "Spawn")) {
        s->actions_.emplace_back(a);
        // The longest child sets the length; shorter ones finish earlier and then rest.
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Set before any child starts, since stop() reads it and may be called while the children are
    // starting.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) {
        a->startWithTarget(target);
        if (!target_) return;
    }
}

void Spawn::stop() {
    // Without a target the spawn has already stopped, and its children must not be stopped a
    // second time.
    if (target_) {
        for (std::size_t i = 0; i < finished_.size(); ++i)
            if (!finished_[i]) actions_[i]->stop();
    }
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i].get();
        const float d = child->getDuration();
        // Each child runs on its own clock: in a spawn of 1 and 2 seconds, at 1.5 seconds the
        // first has had its final 1 and the second gets 0.75. A child of zero length finishes on
        // the first update, so instants fire at the start.
        if (t >= 1 || duration_ <= 0 || d <= 0 || time + kTimeTolerance >= d) {
            finished_[i] = true;
            child->update(1);
            if (!target_) return;
            child->stop();
        } else {
            child->update(static_cast<float>(time / d));
        }
    }
}

Spawn* Spawn::clone() const { return create(clones(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // Null and RepeatForever both leave the list empty; the caller then gets null, which other
    // containers skip.
    if (playable({action}, "Repeat").empty()) {
        logError("Repeat: no action to repeat");
        return nullptr;
    }
    ENG_MAKE(Repeat, action->getDuration() * static_cast<float>(times), a->inner_.reset(action), a->times_ = times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
    // With zero repetitions the inner action never starts, and innerRunning_ keeps update() from
    // driving it.
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    // Cycles run so far, as a real number; every completed cycle ends with exactly 1.
    const double cycles = (t >= 1 || inner_->getDuration() <= 0) ? times_ : static_cast<double>(t) * times_;
    // Three repeats of a 2-second action at t = 0.5 give cycles = 1.5: the first cycle is
    // completed, the second starts and gets 0.5 below. An inner action without length runs all its
    // repeats in one update.
    while (target_ && completed_ < times_ && cycles + kCycleTolerance >= completed_ + 1) {
        inner_->update(1);
        if (!target_) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_) {
            // Each cycle starts afresh from the node's current state, so a MoveBy of 10 repeated
            // three times ends 30 away. After the last cycle nothing is started, so no child is
            // left running.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    if (!target_ || !innerRunning_) return;
    double local = cycles - completed_;
    if (completed_ > 0) local = std::max(local, 0.0);  // eases may pull time back before this cycle
    inner_->update(static_cast<float>(local));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        logError("RepeatForever: null action");
        return nullptr;
    }
    ENG_MAKE(RepeatForever, action->getDuration(), a->inner_.reset(action));
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // A repeated stop() finds no target and leaves the inner action alone.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    // Uses step() and not update(), so the inner action keeps its own elapsed time, from which the
    // overshoot is taken.
    inner_->step(dt);
    // A frame longer than the action runs further cycles with the time left over.
    for (int cycle = 0; target_ && inner_->isDone() && cycle < 1000; ++cycle) {
        auto* interval = dynamic_cast<ActionInterval*>(inner_.get());
        // A 1-second action that has reached 1.25 leaves 0.25 for the next cycle. An action that
        // finished within the tolerance may give a slightly negative value, which the test below
        // treats as nothing left.
        double over = interval ? interval->getElapsed() - interval->getDuration() : 0;
        inner_->stop();
        inner_->startWithTarget(target_);
        if (!interval || inner_->getDuration() <= 0) break;  // instants: once a frame
        // An interval's first step after a start ignores its dt, so without this call the time
        // left over would be lost in the next one.
        inner_->step(0);  // progress 0: leading instants of a sequence fire
        if (over <= 0 || !target_) break;
        inner_->step(static_cast<float>(over));
    }
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    // An inner action without a reverse gives null here, not an endless copy of the forward one.
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// ----- instants ------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    // Both forms are stored as one function type. The wrapper itself is never empty, so an empty
    // fn has to be caught inside it.
    return create(std::function<void(Node*)>([fn = std::move(fn)](Node*) {
        if (fn) fn();
    }));
}

CallFunc* CallFunc::create(std::function<void(Node*)> fn) {
    auto* c = makeAutoreleased<CallFunc>();
    c->fn_ = std::move(fn);
    return c;
}

void CallFunc::update(float t) {
    if (!fn_) return;
    // Keep the function alive while it runs: it may remove the node and with it this action.
    RefPtr<CallFunc> self(this);
    fn_(target_);
}

CallFunc* CallFunc::clone() const {
    // create() sets only the function, so keep_ must be carried over separately.
    CallFunc* c = create(fn_);
    c->keep_ = keep_;
    return c;
}

Place* Place::create(Vec2 p) {
    auto* a = makeAutoreleased<Place>();
    a->position_ = p;
    return a;
}
void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

Show* Show::create() { return makeAutoreleased<Show>(); }
void Show::update(float t) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
// Replaces the default for instants, a copy of itself, which would leave the node visible.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return makeAutoreleased<Hide>(); }
void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return makeAutoreleased<ToggleVisibility>(); }
void ToggleVisibility::update(float t) {
    // Depends on the state at the moment it fires, so two runs in a row restore the node.
    if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = makeAutoreleased<RemoveSelf>();
    a->cleanup_ = cleanup;
    return a;
}
void RemoveSelf::update(float t) {
    // Nothing is touched after this call: the removal may stop this action and clear its target,
    // which the containers test for afterwards.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

}  // namespace eng
