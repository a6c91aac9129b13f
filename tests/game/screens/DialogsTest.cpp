// The common dialogs: what the buttons hand to the opener, that an opener removed meanwhile is still
// safe to call, and that a waiting veil always goes (on the reply or after the time-out).
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/ControlButton.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/TwoChoose.h"
#include "screens/WaitingLayer.h"

namespace {

using screens_test::ScreensTest;

// An opener that counts what the dialog hands it.
class Opener : public eng::Node {
public:
    // The new opener is autoreleased, so it lives on only through the scene, the dialog or a
    // RefPtr held by the test.
    static Opener* create() {
        auto* o = new Opener();
        o->autorelease();
        return o;
    }
    // The tag is read during the call, while the node is certainly alive. The pointer kept in last
    // holds no reference, so compare it but do not follow it unless the test keeps the node.
    void answered(eng::Node* n) {
        ++calls;
        lastTag = n->getTag();
        last = n;
    }
    int calls = 0;
    int lastTag = -1;
    eng::Node* last = nullptr;
};

void press(eng::ControlButton* b) { b->sendActionsForControlEvents(eng::ControlEvent::TouchUpInside); }

TEST_F(ScreensTest, TheOneButtonDialogCallsBackOnceWithItselfEvenAfterItsOpenerWent) {
    eng::Scene* scene = runScene();
    Opener* opener = Opener::create();
    // The test's own reference, so that the count can still be read at the end. A count of 1 there
    // means that scene and dialog have both let go.
    eng::RefPtr<Opener> watch(opener);
    scene->addChild(opener);
    auto* dialog = ModalDialogOneButton::create("提示");
    dialog->setCallbackFunc(opener, &Opener::answered);
    scene->addChild(dialog);
    frames(1);
    opener->removeFromParent();  // the dialog keeps its opener alive until it has answered
    frames(1);
    // The dialog leaves the scene when it answers; without this reference getParent() below could
    // read a deleted node.
    eng::RefPtr<ModalDialogOneButton> keep(dialog);
    tapNode(dialog->getOkButton());
    EXPECT_EQ(opener->calls, 1);
    EXPECT_EQ(opener->last, dialog);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(watch->getReferenceCount(), 1u) << "released after the answer";
}

TEST_F(ScreensTest, TheTwoButtonDialogTellsWhichButtonAndHoldsItsOpener) {
    // Each button gets its own scene, opener and dialog, since one answer closes the dialog. The
    // node handed over carries the button's tag, kConfirm or kCancel.
    for (int tag : {TwoChoose::kConfirm, TwoChoose::kCancel}) {
        eng::Scene* scene = runScene();
        Opener* opener = Opener::create();
        eng::RefPtr<Opener> watch(opener);
        scene->addChild(opener);
        auto* dialog = TwoChoose::create("确定吗？");
        dialog->setCallbackFunc(opener, &Opener::answered);
        scene->addChild(dialog);
        frames(1);
        opener->removeFromParent();
        tapNode(dialog->getButton(tag));
        EXPECT_EQ(watch->calls, 1);
        EXPECT_EQ(watch->lastTag, tag);
        // The opener was removed by hand, so an empty scene means that the dialog has removed
        // itself.
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(ScreensTest, DialogsSwallowTouchesMeantForTheScreenBeneath) {
    eng::Scene* scene = runScene();
    int pressed = 0;
    auto* beneath = eng::ControlButton::create("按钮", "Helvetica", 40);
    beneath->setPosition(320, 200);
    beneath->addHandler([&](eng::Ref*, eng::ControlEvent) { ++pressed; }, eng::ControlEvent::TouchUpInside);
    scene->addChild(beneath);
    scene->addChild(ModalDialogOneButton::create("提示"));
    frames(1);
    // The tap goes to the place of the button as a touch, so the dialog above can take it; sending
    // the control event directly would bypass the dialog.
    tapNode(beneath);
    EXPECT_EQ(pressed, 0);
    // The dialog was added last, so it is the last child. Adding another node after it would
    // remove the wrong one.
    scene->getChildren().back()->removeFromParent();
    auto* veil = WaitingLayer::create();
    scene->addChild(veil);
    frames(1);
    tapNode(beneath);
    EXPECT_EQ(pressed, 0);
    veil->removeFromParent();
    tapNode(beneath);
    EXPECT_EQ(pressed, 1) << "the button works again once the overlays are gone";
}

TEST_F(ScreensTest, EveryWaitingVeilGoesOnOneReplyOrAfterTheTimeOut) {
    eng::Scene* scene = runScene();
    // Two veils at once, because a single GotMessage must clear them all and not just the topmost.
    scene->addChild(WaitingLayer::create());
    scene->addChild(WaitingLayer::create());
    frames(1);
    eng::NotificationCenter::getInstance()->postNotification("GotMessage");
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    scene->addChild(WaitingLayer::create());
    frames(1);
    // One second before the limit the veil must still stand; the next 1.5 seconds pass the limit
    // by half a second.
    seconds(WaitingLayer::maxWaitSeconds() - 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    seconds(1.5f);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "a reply that never comes does not keep the veil";
}

}  // namespace
