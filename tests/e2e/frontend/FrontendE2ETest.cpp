// The road a new player walks, in the window (offscreen) with injected touches: the intro skipped,
// the title, the main menu, the level map, and screenshots of each.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <chrono>
#include <memory>
#include <thread>

#include "battle/BubbleGuoguanLayer.h"
#include "battle/BubbleWinLayer.h"
#include "battle/MainGameLayer.h"
#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/ui/MenuItem.h"
#include "protocol/Protocol.h"
#include "screens/BubbleRankScene.h"
#include "screens/FrontScreens.h"
#include "screens/ChoujiangOKLayer.h"
#include "screens/CZhuanpan.h"
#include "shop/BubbleBagLayer.h"
#include "sim/BattleBot.h"
#include "support/ServerProcess.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/AppStart.h"
#include "screens/BubbleLogin.h"
#include "screens/BubbleWelcome.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"
#include "support/EngineTest.h"

namespace {

// Opens the real game in an offscreen SDL window and plays it with injected touches. A test opens
// the host, gives the director a first scene, then advances time through step(), which polls
// events and runs one fixed-length frame per turn. Touches go straight to the director's
// dispatcher in world coordinates, and stepUntil() waits between them for a screen to appear.
// Screens are found again by tag or type in whichever scene is running, so a pointer must be
// looked up anew after a scene change. The shared profile carries progress and money between
// screens and is reset around each test.
class FrontendE2ETest : public testing_support::EngineTest {
protected:
    // Only the options and the picture folder are prepared here. Each test opens the window itself
    // and skips when that fails, so nothing here may need a window.
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        options.vsync = false;
        // The variable reads as width, x, height: "640x960" gives 640 and 960. Text that matches
        // only in part changes only what was read, so "640" sets the width and keeps the default
        // height.
        if (const char* sz = std::getenv("BUBBLE_WINDOW_SIZE")) std::sscanf(sz, "%dx%d", &options.width, &options.height);
        const char* dir = std::getenv("BUBBLE_BINARY_DIR");
        out = (dir ? std::string(dir) : dataDir) + "/screenshots";
        // Makes missing parents too, and a folder left by an earlier run is no error.
        std::filesystem::create_directories(out);
    }
    // Scenes go first, while the window is still open, then the window, the profile and last the
    // base fixture. Keep this order when adding to it.
    void TearDown() override {
        director()->reset();
        host.close();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    // Game time moves by a fixed step per turn whatever the real clock says, so waits in the tests
    // are counted in frames.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            host.pollEvents();
            host.step(eng::Director::kFixedStep);
        }
    }
    // Steps until the condition holds (at most `limit` frames).
    bool stepUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is asked before each frame, so one that already holds costs no frame. It
        // is asked once more at the return, which makes a success on the very last frame count. It
        // therefore runs at least twice and must bear being repeated.
        for (int i = 0; i < limit && !done(); ++i) step(1);
        return done();
    }
    // The finger rests for two frames between down and up, and two more frames pass after the
    // release, so the reaction has begun when the caller goes on.
    void press(eng::Vec2 p) {
        auto* touch = director()->getTouchDispatcher();
        touch->touchBegan(p);
        step(2);
        touch->touchEnded(p);
        step(2);
    }
    // Takes the centre in the node's own coordinates and converts it through its parents: a 200 by
    // 80 button is touched at local (100, 40), wherever a scrolled or scaled parent puts it.
    void pressNode(eng::Node* node) {
        press(node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2}));
    }
    void backKey() {
        director()->getKeypadDispatcher()->dispatchBackClicked();
        step(2);
    }
    // The assertion returns from this helper only. A picture that can't be saved fails the test,
    // but the walk continues.
    void shot(const std::string& name) { ASSERT_TRUE(host.saveScreenshot(out + "/" + name + ".png")); }
    // Looks at direct children only and needs a running scene. A tag nobody carries gives null,
    // which the tests use to see that a screen has closed.
    eng::Node* onScene(int tag) { return director()->getRunningScene()->getChildByTag(tag); }
    static UserInfo* user() { return UserInfo::shardUserInfo(); }
    // The first control button of that size under root (depth first), e.g. a dialog's close button.
    static eng::ControlButton* buttonOfSize(eng::Node* root, eng::Size size) {
        // The root itself is a candidate, and the size must match exactly.
        if (auto* b = dynamic_cast<eng::ControlButton*>(root); b && b->getPreferredSize() == size) return b;
        for (eng::Node* child : root->getChildren())
            if (eng::ControlButton* found = buttonOfSize(child, size)) return found;
        return nullptr;
    }
    template <class T>
    T* firstChildOf() {
        // Null while no scene runs, so it can be polled across a scene change. Grandchildren are
        // not searched; findIn does that.
        eng::Scene* scene = director()->getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    // The visible menu item lowest on the screen under root (a dialog's start or confirm).
    static eng::MenuItem* lowestItem(eng::Node* root) {
        eng::MenuItem* best = nullptr;
        // A named std::function, because the lambda has to call itself for the children.
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            // A hidden node ends the walk for its whole subtree, since children of a hidden parent
            // are not on the screen even when their own flag says visible.
            if (!n->isVisible()) return;
            // World y grows upwards, so the smallest y is the lowest: of items at 120 and 80 the
            // one at 80 wins. On equal heights the first one visited stays.
            if (auto* item = dynamic_cast<eng::MenuItem*>(n))
                if (!best || item->getWorldPosition().y < best->getWorldPosition().y) best = item;
            for (eng::Node* c : n->getChildren()) walk(c);
        };
        walk(root);
        return best;
    }
    template <class T>
    static T* findIn(eng::Node* root) {
        // Depth first with the root included, whether or not the nodes are visible.
        if (auto* t = dynamic_cast<T*>(root)) return t;
        for (eng::Node* c : root->getChildren())
            if (T* found = findIn<T>(c)) return found;
        return nullptr;
    }

    eng::SdlHost host;
    eng::HostOptions options;
    std::string out;
};

// One continuous walk in which each step stands on the one before, so the waits are assertions:
// without the awaited screen the following pointers would be null.
TEST_F(FrontendE2ETest, NewPlayerFromTheIntroToTheLevelMap) {
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    director()->runWithScene(createAppFirstScene());
    step(90);
    shot("frontend_01_intro");
    // Measured from the right edge, so a 640 wide scene is touched at x 540.
    press({director()->getWinSize().width - 100, 50});  // skip
    ASSERT_TRUE(stepUntil([&] { return firstChildOf<BubbleLogin>() != nullptr; }));
    BubbleLogin* login = firstChildOf<BubbleLogin>();
    // The title layer can be in the scene before its button exists, so the button gets its own
    // wait.
    ASSERT_TRUE(stepUntil([&] { return login->getStartButton() != nullptr; }));
    step(40);
    shot("frontend_02_title");
    pressNode(login->getStartButton());
    // The type is checked here, which is what makes the static_cast to the menu below valid.
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<BubbleWelcome*>(onScene(ScreenTag::kMainMenu)) != nullptr; }));
    step(40);
    shot("frontend_03_menu");
    auto* menu = static_cast<BubbleWelcome*>(onScene(ScreenTag::kMainMenu));
    ASSERT_NE(onScene(ScreenTag::kHeader), nullptr);
    // Coming from the title the menu offers the recommended pack; the player closes it.
    eng::Node* offer = onScene(ScreenTag::kRecommendedPack);
    ASSERT_NE(offer, nullptr);
    // The close button is known only by its 73 by 73 size. Another control of that size earlier in
    // the tree would be pressed instead.
    eng::ControlButton* close = buttonOfSize(offer, {73, 73});
    ASSERT_NE(close, nullptr);
    pressNode(close);
    ASSERT_TRUE(stepUntil([&] { return onScene(ScreenTag::kRecommendedPack) == nullptr; }));
    step(10);
    shot("frontend_03b_menu_lesson");
    // The lesson mask lets the finger through its hole over the story button's upper half.
    eng::Node* story = menu->modelChose1;
    // Touches 20 units below the top edge rather than the centre: on a button 200 high that is y
    // 180, not 100. A press at the centre could miss the hole.
    press(story->convertToWorldSpace({story->getContentSize().width / 2, story->getContentSize().height - 20}));
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap)) != nullptr; }));
    step(40);
    shot("frontend_04_map");
    auto* map = static_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap));
    EXPECT_EQ(map->getCurrentLevel(), 1);
    ASSERT_NE(map->getHeadIcon(), nullptr);
    EXPECT_NE(map->getChildByTag(ScreenTag::kTutorialMask), nullptr) << "the lesson marks level 1";

    // Level 1 opens the bag; its start spends stamina and builds the battle.
    press(map->getContent()->convertToWorldSpace(map->markerPosition(1)));
    ASSERT_TRUE(stepUntil([&] { return onScene(ScreenTag::kBag) != nullptr; }));
    step(30);
    shot("frontend_05_bag");
    eng::MenuItem* start = lowestItem(onScene(ScreenTag::kBag));
    ASSERT_NE(start, nullptr);
    pressNode(start);
    MainGameLayer* battle = nullptr;
    // The assignment inside the condition leaves the found layer in battle when the wait succeeds.
    ASSERT_TRUE(stepUntil([&] { return (battle = firstChildOf<MainGameLayer>()) != nullptr; }, 300));
    ASSERT_TRUE(stepUntil([&] { return battle->targetPanelReady(); }));
    press({320, 500});  // the level card, once it has shown its targets
    ASSERT_TRUE(stepUntil([&] { return battle->isReadyToShoot(); }));
    shot("frontend_06_battle");
    BattleBot bot(battle);
    // The bot acts only on frames when the battle accepts a shot, but a frame runs on every turn,
    // otherwise a bubble in flight would never land. The 30000 turns bound a battle that does not
    // end.
    for (int i = 0; i < 30000 && !battle->isOver() && !user()->m_backFromBattle; ++i) {
        if (battle->isReadyToShoot()) bot.tick();
        step(1);
    }
    ASSERT_TRUE(user()->getIsWin()) << "the bot wins level 1";
    // The win screen offers the chest; the chest's prize shows in the reward dialog, whose back
    // button leads to the map.
    BubbleWinLayer* win = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (win = firstChildOf<BubbleWinLayer>()) != nullptr; }, 1800));
    step(120);
    shot("frontend_07_win");
    ASSERT_NE(win->choujiangBtn, nullptr);
    pressNode(win->choujiangBtn);
    BubbleGuoguanLayer* chest = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (chest = firstChildOf<BubbleGuoguanLayer>()) != nullptr; }, 120));
    step(60);
    // front() on an empty list is undefined, so the boxes are checked first.
    ASSERT_FALSE(chest->xiangziNode->getChildren().empty());
    eng::Node* box = chest->xiangziNode->getChildren().front();
    press(box->getWorldPosition());
    // The pointer is tested before its visibility, so the wait also covers a button that has not
    // been made yet.
    ASSERT_TRUE(stepUntil([&] { return chest->jixuBtn && chest->jixuBtn->isVisible(); }, 300));
    step(60);
    shot("frontend_07b_chest");
    pressNode(chest->jixuBtn);
    ChoujiangOKLayer* reward = nullptr;
    // Searches the whole tree, because the dialog need not be a direct child of the scene.
    ASSERT_TRUE(stepUntil([&] { return (reward = findIn<ChoujiangOKLayer>(director()->getRunningScene())) != nullptr; }, 300));
    step(40);
    shot("frontend_07c_reward");
    pressNode(reward->backBtn);
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap)) != nullptr; }, 300));
    // The earlier pointer belongs to the map shown before the battle, so the new map layer is
    // fetched by its tag.
    map = static_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap));
    step(60);
    shot("frontend_08_map_after_win");
    EXPECT_EQ(user()->getGameLevel(), 2);
    EXPECT_EQ(map->getCurrentLevel(), 2);
    // A level's stars carry the level number plus a base as their tag, so level 1 is looked up at
    // base + 1.
    EXPECT_NE(map->getMarkers()->getChildByTag(1 + LevelMapScene::kTagStarsBase), nullptr) << "level 1 has its stars";
    // The head sits 65 units above the marker of the current level, which is now 2.
    EXPECT_EQ(map->getHeadIcon()->getPosition(), map->markerPosition(2) + eng::Vec2(0, 65)) << "the head moved on";
}

// The whole map dragged under the finger from its bottom to its top, a picture per screenful: the
// drags reach the top, where level 100 shows, and the map stops there.
TEST_F(FrontendE2ETest, TheMapDraggedFromLevelOneToLevelHundred) {
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    // Fills levels 1 to 39. The last argument cycles through 2, 3, 1: level 1 gets 2, level 2 gets
    // 3, level 3 gets 1.
    for (int n = 1; n < 40; ++n) user()->setLevelData(n, 5000, 1 + n % 3);
    user()->setGameLevel(40);
    director()->runWithScene(LevelMapScene::scene());
    step(30);
    auto* map = static_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap));
    // Offset zero shows the bottom of the content, so the drags start from level 1 even though the
    // player stands at level 40.
    map->getScrollView()->setContentOffset({0, 0});
    const float H = director()->getWinSize().height;
    auto* touch = director()->getTouchDispatcher();
    // The finger alone moves the map 0.6 of a screen per drag, so fourteen drags cover 8.4 screens
    // before the coasting is added.
    for (int screen = 0; screen < 14; ++screen) {
        step(10);
        char name[64];
        std::snprintf(name, sizeof name, "frontend_13_map_%02d", screen);
        shot(name);
        // A slow drag of most of a screen: the map follows the finger and carries on by a third.
        touch->touchBegan({320, H * 0.8f});
        // Thirty moves of 0.02 H lead from 0.8 H to 0.2 H. With H at 960 that is from 768 down to
        // 192 in steps of 19.2.
        for (int i = 1; i <= 30; ++i) {
            touch->touchMoved({320, H * 0.8f - i * H * 0.02f});
            step(2);
        }
        touch->touchEnded({320, H * 0.2f});
        step(40);
    }
    // At the top the offset is the screen height minus the content height, a negative number: a
    // 5000 high content on a 960 screen would stop at -4040.
    EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, H - LevelMapScene::kContentHeight);
    const float top = map->getContent()->convertToWorldSpace(map->markerPosition(100)).y;
    EXPECT_GT(top, 0);
    EXPECT_LT(top, H);
}

TEST_F(FrontendE2ETest, TheLotterySpunOnceFromTheMenu) {
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    user()->setGameLevel(5);
    user()->setGameMoney(1500);
    director()->runWithScene(BubbleWelcome::createMainMenuScene());
    step(40);
    auto* menu = static_cast<BubbleWelcome*>(onScene(ScreenTag::kMainMenu));
    shot("frontend_09a_menu_level5");
    // The settings and the calendar on the way, each closed again.
    pressNode(menu->setMenu);
    ASSERT_TRUE(stepUntil([&] { return onScene(ScreenTag::kSettings) != nullptr; }));
    step(30);
    shot("frontend_09b_settings");
    backKey();
    step(30);
    // Closing the settings has to bring the menu back, or the next press would meet a hidden menu.
    ASSERT_TRUE(menu->isVisible());
    user()->setQian_day(8);  // a week and a day signed: the first chest open
    ASSERT_NE(screens::openSignIn(ScreenTag::kMainMenu), nullptr);
    // The calendar is opened directly and not through a menu button, so the test hides the menu
    // itself. The back key must then show it again.
    menu->setVisible(false);
    step(30);
    shot("frontend_09c_signin");
    backKey();
    step(30);
    ASSERT_EQ(onScene(ScreenTag::kSignIn), nullptr);
    ASSERT_TRUE(menu->isVisible());
    pressNode(menu->choujiangMenu);
    ASSERT_TRUE(stepUntil([&] { return onScene(ScreenTag::kLottery) != nullptr; }));
    auto* wheel = static_cast<CZhuanpan*>(onScene(ScreenTag::kLottery));
    step(20);
    shot("frontend_09_lottery");
    pressNode(wheel->chouBtn_jinbi);
    ASSERT_TRUE(wheel->isSpinning());
    step(60);
    shot("frontend_10_lottery_spinning");
    ChoujiangOKLayer* dialog = nullptr;
    // The prize dialog hangs under the wheel and appears only when the spin has ended, hence the
    // longer limit of 900 frames.
    ASSERT_TRUE(stepUntil([&] { return (dialog = findIn<ChoujiangOKLayer>(wheel)) != nullptr; }, 900));
    step(30);
    shot("frontend_11_lottery_prize");
    pressNode(dialog->okQianBtn);
    step(5);
    EXPECT_EQ(findIn<ChoujiangOKLayer>(wheel), nullptr);
    pressNode(wheel->backBtn);
    step(20);
    EXPECT_TRUE(onScene(ScreenTag::kMainMenu)->isVisible());
}

TEST_F(FrontendE2ETest, TheRankingFromTheLocalServer) {
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    eng::HttpClient::getInstance()->setTransport(nullptr);  // real transfers
    auto server = std::make_unique<testing_support::ServerProcess>(
        std::vector<std::string>{"--db", dataDir + "/server.sqlite", "--rate", "0"});
    ASSERT_TRUE(server->started());
    // The address is set before the profile is dropped, so the next user() call builds one that
    // logs in on this server.
    UserInfo::setServerAddress(server->url());
    UserInfo::resetShared();
    // Frames let the client deliver replies while the short sleeps give the server real time: 2000
    // turns of 2 ms allow at least four seconds. Running out of turns reports nothing, so the
    // callers check the result.
    auto settle = [&](eng::Node* until = nullptr) {
        for (int i = 0; i < 2000 && eng::HttpClient::getInstance()->pendingCount() > 0; ++i) {
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        step(2);
    };
    user()->getUserId();  // the first start logs in
    settle();
    ASSERT_NE(user()->m_userId, 0);
    user()->setMaxDis(321);
    director()->runWithScene(BubbleWelcome::createMainMenuScene());
    step(30);
    onScene(ScreenTag::kMainMenu)->setVisible(false);
    auto* rank = static_cast<BubbleRankScene*>(screens::openRanking(ScreenTag::kMainMenu));
    ASSERT_NE(rank, nullptr);
    // One frame runs first, because settle() stops waiting at once when the screen has not queued
    // its request yet.
    step(1);
    settle();
    step(30);
    shot("frontend_12_ranking");
    ASSERT_EQ(rank->entries().size(), 1u) << "our own upload is the whole board";
    EXPECT_EQ(rank->entries()[0].score, 321);
    EXPECT_EQ(rank->ownRankText(), "1");
    // The address is static and outlives this test, so the default is put back for the ones that
    // follow.
    UserInfo::setServerAddress(std::string(proto::kDefaultServerUrl));
}

}  // namespace
