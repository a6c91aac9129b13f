// The timer rule, rescheduling, unscheduling from callbacks, non-recursive pause, the unpausable
// scheduler, and timers set up before a node enters.
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {
// Steps the director by fixed frames and counts timer callbacks, so results do not depend on real
// time. The fixture starts a scene, and nodes attached to it get running timers. A newly set timer
// spends its first frame starting, which is why many frame counts here include one extra frame.
// Later tests change a node's state between steps, by pausing, removing or re-adding it, and
// compare the counts before and after.
constexpr float kFrame = Director::kFixedStep;

struct Firings {
    std::vector<float> dts;
    // The callback keeps a pointer to this object, so the object must outlive the timer that holds
    // it.
    TimerCallback recorder() {
        return [this](float dt) { dts.push_back(dt); };
    }
};
}  // namespace

class SchedulerTest : public EngineTest {
protected:
    // The scene owns the returned node, so the pointer is good only while the node stays attached
    // or is retained.
    Node* addNode() {
        Node* n = Node::create();
        director()->getRunningScene()->addChild(n);
        return n;
    }
    // The base set-up must come first, since starting a scene needs the engine it prepares.
    void SetUp() override {
        EngineTest::SetUp();
        runScene();
    }
};

TEST_F(SchedulerTest, ARepeatingTimerFiresAtMostOncePerFrameWithTheAccumulatedTime) {
    struct Case {
        // From 0.05 s upward the frame count is the interval times 60: 0.25 s takes 15 frames and
        // 0.8 s takes 48.
        float interval;
        int framesPerFiring;
    };
    // 0.01 s is shorter than a frame: once a frame, never twice. The first frame only starts it.
    const Case cases[] = {{0, 1}, {0.01f, 1}, {0.05f, 3}, {0.1f, 6}, {0.25f, 15}, {0.8f, 48}, {1.f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Node* n = addNode();
        Firings f;
        n->schedule(f.recorder(), "tick", c.interval);
        frames(1);
        EXPECT_TRUE(f.dts.empty()) << "the first frame only starts the timer";
        // Four firings in exactly four times the frames also show that adding up float steps does
        // not delay a firing by a frame.
        frames(c.framesPerFiring * 4);
        ASSERT_EQ(f.dts.size(), 4u);
        for (float dt : f.dts) EXPECT_NEAR(dt, c.framesPerFiring * kFrame, 1e-5);
        // Ends the timer before f, which its callback writes to, goes out of scope.
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, ALongFrameFiresOnceAndDropsTheRemainder) {
    Node* n = addNode();
    Firings f;
    n->schedule(f.recorder(), "tick", 0.1f);
    frames(1);
    // 0.35 s covers three intervals of 0.1 s, but gives one call with the whole time. Had the
    // leftover 0.05 s been kept, three more frames would have fired it again.
    director()->mainLoop(0.35f);
    ASSERT_EQ(f.dts.size(), 1u);
    EXPECT_NEAR(f.dts[0], 0.35f, 1e-6);
    frames(5);  // 5/60 < 0.1 since the remainder was dropped
    EXPECT_EQ(f.dts.size(), 1u);
    frames(1);
    EXPECT_EQ(f.dts.size(), 2u);
}

TEST_F(SchedulerTest, SchedulingAgainChangesTheIntervalWithoutAddingATimer) {
    Node* n = addNode();
    Firings f;
    n->schedule(f.recorder(), "tick", 1.0f);
    // One frame to start plus 60 frames for the interval of 1 s.
    frames(61);
    ASSERT_EQ(f.dts.size(), 1u);
    const std::size_t timers = director()->getScheduler()->timerCount();
    n->schedule(f.recorder(), "tick", 0.1f);
    EXPECT_EQ(director()->getScheduler()->timerCount(), timers);
    // Twelve frames hold two intervals of six. A fresh timer would lose the first frame to
    // starting, and just one firing would fit in the remaining eleven.
    frames(12);
    EXPECT_EQ(f.dts.size(), 3u);
}

TEST_F(SchedulerTest, UnschedulingFromInsideCallbacksIsSafe) {
    Node* a = addNode();
    Node* b = addNode();
    int aCalls = 0, bCalls = 0;
    a->schedule(
        [&](float) {
            if (++aCalls == 2) {
                // The callback goes on using its captures after dropping its own timer, so the
                // callable has to survive until it returns.
                a->unschedule("tick");
                b->unscheduleAllSelectors();  // b comes later in this very frame
            }
        },
        "tick", 0);
    b->schedule([&](float) { ++bCalls; }, "tick", 0);
    frames(10);
    EXPECT_EQ(aCalls, 2);
    // Frame 1 starts both timers, frame 2 calls both, and in frame 3 a cancels b before b's turn.
    EXPECT_EQ(bCalls, 1);
    EXPECT_FALSE(a->isScheduled("tick"));
}

TEST_F(SchedulerTest, OneShotTimersFireOnceAndMayRescheduleThemselves) {
    Node* n = addNode();
    int calls = 0;
    // The function captures itself by reference to set the next shot, so it must stay in scope
    // while any shot is pending.
    std::function<void(float)> again = [&](float) {
        // The same key is used again while its timer is firing; the finished shot must not wipe
        // out the new one.
        if (++calls < 3) n->scheduleOnce(again, "once", 0.1f);
    };
    n->scheduleOnce(again, "once", 0.1f);
    seconds(2);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, ANodeRemovingItselfInItsTimerStaysAliveUntilTheCallbackReturns) {
    struct SelfRemover : Node {
        int ticks = 0;
        void tick(float) {
            removeFromParent();  // the last owner lets go here
            ++ticks;             // still safe: the scheduler keeps the node alive
            log("ticks %d", ticks);
        }
    };
    auto* n = makeAutoreleased<SelfRemover>();
    director()->getRunningScene()->addChild(n);
    n->schedule(&SelfRemover::tick, 0.f);
    // Frame 1 starts the timer and frame 2 calls it; a timer that survived would log a second tick
    // in frame 3.
    frames(3);
    // The log is checked instead of the member, because the node is gone by now.
    EXPECT_TRUE(logged("ticks 1"));
    EXPECT_FALSE(logged("ticks 2"));
}

TEST_F(SchedulerTest, PausingANodeStopsItsOwnTimersAndActionsButNotItsChildren) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    int parentTicks = 0, childTicks = 0;
    parent->schedule([&](float) { ++parentTicks; }, "tick", 0);
    child->schedule([&](float) { ++childTicks; }, "tick", 0);
    parent->runAction(MoveBy::create(1, {100, 0}));
    child->runAction(MoveBy::create(1, {100, 0}));
    // One frame to start and one tick, so both nodes are under way before the pause.
    frames(2);

    parent->pause();
    parent->pause();  // idempotent
    const int p = parentTicks, c = childTicks;
    const float px = parent->getPositionX(), cx = child->getPositionX();
    frames(10);
    EXPECT_EQ(parentTicks, p);
    EXPECT_EQ(parent->getPositionX(), px);
    EXPECT_EQ(childTicks, c + 10);
    EXPECT_GT(child->getPositionX(), cx);

    // A single resume undoes both pauses, and the very next frame ticks: a resumed timer does not
    // spend a frame starting again.
    parent->resume();
    frames(1);
    EXPECT_EQ(parentTicks, p + 1);
    EXPECT_GT(parent->getPositionX(), px);
}

TEST_F(SchedulerTest, TheUnpausableSchedulerRunsWhileItsScreenIsPaused) {
    Layer* screen = Layer::create();
    director()->getRunningScene()->addChild(screen);
    Node* emitter = Node::create();
    // Chosen before the emitter's timer is set up, so that the timer goes to this scheduler.
    emitter->setScheduler(director()->getUnpausableScheduler());
    screen->addChild(emitter);
    int screenTicks = 0, emitterTicks = 0;
    screen->schedule([&](float) { ++screenTicks; }, "tick", 0);
    emitter->schedule([&](float) { ++emitterTicks; }, "emit", 0);
    frames(1);

    screen->pause();
    emitter->pause();  // even a direct pause does not stop it
    frames(5);
    EXPECT_EQ(screenTicks, 0);
    EXPECT_EQ(emitterTicks, 5);

    emitter->removeFromParent();  // clean-up still stops it
    frames(5);
    EXPECT_EQ(emitterTicks, 5);
}

TEST_F(SchedulerTest, TimersAndActionsSetUpBeforeANodeEntersStartWhenItEnters) {
    Node* n = Node::create();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 0);
    n->scheduleUpdate();
    n->runAction(MoveTo::create(0.5f, {50, 50}));
    // Without a parent nothing else would keep the node alive through the coming frames.
    n->retain();
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));

    director()->getRunningScene()->addChild(n);
    // The scene holds its own reference by now, so the test can give up the one it took.
    n->release();
    // One frame to start, then 30 frames, which are the 0.5 s that the move needs.
    frames(1 + 30);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(n->getPosition(), Vec2(50, 50));

    // Leaving the tree without clean-up pauses them; coming back resumes them.
    n->retain();
    n->removeFromParentAndCleanup(false);
    frames(5);
    EXPECT_EQ(ticks, 30);
    director()->getRunningScene()->addChild(n);
    n->release();
    frames(2);
    // Both frames count, so coming back continues the old timer without a new starting frame.
    EXPECT_EQ(ticks, 32);
}
