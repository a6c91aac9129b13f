// Menus and control buttons: where they claim touches, when they fire, and their priorities.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Layer.h"
#include "engine/label/TextLabel.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

// A plain node with a size and no picture, enough wherever a widget needs an image for its layout
// and hit area.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

// A full-screen layer that records the touches it is offered.
class RecordingLayer : public Layer {
public:
    static RecordingLayer* create(int priority, bool claims = true) {
        auto* l = new RecordingLayer();
        l->init();
        l->claims_ = claims;
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    // Counts the offer before answering, so began shows whether a touch got this far down the
    // priority order, claimed or not.
    bool onTouchBegan(Touch*) override { ++began; return claims_; }
    void onTouchMoved(Touch*) override { ++moved; }
    void onTouchEnded(Touch*) override { ++ended; }
    int began = 0, moved = 0, ended = 0;

private:
    bool claims_ = true;
};

}  // namespace

class TouchWidgetsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    Scene* scene = nullptr;
};

TEST_F(TouchWidgetsTest, ToggleItemFiresOnlyInsideAndCyclesItsSubItems) {
    int fired = 0;
    // 99 is no valid index for two sub-items, so a callback that never ran cannot pass for one
    // that saw 0 or 1.
    unsigned indexSeen = 99;
    auto* toggle = MenuItemToggle::create({MenuItemSprite::create(box(80, 40)), MenuItemSprite::create(box(80, 40))},
                                          [&](Ref* sender) {
                                              ++fired;
                                              indexSeen = static_cast<MenuItemToggle*>(sender)->getSelectedIndex();
                                          });
    toggle->setPosition(200, 300);  // centre; the item spans (160..240, 280..320)
    Menu* menu = Menu::createWithItems({toggle});
    // With the menu at the origin, item positions are also screen positions, which the touch
    // points below rely on.
    menu->setPosition(0, 0);
    scene->addChild(menu);
    frames(1);

    tap({200, 300});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(indexSeen, 1u) << "the callback sees the newly selected index";
    // One point inside the upper right corner. The second tap wraps the index from 1 back to 0 and
    // brings fired to 2, the count the cases below must leave alone.
    tap({239, 319});
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    struct Case { const char* what; Vec2 down, up; };
    // The item ends at x = 240 and starts at y = 280, so 250 and 279 miss it. The last case
    // presses inside but lets go at x = 300, which must cancel the tap.
    for (const Case& c : {Case{"outside", {250, 300}, {250, 300}}, Case{"below", {200, 279}, {200, 279}},
                          Case{"released outside", {200, 300}, {300, 300}}}) {
        touchDown(c.down);
        touchMove(c.up);
        touchUp(c.up);
        EXPECT_EQ(fired, 2) << c.what;
    }

    // Setting the index in code does not run the callback, since fired is still 2 afterwards.
    // Starting from 1 also shows that the disabled item does not cycle, as a tap would have
    // wrapped it to 0.
    toggle->setSelectedIndex(1);
    toggle->setEnabled(false);
    tap({200, 300});
    EXPECT_EQ(fired, 2) << "disabled";
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(TouchWidgetsTest, MenuSelectsWhileHeldAndFollowsTheFinger) {
    std::vector<int> fired;
    // The first item has a separate selected image, so pressing it must swap which of the two is
    // visible; the second has just its normal one.
    auto* a = MenuItemSprite::create(box(50, 50), box(50, 50), nullptr, [&](Ref*) { fired.push_back(1); });
    auto* b = MenuItemSprite::create(box(50, 50), nullptr, nullptr, [&](Ref*) { fired.push_back(2); });
    a->setPosition(100, 100);
    b->setPosition(200, 100);
    Menu* menu = Menu::createWithItems({a, b});
    menu->setPosition(0, 0);
    scene->addChild(menu);
    frames(1);

    touchDown({100, 100});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // The items span x 75 to 125 and 175 to 225, so this move leaves one and enters the other
    // without lifting. The release then fires the item under the finger, not the one first
    // pressed.
    touchMove({200, 100});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    touchUp({200, 100});
    EXPECT_EQ(fired, std::vector<int>{2});
    EXPECT_FALSE(b->isSelected());
}

TEST_F(TouchWidgetsTest, MenuHiddenOrDisabledWhileHeldDoesNotFire) {
    int fired = 0;
    auto* item = MenuItemSprite::create(box(50, 50), nullptr, nullptr, [&](Ref*) { ++fired; });
    item->setPosition(100, 100);
    Menu* menu = Menu::createWithItems({item});
    menu->setPosition(0, 0);
    // The menu's own visible flag stays true when this parent is hidden, so the menu has to look
    // at its ancestors as well.
    Node* panel = Node::create();
    panel->addChild(menu);
    scene->addChild(panel);
    frames(1);

    struct Case { const char* what; std::function<void(bool)> set; };
    const Case cases[] = {
        {"ancestor hidden", [&](bool on) { panel->setVisible(on); }},
        {"menu hidden", [&](bool on) { menu->setVisible(on); }},
        {"menu disabled", [&](bool on) { menu->setEnabled(on); }},
    };
    // Each case switches one thing off between press and release, then back on, so the next case
    // starts from a working menu. The count is shared and must stay 0 throughout.
    for (const Case& c : cases) {
        touchDown({100, 100});
        c.set(false);
        touchUp({100, 100});
        c.set(true);
        EXPECT_EQ(fired, 0) << c.what;
    }
    tap({100, 100});
    EXPECT_EQ(fired, 1) << "shown and enabled again, it fires";
}

TEST_F(TouchWidgetsTest, ControlButtonFiresTouchUpInsideOnlyInsideItsArea) {
    auto* button = ControlButton::create(box(100, 60));
    button->setPosition(320, 480);  // spans (270..370, 450..510)
    scene->addChild(button);
    std::vector<ControlEvent> events;
    // The mask picks which events reach the handler, and the order they arrive in is part of what
    // each case compares.
    button->addHandler([&](Ref*, ControlEvent e) { events.push_back(e); },
                       ControlEvent::TouchDown | ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside);
    frames(1);
    EXPECT_EQ(button->getContentSize(), Size(100, 60)) << "sized to its background";

    struct Case { const char* what; Vec2 down, up; std::vector<ControlEvent> expected; };
    // The edge belongs to the button: 320 + 50 = 370 and 480 + 30 = 510 still count as inside,
    // while x = 371 does not. A touch that starts outside is never claimed, so releasing it over
    // the button sends no event.
    const std::vector<Case> cases = {
        {"tap inside", {320, 480}, {320, 480}, {ControlEvent::TouchDown, ControlEvent::TouchUpInside}},
        {"tap on the edge", {370, 510}, {370, 510}, {ControlEvent::TouchDown, ControlEvent::TouchUpInside}},
        {"tap outside", {371, 480}, {371, 480}, {}},
        {"released outside", {320, 480}, {320, 600}, {ControlEvent::TouchDown, ControlEvent::TouchUpOutside}},
        {"started outside, released inside", {320, 600}, {320, 480}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        touchDown(c.down);
        touchMove(c.up);
        touchUp(c.up);
        EXPECT_EQ(events, c.expected) << c.what;
    }
}

TEST_F(TouchWidgetsTest, HiddenAncestorOrDisabledButtonNeverFiresAndLetsTheTouchThrough) {
    // At priority 0 this layer is asked after the button, so its began count rises just when the
    // button has let the touch pass.
    auto* below = RecordingLayer::create(0);
    scene->addChild(below);
    Node* panel = Node::create();
    // The extra level puts the hidden node two steps above the button, so looking at the direct
    // parent alone would not be enough.
    Node* inner = Node::create();
    scene->addChild(panel);
    panel->addChild(inner);
    auto* button = ControlButton::create(box(100, 60));
    button->setPosition(320, 480);
    inner->addChild(button);
    int fired = 0;
    button->addHandler([&](Ref*, ControlEvent) { ++fired; }, ControlEvent::TouchUpInside);
    frames(1);

    panel->setVisible(false);
    tap({320, 480});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(below->began, 1) << "the hidden button must not swallow";

    panel->setVisible(true);
    button->setEnabled(false);
    tap({320, 480});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(below->began, 2);

    button->setEnabled(true);
    tap({320, 480});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(below->began, 2) << "an enabled button swallows its touch";

    // Hidden while held: the release does not fire either.
    touchDown({320, 480});
    // The button has already claimed this touch, so visibility has to be checked again at release
    // and not just at the press.
    panel->setVisible(false);
    touchUp({320, 480});
    EXPECT_EQ(fired, 1);
}

TEST_F(TouchWidgetsTest, PrioritiesDecideWhoSeesTheTouchAndReSortWhenChanged) {
    // A dialog swallowing at -127 over a layout button at the default -128: the button still works.
    auto* dialog = RecordingLayer::create(-127);
    scene->addChild(dialog);
    auto* button = ControlButton::create(box(100, 60));
    button->setPosition(320, 480);
    int fired = 0;
    button->addHandler([&](Ref*, ControlEvent) { ++fired; }, ControlEvent::TouchUpInside);
    scene->addChild(button);
    frames(1);
    EXPECT_EQ(button->getTouchPriority(), kControlTouchPriority);
    tap({320, 480});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(dialog->began, 0);

    // A modal screen above everything blocks it until the button's priority is lowered past it.
    auto* modal = RecordingLayer::create(-200);
    scene->addChild(modal);
    frames(1);
    tap({320, 480});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(modal->began, 1);

    // One below the modal's -200 is enough. No frame runs before the tap, so the new order must
    // hold for the very next touch.
    button->setTouchPriority(-201);
    tap({320, 480});
    EXPECT_EQ(fired, 2);

    // Applying a base priority to a subtree reaches menus inside it too.
    Node* screen = Node::create();
    // Adding 10 instead of 1 tells the menu's callback from the button's: 2 + 10 = 12 at the end.
    auto* item = MenuItemSprite::create(box(40, 40), nullptr, nullptr, [&](Ref*) { fired += 10; });
    item->setPosition(100, 100);
    Menu* menu = Menu::createWithItems({item});
    menu->setPosition(0, 0);
    screen->addChild(menu);
    scene->addChild(screen);
    frames(1);
    tap({100, 100});
    EXPECT_EQ(fired, 2) << "the menu at -128 is behind the modal layer";
    // The root is a plain node, so the call has to walk down to the menu; -300 then puts it ahead
    // of the modal's -200.
    setTouchPriorityInTree(screen, -300);
    tap({100, 100});
    EXPECT_EQ(fired, 12);
}

TEST_F(TouchWidgetsTest, ButtonRemovingItsScreenInsideTheTapIsSafe) {
    Node* screen = Node::create();
    scene->addChild(screen);
    auto* button = ControlButton::create(box(100, 60));
    button->setPosition(320, 480);
    screen->addChild(button);
    // The handler removes the button's parent while the button is still sending the event, so the
    // dispatch must keep the button alive until it returns. The captured pointer holds no
    // reference of its own.
    button->addHandler([screen](Ref*, ControlEvent) { screen->removeFromParent(); }, ControlEvent::TouchUpInside);
    frames(1);
    tap({320, 480});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A registration left behind would run the handler again with a screen that the scene no
    // longer keeps.
    tap({320, 480});  // nothing registered any more
}

TEST_F(TouchWidgetsTest, ButtonLayoutFollowsPreferredSizeAndZoomsWhileHeld) {
    Node* title = box(40, 20);
    auto* button = ControlButton::create(title, box(30, 30));
    // The width is the title's 40 plus 24 of margins, more than the background's 30. The height is
    // the background's 30, as the title is just 20 high.
    EXPECT_EQ(button->getContentSize(), Size(64, 30)) << "title plus margins, at least the background";
    button->setPreferredSize({200, 80});
    EXPECT_EQ(button->getContentSize(), Size(200, 80));
    // The title is centred in the new size: 200 / 2 and 80 / 2.
    EXPECT_EQ(title->getPosition(), Vec2(100, 40));
    button->setContentSize({90, 90});
    EXPECT_EQ(button->getPreferredSize(), Size(90, 90)) << "an outside size sticks through later layouts";
    button->setPreferredSize({200, 80});

    Node* pressed = box(30, 30);
    // A background can be set per state; the button must switch to this very node while held and
    // back on release, which the pointer comparisons check.
    button->setBackgroundForState(pressed, ControlState::Highlighted);
    button->setPosition(320, 480);
    scene->addChild(button);
    frames(1);
    touchDown({320, 480});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getBackground(), pressed);
    // The zoom is in place as soon as the touch lands, without a frame having run.
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    touchUp({320, 480});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_NE(button->getBackground(), pressed);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
}

TEST_F(TouchWidgetsTest, TitledButtonShowsTheTitleOfItsState) {
    auto* button = ControlButton::create("关于", "Helvetica-Bold", 26);
    // The label is handed out as a more general type, so the cast checks that a text title was
    // built. ASSERT stops the test before the pointer is used.
    auto* title = dynamic_cast<TextLabel*>(button->getTitleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "关于");
    EXPECT_GT(button->getContentSize().width, title->getContentSize().width) << "margins around the title";
    button->setTitleForState("按下", ControlState::Highlighted);
    button->setPosition(320, 480);
    scene->addChild(button);
    frames(1);
    touchDown({320, 480});
    // The same label object changes its string with the state, so the pointer taken earlier stays
    // good for both checks.
    EXPECT_EQ(title->getString(), "按下");
    touchUp({320, 480});
    EXPECT_EQ(title->getString(), "关于");
}
