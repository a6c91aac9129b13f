#pragma once
// Eases: an interval action played through a curve of its progress. All start at 0 and end at 1;
// Back and Elastic overshoot on the way. The reverse of an "In" ease is the "Out" ease of the
// reversed action and the other way round.
#include "engine/action/Action.h"

namespace eng {

enum class EaseCurve {
    SineIn, SineOut, SineInOut,
    In, Out, InOut,              // power curves; parameter = rate
    BackIn, BackOut, BackInOut,  // parameter = overshoot
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,  // parameter = period
};

// The eased progress of a curve at t in [0, 1].
float easeValue(EaseCurve curve, float t, float parameter);

class ActionEase : public ActionInterval {
public:
    static ActionEase* create(EaseCurve curve, ActionInterval* action, float parameter);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    EaseCurve getCurve() const { return curve_; }

private:
    RefPtr<ActionInterval> inner_;
    EaseCurve curve_ = EaseCurve::SineIn;
    float parameter_ = 0;
};

// The names callers use: `EaseSineIn::create(MoveTo::create(...))`.
#define ENG_EASE(Name, Curve, Default)                                                            \
    struct Name {                                                                                 \
        static ActionEase* create(ActionInterval* action, float parameter = Default) {            \
            return ActionEase::create(EaseCurve::Curve, action, parameter);                      \
        }                                                                                         \
    };
ENG_EASE(EaseSineIn, SineIn, 0)
ENG_EASE(EaseSineOut, SineOut, 0)
ENG_EASE(EaseSineInOut, SineInOut, 0)
ENG_EASE(EaseIn, In, 2)
ENG_EASE(EaseOut, Out, 2)
ENG_EASE(EaseInOut, InOut, 2)
ENG_EASE(EaseBackIn, BackIn, 1.70158f)
ENG_EASE(EaseBackOut, BackOut, 1.70158f)
ENG_EASE(EaseBackInOut, BackInOut, 1.70158f)
ENG_EASE(EaseBounceIn, BounceIn, 0)
ENG_EASE(EaseBounceOut, BounceOut, 0)
ENG_EASE(EaseBounceInOut, BounceInOut, 0)
ENG_EASE(EaseElasticIn, ElasticIn, 0.3f)
ENG_EASE(EaseElasticOut, ElasticOut, 0.3f)
ENG_EASE(EaseElasticInOut, ElasticInOut, 0.45f)
#undef ENG_EASE

}  // namespace eng
