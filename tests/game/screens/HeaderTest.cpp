// The header bar and the stamina dialog: what they show after changes, the "+" buttons, and the
// stamina items with their limits.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/ControlButton.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/BubbleNotiliLayer.h"
#include "screens/BubbleWelcome.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTags.h"

namespace {

// The tests change the shared user profile or press buttons, then read the texts, visibility and
// tags on the running scene. The header does not follow the profile by itself: changes show once
// HP_CHANGE is posted or its tick runs. A scene has to be entered before either helper is used,
// since both look at the running scene.
class HeaderTest : public screens_test::ScreensTest {
protected:
    BubbleHeadNodeLayer* header() { return static_cast<BubbleHeadNodeLayer*>(onScene(ScreenTag::kHeader)); }
    BubbleNotiliLayer* openDialog(int enterTag) {
        BubbleNotiliLayer* dialog = BubbleNotiliLayer::createLayer();
        // The origin is set before the dialog joins the scene, so it is known from the first
        // frame; a dialog opened from kBag can offer its start button.
        dialog->setEnterLayerTag(enterTag);
        director()->getRunningScene()->addChild(dialog, 0, ScreenTag::kNoStamina);
        frames(1);
        return dialog;
    }
    void press(eng::ControlButton* b) { b->sendActionsForControlEvents(eng::ControlEvent::TouchUpInside); }
};

TEST_F(HeaderTest, ShowsStaminaCoinsAndDiamondsAfterEveryChange) {
    user->setGameHp(12);
    user->setGameMoney(1500);
    user->addGameZuan(7);
    enter(LevelMapScene::scene());
    EXPECT_EQ(header()->hpText(), "12/30");
    EXPECT_EQ(header()->goldText(), "1500");
    EXPECT_EQ(header()->zuanText(), "7");
    EXPECT_TRUE(header()->isTicking());
    // Below 30 points the countdown runs, and it begins with a full period of ten minutes.
    EXPECT_EQ(header()->timeText(), "10:00");

    user->addGameHp(-5);
    user->payAndApply(UserInfo::Currency::Coins, 400);
    // Both changes show after this one notification: 12 - 5 = 7 stamina and 1500 - 400 = 1100
    // coins.
    eng::NotificationCenter::getInstance()->postNotification("HP_CHANGE");
    EXPECT_EQ(header()->hpText(), "7/30");
    EXPECT_EQ(header()->goldText(), "1100");

    // Ten minutes later the tick has credited a point and started the next period.
    clock->advance(600);
    // Advancing the clock alone shows nothing; frames have to run so that the tick can look at it.
    seconds(1.1f);
    EXPECT_EQ(header()->hpText(), "8/30");
    clock->advance(61);
    seconds(1.1f);
    // 600 - 61 = 539 seconds, which is 8:59; minutes are padded to two digits.
    EXPECT_EQ(header()->timeText(), "08:59");

    user->setGameHp(30);
    eng::NotificationCenter::getInstance()->postNotification("HP_CHANGE");
    // 30 points are full stamina, so there is nothing left to count down.
    EXPECT_FALSE(header()->isTicking());
}

TEST_F(HeaderTest, PlusClearsTheOtherScreensButKeepsMapHeaderAndHiddenMenu) {
    user->setGameLevel(2);
    eng::Scene* scene = enter(BubbleWelcome::createMainMenuScene());
    // A plain layer under the sign-in tag stands for a screen that the button has to clear away.
    scene->addChild(eng::Layer::create(), 0, ScreenTag::kSignIn);
    press(header()->hpBtn);
    EXPECT_NE(onScene(ScreenTag::kSignIn), nullptr) << "before level 3 the buttons do nothing";

    user->setGameLevel(3);
    press(header()->hpBtn);
    EXPECT_EQ(onScene(ScreenTag::kSignIn), nullptr);
    // The menu is hidden and not removed, because closing the dialog has to bring it back.
    EXPECT_FALSE(onScene(ScreenTag::kMainMenu)->isVisible());
    EXPECT_NE(onScene(ScreenTag::kBackground), nullptr);
    ASSERT_NE(onScene(ScreenTag::kNoStamina), nullptr);

    // Closing the dialog shows the menu again.
    auto* dialog = static_cast<BubbleNotiliLayer*>(onScene(ScreenTag::kNoStamina));
    press(dialog->closeBtn);
    EXPECT_EQ(onScene(ScreenTag::kNoStamina), nullptr);
    EXPECT_TRUE(onScene(ScreenTag::kMainMenu)->isVisible());
}

TEST_F(HeaderTest, StaminaItemsWorkOnlyUpToTheirLimit) {
    // An item is used only if the sum stays within 120: 116 + 5 and 91 + 30 both give 121 and are
    // refused, while 119 + 1 = 120 just fits.
    struct Case {
        int tag, goods, hp;
        int expectedHp;
    } cases[] = {
        {5, 16, 116, 116},  // the 5-point bottle would pass 120
        {30, 17, 91, 91},
        {1, 18, 119, 120},
        {5, 16, 3, 8},
    };
    enter(LevelMapScene::scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        user->setGameHp(c.hp);
        user->addGoodData(c.goods, 1);
        BubbleNotiliLayer* dialog = openDialog(ScreenTag::kLevelMap);
        eng::ControlButton* button = c.tag == 1 ? dialog->power_1Btn : c.tag == 5 ? dialog->power_5Btn : dialog->power_30Btn;
        press(button);
        EXPECT_EQ(user->getGameHp(), c.expectedHp);
        // Equal values of hp and expectedHp mark a row in which the item is refused, so it must
        // still be in stock.
        EXPECT_EQ(user->getGoodNumByID(c.goods), c.expectedHp == c.hp ? 1 : 0) << "the item goes only when used";
        // Clears what is left, since item 16 appears in two rows and each row counts on having
        // exactly one.
        user->addGoodData(c.goods, -user->getGoodNumByID(c.goods));
        dialog->removeFromParent();
    }
}

TEST_F(HeaderTest, OpenedFromTheBagTheDialogOffersStartOnceStaminaIsBack) {
    enter(LevelMapScene::scene());
    user->setGameHp(3);
    user->addGoodData(16, 1);
    BubbleNotiliLayer* dialog = openDialog(ScreenTag::kBag);
    // With 3 points the start button stays hidden; the bottle then gives 3 + 5 = 8, after which it
    // appears.
    EXPECT_FALSE(dialog->startBtn->isVisible());
    press(dialog->power_5Btn);
    seconds(0.6f);  // the stamina flies to the counter, then the dialog looks again
    EXPECT_EQ(dialog->hpText(), "8/30");
    EXPECT_TRUE(dialog->startBtn->isVisible());
    EXPECT_EQ(header()->hpText(), "8/30") << "the header heard HP_CHANGE";

    // Without the item its button opens the purchase dialog and the stamina dialog steps aside.
    press(dialog->power_30Btn);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NE(onScene(ScreenTag::kPurchase), nullptr);
}

}  // namespace
