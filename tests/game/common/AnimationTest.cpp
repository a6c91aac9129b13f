// The animation wrapper and particle maker: modes, chaining, the one end callback, headless timing.
#include <gtest/gtest.h>

#include <cmath>

#include "common/BubbleAnimations.h"
#include "BubbleFixture.h"
#include "common/ParticleMaker.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

class AnimationTest : public BubbleTest {};

// Counts calls of the end callback; a Ref, so the wrapper can keep it alive.
struct Listener : eng::Ref {
    // Read by the test after the animation has left the scene, so the test keeps a reference of
    // its own until the last check.
    int calls = 0;
    void ended(eng::Node*) { ++calls; }
};

TEST_F(AnimationTest, OnceThenEndCallsBackOnceAndLeaves) {
    eng::Scene* scene = runScene();
    // The new object starts with one reference, held by the test. setCallBack adds a second, which
    // the wrapper gives up after the call, and the final release() frees the listener.
    auto* listener = new Listener();
    BubbleAnimations* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "field", BubbleAnimations::kOnceThenEnd);
    ani->setCallBack(listener, &Listener::ended);
    scene->addChild(ani);
    EXPECT_FLOAT_EQ(ani->getSpinTime(), 1.f);
    EXPECT_EQ(listener->getReferenceCount(), 2u);  // held until called
    // The clip lasts 1 second, so 0.9 is just before its end and 1.1 just after. The end callback
    // and the removal from the scene both have to fall in between.
    seconds(0.9f);
    EXPECT_EQ(listener->calls, 0);
    EXPECT_EQ(ani->getParent(), scene);
    seconds(0.2f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    // Two more seconds, twice the clip's length, would bring out a second call.
    seconds(2.f);
    EXPECT_EQ(listener->calls, 1);
    listener->release();
}

TEST_F(AnimationTest, LoopingNodeSwitchesAtTheEndOfItsCycle) {
    eng::Scene* scene = runScene();
    BubbleAnimations* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "field", BubbleAnimations::kLoop);
    scene->addChild(ani);
    seconds(1.5f);  // a looping node never ends on its own
    EXPECT_EQ(ani->getParent(), scene);
    // Asked for at 1.5 seconds, halfway through the second cycle of a 1 second clip. At 1.8 the
    // old clip still plays; at 2.1 the cycle has ended at 2.0 and the new one has taken over.
    ani->changeAniWhenEnd("walk", true);
    seconds(0.3f);
    EXPECT_EQ(ani->getSpinAni(), "field");  // waits for the cycle under way
    seconds(0.3f);
    EXPECT_EQ(ani->getSpinAni(), "walk");
    EXPECT_FALSE(ani->isEnded());

    // Unlike changeAniWhenEnd, this switches at once. Asking for the same clip again must leave
    // its clock near 0.3; a restart would put it back to 0.
    ani->changeAni("cili1", true);
    seconds(0.3f);
    ani->changeAni("cili1", true);  // already playing: not restarted
    EXPECT_NEAR(ani->getSkeleton()->getState().getCurrent()->time, 0.3f, 0.05f);

    ani->runTwoAni("cili4", "cili4", true);  // equal names: nothing
    EXPECT_EQ(ani->getSpinAni(), "cili1");
    // The first name starts at once and the second follows when it ends, which happens within 0.6
    // seconds here.
    ani->runTwoAni("cili2", "cili1", true);
    EXPECT_EQ(ani->getSpinAni(), "cili2");
    seconds(0.6f);
    EXPECT_EQ(ani->getSpinAni(), "cili1");
    // As cili1 is already running, it is not started afresh; the call only arranges for cili3 to
    // follow at the end of the cycle under way.
    ani->runTwoAni("cili1", "cili3", true);  // first is playing: switch when it ends
    seconds(0.6f);
    EXPECT_EQ(ani->getSpinAni(), "cili3");
}

TEST_F(AnimationTest, HoldModePlaysOnceAndStays) {
    eng::Scene* scene = runScene();
    BubbleAnimations* ani = BubbleAnimations::create();
    // Here the node is created empty and set up in a second step, which lets the test choose the
    // first clip and, with the last argument, the mirroring.
    ASSERT_TRUE(ani->myInitSpell(BubbleAnimations::kSkeleton, "field", "field", BubbleAnimations::kOnceAndHold, "cili2", true));
    scene->addChild(ani);
    EXPECT_TRUE(ani->getSkeleton()->isMirrored());
    // Flips the current mirroring, so the mirrored skeleton turns back to normal.
    ani->changeXuanzhuan();
    EXPECT_FALSE(ani->getSkeleton()->isMirrored());
    // Long enough for the clip to end and, if it looped, to start over. One completed cycle and an
    // unchanged parent show that this mode neither repeats nor removes the node, unlike
    // kOnceThenEnd.
    seconds(2.f);
    EXPECT_EQ(ani->getSpinAni(), "cili2");
    EXPECT_EQ(ani->getSkeleton()->completedCycles(), 1);
    EXPECT_EQ(ani->getParent(), scene);
    EXPECT_NE(ani->getBone("tip"), nullptr);
    // An unknown bone gives null, so callers have to check the result before using it.
    EXPECT_EQ(ani->getBone("nose"), nullptr);
    ani->setAniSpeed(2.f);
    EXPECT_FLOAT_EQ(ani->getSkeleton()->getTimeScale(), 2.f);
    ani->setShowCBF(768, 1);
    EXPECT_EQ(ani->getSkeleton()->getBlendFunc(), (eng::BlendFunc{768, 1}));
}

TEST_F(AnimationTest, MissingResourcesEndAtOnceInsteadOfNever) {
    eng::Scene* scene = runScene();
    int calls = 0;
    for (int kind : {BubbleAnimations::kSkeleton, BubbleAnimations::kParticle}) {
        BubbleAnimations* ani = BubbleAnimations::create();
        // The set-up reports failure, but the node stays usable. It can still take a callback and
        // join a scene, and it must then end by itself, or whoever waits for the callback would
        // wait forever.
        EXPECT_FALSE(ani->myInit(kind, "nothing_here", BubbleAnimations::kOnceThenEnd, false));
        // With no listener object there is nothing to keep alive. The lambda holds calls by
        // reference, so that counter has to outlive both nodes, which are gone after two frames.
        ani->setCallBack(nullptr, [&](eng::Node*) { ++calls; });
        scene->addChild(ani);
        EXPECT_FLOAT_EQ(ani->getSpinTime(), 0.f);
        ani->runTwoAni("a", "b", true);  // harmless without a skeleton
        frames(2);
    }
    EXPECT_EQ(calls, 1 + 1);  // the skeleton one ends at its first check; the particle one when its effect is gone
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(AnimationTest, PictureKeepsASingleSuffix) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"test_nohand", "test_nohand.png"}, {"test_nofoot.png", "test_nofoot.png"}};
    for (const auto& c : cases) {
        // Emptied for each case, so a message from the first name cannot satisfy the check for the
        // second.
        logLines.clear();
        // One name comes without its suffix and one with it, and both must lead to a single .png.
        // Neither picture exists, so the name that was looked for can be read from the log, while
        // the node still gets a placeholder and not null.
        BubbleAnimations* ani = BubbleAnimations::create(BubbleAnimations::kPicture, c.name, BubbleAnimations::kLoop);
        ASSERT_NE(ani->getPicture(), nullptr) << c.name;
        EXPECT_TRUE(logged(std::string("missing picture: ") + c.file)) << c.name;  // placeholder and a log line
        EXPECT_FALSE(logged(".png.png")) << c.name;
    }
}

TEST_F(AnimationTest, ParticleEffectEndsWhenItsSystemIsGone) {
    eng::Scene* scene = runScene();
    int calls = 0;
    BubbleAnimations* ani = BubbleAnimations::create(BubbleAnimations::kParticle, "spark", BubbleAnimations::kOnceThenEnd);
    ASSERT_NE(ani->getParticle(), nullptr);
    EXPECT_EQ(ani->getChildByTag(BubbleAnimations::kParticleTag), ani->getParticle());
    ani->setCallBack(nullptr, [&](eng::Node*) { ++calls; });
    scene->addChild(ani);
    scene->pause();  // effects keep going while their screen is paused
    // The system is still alive at 0.2 seconds and gone by 0.7. The end follows the particle
    // system itself, so the callback and the removal come only after the last of it has
    // disappeared.
    seconds(0.2f);
    EXPECT_EQ(calls, 0);
    seconds(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(AnimationTest, TimedParticleGoesAfterItsLifetime) {
    eng::Scene* scene = runScene();
    // A duration of -1 makes the system emit without end, so only the lifetime given to the maker
    // can remove it.
    write("forever.plist", R"(<plist version="1.0"><dict><key>maxParticles</key><integer>5</integer>
      <key>duration</key><real>-1</real></dict></plist>)");
    // The overload with a lifetime, here 0.5 seconds, makes a timed effect; the one below without
    // it leaves the effect in place. After 0.6 seconds only the second is still a child of the
    // scene.
    ParticleMaker* timed = ParticleMaker::makeParParticle(scene, "forever.plist", {10, 20}, 4, 0.5f, eng::PositionType::Relative);
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(timed->isTimed());
    EXPECT_EQ(timed->getZOrder(), 4);
    EXPECT_EQ(timed->getPosition(), (eng::Vec2{10, 20}));
    EXPECT_EQ(timed->getPositionType(), eng::PositionType::Relative);
    ParticleMaker* endless = ParticleMaker::makeParParticle(scene, "forever.plist", {0, 0}, 0, eng::PositionType::Free);
    ASSERT_NE(endless, nullptr);
    EXPECT_FALSE(endless->isTimed());
    seconds(0.6f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the endless one stays
    // A file that cannot be loaded gives null and adds no node, so the scene keeps its one child.
    EXPECT_EQ(ParticleMaker::makeParParticle(scene, "missing.plist", {0, 0}, 0, eng::PositionType::Free), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

// Angles run clockwise from straight up, so a target to the right is 90. Down and to the left
// comes out as 225, not -135, while the upper left stays negative; code that compares angles has
// to allow for this. Two equal points have no direction and must give 0, not NaN.
TEST_F(AnimationTest, RotationPointsFromOnePointToAnother) {
    struct Case {
        eng::Vec2 from, to;
        float degrees;
    } cases[] = {{{0, 0}, {0, 10}, 0},    {{0, 0}, {10, 10}, 45},    {{0, 0}, {-10, 10}, -45}, {{0, 0}, {10, 0}, 90},
                 {{0, 0}, {-10, 0}, -90}, {{0, 0}, {0, -10}, 180},   {{0, 0}, {-10, -10}, 225}, {{0, 0}, {10, -10}, 135},
                 {{5, 5}, {5, 5}, 0}};
    BubbleAnimations* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "field", BubbleAnimations::kLoop);
    for (const auto& c : cases) {
        ani->setMyRote(c.from, c.to);
        EXPECT_FALSE(std::isnan(ani->getRotation()));
        EXPECT_NEAR(ani->getRotation(), c.degrees, 1e-3f) << c.to.x << "," << c.to.y;
    }
}

}  // namespace
