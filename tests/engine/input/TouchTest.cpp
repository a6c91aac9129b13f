// Touch order, ties, swallowing, changes during dispatch, and the back key.
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {
// A screen that records what it receives into a shared log.
struct Screen : Layer {
    std::string name;
    std::string* log = nullptr;
    // Returned from onTouchBegan; a screen that declines hears nothing more of that touch.
    bool claims = true;
    // Optional hooks that let a test change the scene in the middle of a dispatch. They run after
    // the log entry is written, so the call is recorded even if the hook removes the screen.
    std::function<void(Screen*)> onBegan, onEnded, onBack;

    // The log marks began with <, moved with ~, ended with > and the back key with !, each after
    // the screen's name.
    bool onTouchBegan(Touch*) override {
        *log += name + "<";
        if (onBegan) onBegan(this);
        return claims;
    }
    void onTouchMoved(Touch*) override { *log += name + "~"; }
    void onTouchEnded(Touch*) override {
        *log += name + ">";
        if (onEnded) onEnded(this);
    }
    void keyBackClicked() override {
        *log += name + "!";
        if (onBack) onBack(this);
    }
};
}  // namespace

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // Builds a screen that is registered for touches and owned by the scene alone. The returned
    // pointer therefore goes stale once the screen is removed and its last callback has returned.
    Screen* screen(const std::string& name, int priority, bool swallows = true, bool claims = true) {
        auto* s = makeAutoreleased<Screen>();
        s->init();
        s->name = name;
        s->log = &log;
        s->claims = claims;
        s->setTouchPriority(priority);
        s->setSwallowsTouches(swallows);
        s->setTouchEnabled(true);
        scene->addChild(s);
        return s;
    }
    Scene* scene = nullptr;
    std::string log;
};

TEST_F(TouchTest, LowerPriorityFirstTiesInRegistrationOrderAndASwallowingClaimStops) {
    screen("a", 0, false);
    screen("b", -5, false);
    screen("c", 0, false, /*claims*/ false);
    screen("d", 0, true);
    screen("e", 0, true);  // never reached: d swallows
    tap({10, 10});
    EXPECT_EQ(log, "b<a<c<d<b>a>d>") << "only claimers see the end";

    log.clear();
    drag({0, 0}, {50, 0}, 2);
    // Two steps give two rounds of moves, each in the order of the claims; c declined and is
    // absent.
    EXPECT_EQ(log, "b<a<c<d<b~a~d~b~a~d~b>a>d>");
}

TEST_F(TouchTest, APriorityChangeResortsAndTouchesNeedTheNodeInTheScene) {
    Screen* a = screen("a", -1);
    Screen* b = screen("b", 0);
    tap({1, 1});
    EXPECT_EQ(log, "a<a>");
    log.clear();
    b->setTouchPriority(-2);
    tap({1, 1});
    // b, now at -2, comes before a at -1 and swallows the touch.
    EXPECT_EQ(log, "b<b>");

    log.clear();
    b->setSwallowsTouches(false);  // updated in place
    tap({1, 1});
    EXPECT_EQ(log, "b<a<b>a>");

    log.clear();
    b->removeFromParent();
    a->setTouchEnabled(false);
    tap({1, 1});
    // b has left the scene and a is switched off, so nobody is left to answer.
    EXPECT_EQ(log, "");
    a->setTouchEnabled(true);
    tap({1, 1});
    EXPECT_EQ(log, "a<a>");
}

TEST_F(TouchTest, HandlersMayBeRemovedOrAddedWhileATouchIsDispatched) {
    Screen* top = screen("top", -10, false);
    Screen* victim = screen("victim", 0);
    Screen* closer = screen("closer", 5);
    top->onBegan = [&](Screen*) {
        victim->removeFromParent();  // destroyed here: nothing else holds it
        screen("late", -20);         // registered now, served from the next touch
    };
    closer->onEnded = [](Screen* self) {
        self->removeFromParent();  // a button closing its own screen
        self->name = "closed";     // the screen lives until its callback returns
    };
    tap({1, 1});
    // victim is skipped although it was registered when the touch began, and late is absent
    // although its priority would put it first.
    EXPECT_EQ(log, "top<closer<top>closer>");

    log.clear();
    tap({1, 1});
    // late swallows at -20, so top is not reached and its hook does not run a second time.
    EXPECT_EQ(log, "late<late>");
}

TEST_F(TouchTest, AClaimerRemovedDuringTheTouchGetsNoMoreOfIt) {
    Screen* a = screen("a", 0, false);
    screen("b", 1);
    // The phases are sent by hand, since tap and drag leave no gap in which to remove a screen.
    director()->getTouchDispatcher()->touchBegan({1, 1});
    a->removeFromParent();
    director()->getTouchDispatcher()->touchMoved({2, 2});
    director()->getTouchDispatcher()->touchEnded({3, 3});
    // b swallowed the touch and still gets the rest of it after a has gone.
    EXPECT_EQ(log, "a<b<b~b>");
}

TEST_F(TouchTest, TheBackKeyGoesToEveryEnabledLayerInRegistrationOrder) {
    auto keyed = [&](const std::string& name, bool enabled) {
        Screen* s = screen(name, 0);
        s->setKeypadEnabled(enabled);
        return s;
    };
    keyed("menu", true);
    keyed("quiet", false);
    Screen* dialog = keyed("dialog", true);
    dialog->onBack = [&](Screen* self) {
        self->removeFromParent();       // the dialog closes itself on the back key
        keyed("confirm", true);         // and opens another, which waits for the next press
    };
    backKey();
    EXPECT_EQ(log, "menu!dialog!");
    log.clear();
    backKey();
    // menu hears both presses, so handling the key does not stop it from going on to later layers.
    EXPECT_EQ(log, "menu!confirm!");
}
