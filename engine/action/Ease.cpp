/*
 * Bends the progress of an interval action along a curve. create wraps the action and takes over
 * its duration, startWithTarget and stop reach both wrapper and inner action, and update sends the
 * inner action the progress that easeValue computes. Most opposite curves come from one helper by
 * the mirror 1 - f(1 - t), which is also why reverse can swap In for Out.
 */
#include "engine/action/Ease.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Four parabolas of the same steepness that meet at height 1: at t = 1/2.75 the first gives 1, and
// the second gives 0.25 + 0.75. Changing one offset without its added constant makes the curve
// jump.
float bounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Negative while t < s / (s + 1), about 0.63 for s = 1.70158; that is the pull backwards before
// the start.
float backIn(float t, float s) { return t * t * ((s + 1) * t - s); }

// At t = 0 the sine is -1, so the result is 0. The period is a divisor and must not be zero.
float elasticOut(float t, float period) {
    return std::pow(2.f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

// Plays an "in" curve forwards for the first half and mirrored for the second.
template <class F>
float inOut(float t, F in) {
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

EaseCurve reverseOf(EaseCurve c) {
    switch (c) {
        case EaseCurve::SineIn: return EaseCurve::SineOut;
        case EaseCurve::SineOut: return EaseCurve::SineIn;
        case EaseCurve::In: return EaseCurve::Out;
        case EaseCurve::Out: return EaseCurve::In;
        case EaseCurve::BackIn: return EaseCurve::BackOut;
        case EaseCurve::BackOut: return EaseCurve::BackIn;
        case EaseCurve::BounceIn: return EaseCurve::BounceOut;
        case EaseCurve::BounceOut: return EaseCurve::BounceIn;
        case EaseCurve::ElasticIn: return EaseCurve::ElasticOut;
        case EaseCurve::ElasticOut: return EaseCurve::ElasticIn;
        default: return c;  // the in-out curves are their own reverse
    }
}
}  // namespace

float easeValue(EaseCurve curve, float t, float p) {
    // Pins both ends exactly; elasticOut, for one, only comes close to 1 at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
        case EaseCurve::SineOut: return std::sin(t * kPi / 2);
        case EaseCurve::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
        case EaseCurve::In: return std::pow(t, p);
        case EaseCurve::Out: return 1 - std::pow(1 - t, p);
        case EaseCurve::InOut: return inOut(t, [p](float x) { return std::pow(x, p); });
        case EaseCurve::BackIn: return backIn(t, p);
        case EaseCurve::BackOut: return 1 - backIn(1 - t, p);
        // inOut halves the dip, and the larger overshoot makes up for it: for p = 1.70158 it stays
        // about 0.1.
        case EaseCurve::BackInOut: return inOut(t, [p](float x) { return backIn(x, p * 1.525f); });
        case EaseCurve::BounceIn: return 1 - bounce(1 - t);
        case EaseCurve::BounceOut: return bounce(t);
        case EaseCurve::BounceInOut: return inOut(t, [](float x) { return 1 - bounce(1 - x); });
        case EaseCurve::ElasticIn: return 1 - elasticOut(1 - t, p);
        case EaseCurve::ElasticOut: return elasticOut(t, p);
        case EaseCurve::ElasticInOut: return inOut(t, [p](float x) { return 1 - elasticOut(1 - x, p); });
    }
    return t;
}

ActionEase* ActionEase::create(EaseCurve curve, ActionInterval* action, float parameter) {
    if (!action) {
        logError("ActionEase: null action");
        return nullptr;
    }
    auto* e = makeAutoreleased<ActionEase>();
    e->initWithDuration(action->getDuration());
    e->inner_.reset(action);
    e->curve_ = curve;
    e->parameter_ = parameter;
    return e;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// Back and Elastic curves can pass values below 0 or above 1 to the inner action.
void ActionEase::update(float t) { inner_->update(easeValue(curve_, t, parameter_)); }

ActionEase* ActionEase::clone() const { return create(curve_, inner_->clone(), parameter_); }

ActionEase* ActionEase::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The inner action may have no reverse; the check returns null without create logging an
    // error.
    return r ? create(reverseOf(curve_), r, parameter_) : nullptr;
}

}  // namespace eng
