// Start-up and the main menu: the intro leads to one title, the title to the menu, the side buttons
// by level, the story button changes scene once, and the open modes unlock by stars.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "common/BubbleAnimations.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "screens/AppStart.h"
#include "screens/BubbleLogin.h"
#include "screens/BubbleManhua.h"
#include "screens/BubbleWelcome.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"
#include "shop/CmodelJieSuoLayer.h"

namespace {

// Each test builds a real scene on a fresh profile and drives it by touch, by control event or by
// calling a handler directly. The helpers find screens among direct children only, by tag or by
// type, so a screen nested deeper would not be found.
class MenuTest : public screens_test::ScreensTest {
protected:
    BubbleWelcome* openMenu(int mapLevel) {
        // The level goes in before the scene is built, so the menu is created with it already in
        // the profile. Calling this again replaces the running scene, and menu pointers from an
        // earlier call must not be used afterwards.
        user->setGameLevel(mapLevel);
        enter(BubbleWelcome::createMainMenuScene());
        return static_cast<BubbleWelcome*>(onScene(ScreenTag::kMainMenu));
    }
    // Finds a screen by its type, for those looked up without a tag. The first match wins and null
    // means none, so a duplicate shows up only in a child count.
    template <class T>
    T* firstOnScene() {
        for (eng::Node* child : director()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // Sends the release event straight to the button, so its position and the touch path play no
    // part, unlike tapNode.
    void press(eng::ControlButton* b) { b->sendActionsForControlEvents(eng::ControlEvent::TouchUpInside); }
    // Searches the menu's own children, not the scene's, because the unlock dialog is attached to
    // the menu.
    static eng::Node* unlockDialog(eng::Node* menu) {
        for (eng::Node* child : menu->getChildren())
            if (dynamic_cast<CmodelJieSuoLayer*>(child)) return child;
        return nullptr;
    }
};

TEST_F(MenuTest, TheIntroLeadsToOneTitleWhetherSkippedOrWatched) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        // The second pass must start from an empty director, or the title left by the first would
        // still be running.
        director()->reset();
        runScene(createAppFirstScene());
        auto* intro = firstOnScene<BubbleManhua>();
        ASSERT_NE(intro, nullptr);
        eng::RefPtr<BubbleManhua> keep(intro);  // the late white-out still holds its layer
        if (skip) {
            tap({director()->getWinSize().width - 100, 50});
            intro->goLogin();  // the white-out's end arriving as well
        } else {
            seconds(20);
        }
        frames(2);
        ASSERT_NE(firstOnScene<BubbleLogin>(), nullptr);
        // A second title from the extra goLogin call would make this count 2.
        EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 1u);
    }
    // The title's start button builds the menu scene with its three parts.
    BubbleLogin* login = firstOnScene<BubbleLogin>();
    seconds(2);
    ASSERT_NE(login->getStartButton(), nullptr);
    tapNode(login->getStartButton());
    frames(2);
    EXPECT_NE(onScene(ScreenTag::kBackground), nullptr);
    EXPECT_NE(onScene(ScreenTag::kMainMenu), nullptr);
    EXPECT_NE(onScene(ScreenTag::kHeader), nullptr);
}

TEST_F(MenuTest, SideButtonsShowByTheHighestLevel) {
    struct Case {
        // Level 3 shows four buttons but not the upgrade one, and level 8 shows all five. The
        // levels between are not pinned, so the upgrade button may appear at any level from 4 to
        // 8.
        int level;
        bool shopBagGiftLottery, upgrade;
    } cases[] = {{1, false, false}, {3, true, false}, {8, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        BubbleWelcome* menu = openMenu(c.level);
        for (eng::MenuItem* item : {menu->shopMenu, menu->bagMenu, menu->libaoMenu, menu->choujiangMenu})
            EXPECT_EQ(item->isVisible(), c.shopBagGiftLottery);
        EXPECT_EQ(menu->maoMenu->isVisible(), c.upgrade);
        for (eng::MenuItem* item : {menu->qianDaoMenu, menu->rankMenu, menu->lipinmaMenu}) EXPECT_FALSE(item->isVisible());
        EXPECT_FALSE(menu->moreGameMenu->isVisible()) << "no more-games with the test channel";
        EXPECT_EQ(menu->getChildByTag(ScreenTag::kTutorialMask) != nullptr, c.level == 1);
    }
}

TEST_F(MenuTest, TheStoryButtonPressedTwiceChangesSceneOnce) {
    BubbleWelcome* menu = openMenu(4);
    press(menu->modelChose1);
    // No frame runs between the two presses, so the second arrives before the scene has changed.
    press(menu->modelChose1);
    frames(1);
    EXPECT_NE(onScene(ScreenTag::kLevelMap), nullptr);
    EXPECT_EQ(user->m_playModel, 10);
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 2u) << "map and header, once";
}

TEST_F(MenuTest, ASideButtonPressedTwiceOpensOneScreen) {
    BubbleWelcome* menu = openMenu(5);
    // The handlers are called directly, so they run even once the menu is hidden. Each must itself
    // refuse a second screen of its own kind, while three different screens may be open together.
    for (int i = 0; i < 2; ++i) {
        menu->setMenuCall(menu->setMenu);
        menu->choujiangMenuCall(menu->choujiangMenu);
        menu->qianDaoCall(menu->qianDaoMenu);
    }
    int settings = 0, wheels = 0, calendars = 0;
    for (eng::Node* child : director()->getRunningScene()->getChildren()) {
        // Each comparison adds 0 or 1, so a duplicate would give 2.
        settings += child->getTag() == ScreenTag::kSettings;
        wheels += child->getTag() == ScreenTag::kLottery;
        calendars += child->getTag() == ScreenTag::kSignIn;
    }
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(calendars, 1);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MenuTest, EnoughStarsUnlockEndlessAtOnceAndOpenTheBag) {
    user->addAllStars(29);
    BubbleWelcome* menu = openMenu(10);
    press(menu->modelChose2);
    EXPECT_FALSE(user->getNoEndJiesuo()) << "29 stars: the unlock dialog, not an unlock";
    ASSERT_NE(unlockDialog(menu), nullptr);
    // Removed so that the dialog from the refused press does not linger into the successful one.
    unlockDialog(menu)->removeFromParent();

    // Stars add up: 29 and 1 make 30, so the pair of presses pins the threshold from both sides.
    user->addAllStars(1);
    press(menu->modelChose2);
    // The unlock is stored at the press, before the lock animation has run; only the buttons, the
    // bag and the hidden menu are checked after the wait.
    EXPECT_TRUE(user->getNoEndJiesuo());
    EXPECT_TRUE(menu->tip1->isVisible());
    EXPECT_FALSE(menu->modelChose3->isEnabled()) << "the modes wait for the lock to open";
    seconds(1.5f);
    EXPECT_TRUE(menu->modelChose3->isEnabled());
    EXPECT_EQ(user->m_playModel, 12);
    EXPECT_NE(onScene(ScreenTag::kBag), nullptr);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MenuTest, CounterAttackLockGlowsFromSixtyStarsButOpensOnlyAtAHundred) {
    user->addAllStars(60);
    BubbleWelcome* menu = openMenu(10);
    // front() needs countNode to have a child already, and the lock must be the first one.
    auto* lock = dynamic_cast<BubbleAnimations*>(menu->countNode->getChildren().front());
    ASSERT_NE(lock, nullptr);
    // The lock's look and the unlock are separate: at 60 stars the animation is already suo3, yet
    // the press below leaves the mode locked and brings up the dialog.
    EXPECT_EQ(lock->getSpinAni(), "suo3");
    press(menu->modelChose3);
    EXPECT_FALSE(user->getCountJiesuo());
    EXPECT_NE(unlockDialog(menu), nullptr);
}

}  // namespace
