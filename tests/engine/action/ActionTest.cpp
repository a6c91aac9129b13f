// End states and lengths of the action catalogue, containers with instants, removal from inside an
// action, reverse, clone and eases.
#include <gtest/gtest.h>

#include <functional>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {
// Runs actions on nodes through the director's frame loop and checks where the nodes end up, when
// the actions finish and in which order callbacks fire. The fixture starts a scene, addNode() puts
// a node into it, and a test then steps time with frames() or seconds(), or with mainLoop() when
// it needs a frame of a chosen length. Expected frame counts come from framesFor(), which counts
// the starting frame as well as the duration. The last test checks the ease curves by value,
// without running a node.
constexpr float kFrame = Director::kFixedStep;

// Frames until an action of this length is done: one to start (progress 0), then its time.
int framesFor(float duration) { return 1 + static_cast<int>(std::lround(duration / kFrame)); }
}  // namespace

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // The scene owns the node once it is added, so the returned pointer is good only while the
    // node stays in the scene. The default position is part of the expected results: relative
    // moves below are checked as 100 plus their offset.
    Node* addNode(Vec2 at = {100, 100}) {
        Node* n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
    Scene* scene = nullptr;
};

TEST_F(ActionTest, EachActionReachesItsEndStateExactlyWhenItsTimeIsUp) {
    struct Case {
        const char* name;
        // A factory rather than a finished action, so each action is built inside the loop, just
        // before its node runs it.
        std::function<FiniteTimeAction*()> make;
        float duration;
        std::function<void(Node*)> check;
    };
    auto at = [](float x, float y) {
        return [x, y](Node* n) {
            EXPECT_FLOAT_EQ(n->getPositionX(), x);
            EXPECT_FLOAT_EQ(n->getPositionY(), y);
        };
    };
    // The third point is the end of the curve and the first two only bend it, which is why
    // BezierTo must finish at (400, 500).
    const BezierConfig curve{{300, 100}, {350, 400}, {400, 500}};
    // Relative cases start from (100, 100), rotation 0 and scale 1. MoveBy {6, -20} therefore ends
    // at (106, 80), and RotateTo 270 ends at -90 because that turn is shorter than 270 degrees
    // forward.
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, {300, 40}); }, 0.5f, at(300, 40)},
        {"MoveBy", [] { return MoveBy::create(0.05f, {6, -20}); }, 0.05f, at(106, 80)},
        {"ScaleTo", [] { return ScaleTo::create(0.1f, 5, 1); }, 0.1f,
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 5); EXPECT_EQ(n->getScaleY(), 1); }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 2); }, 0.2f, [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 2); }},
        {"RotateTo the short way", [] { return RotateTo::create(0.2f, 270); }, 0.2f,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -90); }},
        {"RotateBy", [] { return RotateBy::create(1, -360); }, 1, [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -360); }},
        {"FadeOut", [] { return FadeOut::create(0.15f); }, 0.15f, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(1, 128); }, 1, [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"TintTo", [] { return TintTo::create(1.2f, 255, 0, 0); }, 1.2f,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B::red()); }},
        {"BezierTo", [=] { return BezierTo::create(0.5f, curve); }, 0.5f, at(400, 500)},
        {"BezierBy", [] { return BezierBy::create(0.7f, BezierConfig{{0, 220}, {10, 110}, {50, 60}}); }, 0.7f,
         at(150, 160)},
        {"CardinalSplineTo", [] { return CardinalSplineTo::create(0.5f, {{100, 100}, {200, 300}, {400, 0}}, 0); },
         0.5f, at(400, 0)},
        {"EaseSineIn", [] { return EaseSineIn::create(MoveTo::create(0.3f, {7, 9})); }, 0.3f, at(7, 9)},
        {"EaseBackIn", [] { return EaseBackIn::create(MoveTo::create(0.3f, {7, 9})); }, 0.3f, at(7, 9)},
        {"EaseBounceIn", [] { return EaseBounceIn::create(ScaleTo::create(0.3f, 1.5f)); }, 0.3f,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 1.5f); }},
        {"Sequence adds up", [] {
             // The length is 0.2 + 0.3 + 0.1 = 0.6, and the two moves add up to (110, 110).
             return Sequence::create({MoveBy::create(0.2f, {10, 0}), DelayTime::create(0.3f), MoveBy::create(0.1f, {0, 10})});
         }, 0.6f, at(110, 110)},
        {"Spawn takes the longest", [] { return Spawn::create(MoveBy::create(0.2f, {10, 0}), RotateBy::create(0.5f, 90)); },
         0.5f, [](Node* n) { EXPECT_FLOAT_EQ(n->getPositionX(), 110); EXPECT_FLOAT_EQ(n->getRotation(), 90); }},
        {"Repeat counts", [] { return Repeat::create(MoveBy::create(0.1f, {10, 0}), 3); }, 0.3f, at(130, 100)},
        {"MoveBy and its reverse", [] {
             auto* m = MoveBy::create(0.2f, {10, 10});
             return Sequence::create(m, m->reverse());
         }, 0.4f, at(100, 100)},
        {"Sequence reversed", [] {
             // Reversing flips both the order and each step: the delay comes first, then scaling
             // by 1/2, then a move of -10. That leaves scale 0.5 and x = 90.
             return Sequence::create(MoveBy::create(0.1f, {10, 0}), ScaleBy::create(0.1f, 2), DelayTime::create(0.1f))
                 ->reverse();
         }, 0.3f, [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 0.5f); EXPECT_FLOAT_EQ(n->getPositionX(), 90); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        FiniteTimeAction* action = c.make();
        ASSERT_NE(action, nullptr);
        EXPECT_NEAR(action->getDuration(), c.duration, 1e-6);
        n->runAction(action);
        // Stops one frame short. For a duration of N steps framesFor() gives N + 1; the first
        // frame only starts the action, so after N frames it has covered N - 1 steps and must
        // still be running.
        frames(framesFor(c.duration) - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "finished early";
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "not finished in time";
        c.check(n);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, CurvesPassThroughTheirPoints) {
    Node* n = addNode();
    n->runAction(CardinalSplineTo::create(1, {{100, 100}, {200, 300}, {400, 0}}, 0));
    // Three points make two segments, so half of the one-second duration falls on the middle
    // point, (200, 300).
    frames(framesFor(0.5f));
    EXPECT_NEAR(n->getPositionX(), 200, 1e-2);
    EXPECT_NEAR(n->getPositionY(), 300, 1e-2);

    EXPECT_EQ(bezierAt({0, 0}, {0, 10}, {10, 10}, {10, 0}, 0), Vec2(0, 0));
    // At 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8: x = 3.75 + 1.25 = 5 and y = 3.75 + 3.75
    // = 7.5.
    EXPECT_EQ(bezierAt({0, 0}, {0, 10}, {10, 10}, {10, 0}, 0.5f), Vec2(5, 7.5f));
    // Reversed curves retrace the same path.
    Node* m = addNode({0, 0});
    auto* there = BezierBy::create(0.5f, BezierConfig{{0, 10}, {10, 10}, {10, 0}});
    m->runAction(Sequence::create(there, there->reverse()));
    // 0.75 s is the whole way out plus half of the way back, so the node must be at the curve's
    // midpoint again, (5, 7.5).
    frames(framesFor(0.75f));
    EXPECT_NEAR(m->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(m->getPositionY(), 7.5f, 1e-3);
    // framesFor() adds a starting frame that the running sequence no longer needs, so this goes
    // one frame past the end.
    frames(framesFor(0.25f));
    EXPECT_EQ(m->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, InstantsInContainersFireOnceEachInOrderWhateverTheFrameLength) {
    std::string log;
    // The letter is copied into the callback, while log is shared by reference and so records the
    // firing order across all actions.
    auto mark = [&](char c) { return CallFunc::create([&log, c] { log += c; }); };
    Node* n = addNode();
    // The delays add up to 0.1 + 3 * 0.05 = 0.25 s. The instants take no time of their own, so
    // their order must come from their place in the sequence.
    n->runAction(Sequence::create({mark('a'), DelayTime::create(0.1f), mark('b'), mark('c'),
                                   Repeat::create(Sequence::create(DelayTime::create(0.05f), mark('r')), 3),
                                   mark('d')}));
    director()->mainLoop(0);  // starts: the leading instant fires at progress 0
    EXPECT_EQ(log, "a");
    director()->mainLoop(5);  // one long frame covers everything else
    EXPECT_EQ(log, "abcrrrd");
    frames(10);
    EXPECT_EQ(log, "abcrrrd");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // Only instants: a zero-length sequence runs through on its first frame.
    log.clear();
    n->runAction(Sequence::create(mark('x'), mark('y'), nullptr));
    frames(1);
    EXPECT_EQ(log, "xy");

    // RepeatForever carries the time left over into the next cycle, and an instant runs once a frame.
    log.clear();
    // 0.35 s holds three full cycles of 0.1 s, so 'f' fires three times in a single frame. The
    // bare instant has no length to divide the time by and fires once for each of the two
    // mainLoop() calls.
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), mark('f'))));
    n->runAction(RepeatForever::create(mark('i')));
    director()->mainLoop(0);
    director()->mainLoop(0.35f);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'f'), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'i'), 2);
    n->stopAllActions();
    frames(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'f'), 3);

    // An endless action has no progress for a container to follow: refused, loudly.
    Sequence* s = Sequence::create(DelayTime::create(0.2f), RepeatForever::create(mark('z')));
    // Only the delay was taken in; the endless action was left out instead of making the whole
    // sequence fail.
    EXPECT_EQ(s->getActionCount(), 1u);
    EXPECT_TRUE(logged("RepeatForever cannot be inside"));
}

TEST_F(ActionTest, AnInstantBetweenDelaysFiresOnTheFrameItsTimeIsReached) {
    for (float delay : {0.05f, 0.1f, 0.25f, 0.8f, 1.f, 2.5f}) {
        SCOPED_TRACE(delay);
        int fired = 0;
        Node* n = addNode();
        // Both actions share one counter: the sequence adds 1 and the repeat adds 10, so the
        // digits of fired show which of them ran and how often.
        n->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([&] { ++fired; }),
                                      DelayTime::create(delay)));
        n->runAction(Repeat::create(Sequence::create(DelayTime::create(delay), CallFunc::create([&] { fired += 10; })), 2));
        frames(framesFor(delay) - 1);
        EXPECT_EQ(fired, 0);
        // This frame brings the elapsed time to exactly the delay. Both callbacks must fire here,
        // giving 1 + 10 = 11, even where the delay is not exact in floating point.
        frames(1);
        EXPECT_EQ(fired, 11);
        // The actions are already started, so the frames for one more delay do not include a
        // starting frame. The repeat fires its second round, 11 + 10 = 21, while the sequence only
        // finishes its trailing delay.
        frames(framesFor(delay) - 1);
        EXPECT_EQ(fired, 21);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, ANodeRemovedByItsOwnActionGoesSafelyAndStopsTheRest) {
    // Reports its own destruction through a flag outside the node, since the node cannot be asked
    // once it is gone. The flag must be set before the node can die.
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false, after = false;
    auto* n = makeAutoreleased<Watched>();
    n->gone = &gone;
    scene->addChild(n);
    // Draining the pool leaves the scene as the only owner, so the removal inside the callback
    // really drops the last reference.
    frames(1);
    n->runAction(Sequence::create({MoveBy::create(0.1f, {5, 0}), CallFunc::create([](Node* self) {
                                       self->removeFromParent();
                                       self->setPosition({1, 1});  // still alive while the callback runs
                                   }),
                                   CallFunc::create([&] { after = true; })}));
    seconds(0.5f);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(after) << "the clean-up stops the rest of the sequence";

    // RemoveSelf at the end of a sequence (and inside a spawn inside a repeat).
    Node* m = addNode();
    // RemoveSelf fires at 0.05 s, halfway through the fade, so neither the rest of the spawn nor
    // the second round may touch the node.
    m->runAction(Repeat::create(Spawn::create(FadeOut::create(0.1f), Sequence::create(DelayTime::create(0.05f), RemoveSelf::create())), 2));
    seconds(0.2f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, AnActionMayDestroyAnotherNodeWhoseActionsAreStillToRun) {
    Node* killer = addNode();
    Node* victim = addNode();
    victim->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    // Lets the pool release its reference to victim; otherwise removing it from the scene would
    // not destroy it.
    frames(1);
    killer->runAction(CallFunc::create([victim] { victim->removeFromParent(); }));  // its last owner
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Covers both nodes: the killer's instant has finished, and victim's endless action must have
    // left the manager together with its node.
    EXPECT_EQ(director()->getActionManager()->actionCount(), 0u);
}

TEST_F(ActionTest, StopAllActionsAndPlaceShowHideAndClones) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    // Hide fires on the first frame, while Place and Show wait for the 0.1 s delay. This is why
    // visibility is checked once after one frame and again after 0.2 s.
    n->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Place::create({5, 6}), Show::create()));
    frames(1);
    EXPECT_FALSE(n->isVisible());
    seconds(0.2f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
    n->stopAllActions();
    const float r = n->getRotation();
    frames(5);
    EXPECT_EQ(n->getRotation(), r);

    // A clone runs on its own; running one action object twice is refused.
    auto* move = MoveBy::create(0.1f, {10, 0});
    Node* a = addNode({0, 0});
    Node* b = addNode({0, 0});
    a->runAction(move);
    b->runAction(move->clone());
    b->runAction(move);
    EXPECT_TRUE(logged("already running"));
    seconds(0.2f);
    EXPECT_EQ(a->getPositionX(), 10);
    // The refused second run must add nothing: had move also run on b, x would be 20.
    EXPECT_EQ(b->getPositionX(), 10);
}

TEST_F(ActionTest, EasesStartAtZeroEndAtOneAndTheirReversesMirrorThem) {
    const std::pair<EaseCurve, EaseCurve> pairs[] = {
        {EaseCurve::SineIn, EaseCurve::SineOut},     {EaseCurve::In, EaseCurve::Out},
        {EaseCurve::BackIn, EaseCurve::BackOut},     {EaseCurve::BounceIn, EaseCurve::BounceOut},
        {EaseCurve::ElasticIn, EaseCurve::ElasticOut}, {EaseCurve::SineInOut, EaseCurve::SineInOut},
        {EaseCurve::InOut, EaseCurve::InOut},        {EaseCurve::BackInOut, EaseCurve::BackInOut},
        {EaseCurve::BounceInOut, EaseCurve::BounceInOut}, {EaseCurve::ElasticInOut, EaseCurve::ElasticInOut},
    };
    for (auto [in, out] : pairs) {
        ActionEase* e = ActionEase::create(in, MoveBy::create(1, {10, 0}), 2);
        // In and out curves swap on reverse, while the in-out curves are their own reverse and
        // appear twice in their pair.
        ASSERT_EQ(e->reverse()->getCurve(), out);
        // The >= test depends on the order in which EaseCurve is declared: ElasticIn and the
        // curves after it get 0.3. Inserting or moving a curve there changes which parameter it is
        // tested with.
        const float p = in == EaseCurve::In || in == EaseCurve::InOut ? 2.f : in >= EaseCurve::ElasticIn ? 0.3f : 1.70158f;
        EXPECT_EQ(easeValue(in, 0, p), 0);
        EXPECT_EQ(easeValue(in, 1, p), 1);
        // The mirror is a half turn around (0.5, 0.5): the value of in at 0.05 must equal 1 minus
        // the value of out at 0.95.
        for (float t = 0.05f; t < 1; t += 0.1f) EXPECT_NEAR(easeValue(in, t, p), 1 - easeValue(out, 1 - t, p), 1e-5) << t;
    }
    EXPECT_LT(easeValue(EaseCurve::BackIn, 0.2f, 1.70158f), 0);  // pulls back before it goes
    EXPECT_GT(easeValue(EaseCurve::BackOut, 0.8f, 1.70158f), 1);  // overshoots before it settles
    EXPECT_LT(easeValue(EaseCurve::SineIn, 0.5f, 0), 0.5f);
    EXPECT_GT(easeValue(EaseCurve::SineOut, 0.5f, 0), 0.5f);
}
