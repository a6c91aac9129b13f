// Scene replacement, the frame order and the design resolution.
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/core/Layer.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {
// Checks when the director swaps scenes, in what order a frame does its work, and how a window
// size maps to design coordinates. TracedScene appends to a list of events owned by the fixture as
// it enters, exits and dies, so one comparison covers both order and lifetime. traced() has to set
// the list before the scene is used, because even the destructor writes to it. The frame-order
// test records its steps in the same way, from a hook, a timer and an action.
struct TracedScene : Scene {
    std::string name;
    std::vector<std::string>* events = nullptr;
    void onEnter() override {
        Scene::onEnter();
        events->push_back("enter " + name);
    }
    void onExit() override {
        events->push_back("exit " + name);
        Scene::onExit();
    }
    ~TracedScene() override { events->push_back("gone " + name); }
};

TracedScene* traced(const std::string& name, std::vector<std::string>& events) {
    // The pool holds the only reference at first, so a scene that the director never takes dies
    // when the pool next drains.
    auto* s = makeAutoreleased<TracedScene>();
    s->init();
    s->name = name;
    s->events = &events;
    return s;
}
}  // namespace

class DirectorTest : public EngineTest {
protected:
    std::vector<std::string> events;  // outlives the scenes, which go in TearDown
};

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheStartOfTheNextFrame) {
    Scene* a = traced("a", events);
    runScene(a);
    Scene* b = traced("b", events);
    Scene* c = traced("c", events);
    director()->replaceScene(b);
    director()->replaceScene(c);  // a second request in the same frame wins
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());

    frames(1);
    // The old scene is exited and destroyed before the new one is entered, so two scenes are never
    // entered at once during the swap.
    EXPECT_EQ(director()->getRunningScene(), c);
    // b was never entered; it goes when the pool lets it go at the end of the frame.
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "gone a", "enter c", "gone b"}));
}

TEST_F(DirectorTest, AFrameRunsHooksThenTimersThenActionsThenDrainsThePool) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> order;
    n->scheduleOnce([&](float) { order.push_back("timer"); }, "t", 0);
    frames(1);  // starts the timer
    int hook = director()->addFrameHook([&] { order.push_back("hook"); });
    n->runAction(CallFunc::create([&] {
        order.push_back("action");
        // Nobody owns this node, so the pool is surely not empty during the action, and the empty
        // pool after the frame proves the drain came later.
        Node::create();
        EXPECT_GT(AutoreleasePool::instance().size(), 0u);
    }));
    frames(1);
    // The hook captures order by reference and would run on every later frame, so it must go
    // before order does.
    director()->removeFrameHook(hook);
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "timer", "action"}));
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST_F(DirectorTest, TheDesignWidthIsFixedAndTheHeightFollowsTheAspect) {
    struct Case {
        Size frame;
        float winHeight, k;
    };
    // The height is 640 * frame height / frame width, and k is that height over 960. For 1080x1920
    // this gives 1137.777 and 1.185185; for 768x1024 it gives 853.333 and 0.888889.
    const Case cases[] = {
        {{640, 960}, 960, 1},
        {{320, 480}, 960, 1},
        {{1080, 1920}, 1137.777f, 1.185185f},
        {{768, 1024}, 853.333f, 0.888889f},
    };
    for (const Case& c : cases) {
        director()->setFrameSize(c.frame);
        EXPECT_EQ(director()->getWinSize().width, 640);
        EXPECT_NEAR(director()->getWinSize().height, c.winHeight, 1e-2);
        EXPECT_NEAR(director()->getAspectFactor(), c.k, 1e-5);
        EXPECT_EQ(director()->getVisibleSize(), director()->getWinSize());
    }
    director()->setFrameSize({1080, 1920});
    // Window pixels count down from the top while design coordinates count up from the bottom. One
    // design unit is 1080 / 640 = 1.6875 pixels, so x is 540 / 1.6875 = 320 and y = 0 becomes the
    // full height.
    Vec2 p = director()->convertToGL({540, 0});  // top middle of the window
    EXPECT_NEAR(p.x, 320, 1e-3);
    EXPECT_NEAR(p.y, 1137.777f, 1e-2);
    director()->setFrameSize({0, 100});  // refused
    EXPECT_EQ(director()->getFrameSize(), Size(1080, 1920));
}
