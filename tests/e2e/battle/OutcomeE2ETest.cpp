// The ends of battles as a player meets them, in the window (offscreen) with injected touches: a
// won level through the win screen and the chest back to the map, a story loss through the revive
// offer to the defeat screen, an endless run to its result. Screenshots of each step.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "battle/BattleLaunch.h"
#include "battle/BubbleFallLayer.h"
#include "battle/BubbleGuoguanLayer.h"
#include "battle/BubbleWinLayer.h"
#include "battle/FalseAniLayer.h"
#include "battle/PauseScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/ChoujiangOKLayer.h"
#include "screens/LevelMapScene.h"
#include "shop/TuiJianLibaoLayer.h"
#include "sim/BattleBot.h"
#include "support/EngineTest.h"

namespace {

// Runs three battles in an SdlHost window, advancing frame by frame, and checks which layers stand
// on the running scene after each stage. SetUp opens the window and the screenshot directory; a
// test then starts a battle, closes the level card, waits until touches are accepted, and lets a
// BattleBot or a direct shift of the board bring the end. Waits are counted in frames, since the
// tests advance the game through step. Tests hold the battle in a RefPtr because its scene may be
// replaced while they still use the pointer.
class OutcomeE2ETest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        eng::HostOptions options;
        options.vsync = false;
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is, so it
        // has to cope with a host that did not open.
        if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
        const char* dir = std::getenv("BUBBLE_BINARY_DIR");
        out = (dir ? std::string(dir) : dataDir) + "/screenshots";
        std::filesystem::create_directories(out);
    }
    void TearDown() override {
        // What the player saw had every picture: none fell back to the placeholder.
        EXPECT_FALSE(logged("missing picture"));
        // The scene goes before the window it was drawn in, and the base class, set up first, is
        // torn down last.
        director()->reset();
        host.close();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    // Each frame takes in the waiting window events, then advances the game by one fixed step,
    // however long the frame really took.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            host.pollEvents();
            host.step(eng::Director::kFixedStep);
        }
    }
    // The condition is tested before each frame and once more at the end, so one met on the very
    // last frame still counts, and one already true costs no frames. It is called repeatedly and
    // should have no side effects.
    bool stepUntil(const std::function<bool()>& done, int limit = 900) {
        for (int i = 0; i < limit && !done(); ++i) step(1);
        return done();
    }
    // Two frames pass between touch and release, and two after it, so that a layer opened by the
    // tap has had time to appear when the test looks for it.
    void press(eng::Vec2 p) {
        auto* touch = director()->getTouchDispatcher();
        touch->touchBegan(p);
        step(2);
        touch->touchEnded(p);
        step(2);
    }
    // The level card: a tap once it has shown its targets.
    void closeTargetPanel(MainGameLayer* battle) {
        ASSERT_TRUE(stepUntil([&] { return battle->targetPanelReady(); }));
        press({320, 500});
    }
    // Taps the middle of the node: half its content size, in its own coordinates, converted to
    // world space. A 100 by 40 node is tapped at its local (50, 20).
    void pressNode(eng::Node* n) { press(n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2})); }
    void shot(const std::string& name) { ASSERT_TRUE(host.saveScreenshot(out + "/" + name + ".png")); }
    eng::Node* onScene(int tag) { return director()->getRunningScene()->getChildByTag(tag); }
    template <class T>
    T* onSceneAs() {
        // Looks at the scene's direct children only and returns the first of type T, or null.
        for (eng::Node* c : director()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    MainGameLayer* startBattle(int level, int mode) {
        BattleStart start;
        start.level = level;
        start.mode = mode;
        MainGameLayer* battle = nullptr;
        // createBattleScene fills in battle through the pointer; the callers check it for null
        // before use.
        director()->runWithScene(createBattleScene(start, &battle));
        step(20);
        return battle;
    }
    static UserInfo* user() { return UserInfo::shardUserInfo(); }
    eng::SdlHost host;
    std::string out;
};

TEST_F(OutcomeE2ETest, BotWinsLevelFourAndTheChestLeadsBackToTheMap) {
    // Level 4 is made the player's current level, so the win should move it on to 5, as checked
    // below.
    user()->setGameLevel(4);
    MainGameLayer* battle = startBattle(4, MainGameLayer::kModeStory);
    ASSERT_NE(battle, nullptr);
    eng::RefPtr<MainGameLayer> keep(battle);
    step(40);
    shot("outcome_01_panel");
    closeTargetPanel(battle);
    ASSERT_TRUE(stepUntil([&] { return battle->getChildByTag(MainGameLayer::kTagCountdown) != nullptr; }));
    step(60);
    shot("outcome_02_countdown");
    ASSERT_TRUE(stepUntil([&] { return battle->m_canTouch; }));
    BattleBot bot(battle);
    bool cutScene = false;
    // The bot gets one tick per frame. The cap only stops a battle that never ends; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 40000 && !battle->isOver(); ++i) {
        bot.tick();
        step(1);
        if (!cutScene && battle->m_cutSceneOn) {
            cutScene = true;
            step(60);
            shot("outcome_03_key_cutscene");
        }
    }
    ASSERT_TRUE(battle->isWon()) << "the bot wins level 4";
    EXPECT_TRUE(cutScene) << "the key's cut-scene played";
    // There is no wait here: the win layer must already be on the scene when the loop sees the
    // battle over. The cast gives null for a missing layer as well as for one of another class.
    auto* win = dynamic_cast<BubbleWinLayer*>(onScene(BubbleWinLayer::kTag));
    ASSERT_NE(win, nullptr);
    step(120);
    shot("outcome_04_win");
    EXPECT_GE(win->star1Node->getChildrenCount(), 1u) << "at least one star shows";
    const int stars = user()->getLevelData(4).first;
    EXPECT_GE(stars, 1);
    EXPECT_EQ(user()->getGameLevel(), 5);

    pressNode(win->choujiangBtn);
    auto* chest = dynamic_cast<BubbleGuoguanLayer*>(onScene(BubbleGuoguanLayer::kTag));
    ASSERT_NE(chest, nullptr);
    step(30);
    // The child's position is relative to xiangziNode, so that parent does the conversion to world
    // space.
    press(chest->xiangziNode->convertToWorldSpace(chest->xiangziNode->getChildByTag(30)->getPosition()));
    ASSERT_TRUE(stepUntil([&] { return chest->jixuBtn->isVisible(); }));
    step(20);
    shot("outcome_05_chest");
    // Read before the continue button is pressed, so that a credit made by the press shows as a
    // rise.
    const float coins = user()->getGameMoney();
    pressNode(chest->jixuBtn);
    auto* reward = onSceneAs<ChoujiangOKLayer>();
    ASSERT_NE(reward, nullptr);
    // A prize of coins must have raised the balance; any other prize passes with the balance
    // unchanged.
    EXPECT_TRUE(user()->getGameMoney() > coins || chest->m_prize.id != ChoujiangOKLayer::kCoins);
    step(60);
    shot("outcome_06_reward");
    pressNode(reward->backBtn);
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<LevelMapScene*>(onScene(6)) != nullptr; }));
    step(120);
    shot("outcome_07_map");
    auto* map = static_cast<LevelMapScene*>(onScene(6));
    EXPECT_EQ(map->getMapLevel(), 5);
    EXPECT_NE(map->getMarkers()->getChildByTag(4 + LevelMapScene::kTagStarsBase), nullptr) << "level 4 shows its stars";
}

TEST_F(OutcomeE2ETest, StoryLossOffersTheReviveThenTheDefeatScreen) {
    user()->setGameLevel(30);
    MainGameLayer* battle = startBattle(30, MainGameLayer::kModeStory);
    ASSERT_NE(battle, nullptr);
    eng::RefPtr<MainGameLayer> keep(battle);
    closeTargetPanel(battle);
    ASSERT_TRUE(stepUntil([&] { return battle->m_canTouch; }));
    // A pause on the way: the dialog holds the battle until its continue button.
    pressNode(battle->m_pass);
    auto* pause = dynamic_cast<PauseScene*>(onScene(PauseScene::kTag));
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(battle->isPaused());
    step(60);
    shot("outcome_07b_pause");
    pressNode(pause->m_continueMenu);
    step(2);
    EXPECT_FALSE(battle->isPaused());
    // The board reaches the end line: drop it onto the launcher as the creep would.
    battle->m_allBubbleNode->setPositionY(battle->m_allBubbleNode->getPositionY() - 900);
    // The loss has to be noticed within 120 frames of the board's drop.
    ASSERT_TRUE(stepUntil([&] { return battle->isOver(); }, 120));
    auto* offer = dynamic_cast<BubbleFallLayer*>(onScene(BubbleFallLayer::kTag));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->m_layerType, BubbleFallLayer::kTypeRevive);
    step(70);
    shot("outcome_08_revive");
    pressNode(offer->backBtn);  // give up
    ASSERT_TRUE(stepUntil([&] { return onSceneAs<FalseAniLayer>() != nullptr; }, 60));
    step(150);
    shot("outcome_09_defeat_animation");
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<LevelMapScene*>(onScene(6)) != nullptr; }, 1200));
    // The revive offer was of this same class, so the layer type checked next is what tells the
    // defeat screen from it. By now the running scene is the map's, not the battle's.
    auto* defeat = onSceneAs<BubbleFallLayer>();
    ASSERT_NE(defeat, nullptr);
    EXPECT_EQ(defeat->m_layerType, BubbleFallLayer::kTypeStory);
    // The recommended pack comes up over the defeat screen; closed, the defeat screen is there.
    auto* pack = dynamic_cast<TuiJianLibaoLayer*>(onScene(TuiJianLibaoLayer::kTag));
    ASSERT_NE(pack, nullptr);
    EXPECT_GT(pack->getZOrder(), defeat->getZOrder());
    step(60);
    shot("outcome_10_story_defeat_pack");
    // The pack is closed through its callback directly, not by a tap.
    pack->onCloseBtnCallback();
    step(90);
    shot("outcome_10_story_defeat");
    EXPECT_TRUE(defeat->storyZaiciBtn->isVisible());
}

TEST_F(OutcomeE2ETest, EndlessRunEndsWithItsResultAndTheBest) {
    // An earlier best for the run to be measured against at the end.
    user()->setMaxDis(50);
    MainGameLayer* battle = startBattle(1, MainGameLayer::kModeEndless);
    ASSERT_NE(battle, nullptr);
    eng::RefPtr<MainGameLayer> keep(battle);
    // startBattle leaves the lessons setting at its default, so they are skipped before play
    // begins.
    battle->skipLessons();
    closeTargetPanel(battle);
    ASSERT_TRUE(stepUntil([&] { return battle->m_canTouch; }));
    BattleBot bot(battle);
    // The bot plays 900 frames first so that the run has covered some distance, which is required
    // to be above zero below.
    for (int i = 0; i < 900; ++i) {
        bot.tick();
        step(1);
    }
    battle->m_allBubbleNode->setPositionY(battle->m_allBubbleNode->getPositionY() - 900);
    ASSERT_TRUE(stepUntil([&] { return onSceneAs<BubbleFallLayer>() != nullptr; }, 1500));
    auto* result = onSceneAs<BubbleFallLayer>();
    EXPECT_EQ(result->m_layerType, BubbleFallLayer::kTypeEndless);
    EXPECT_GT(user()->m_runDistance, 0);
    // The best may rise but not fall, and the run counts in whole units: 72.6 demands at least 72,
    // while 30.4 leaves the old 50 as the floor.
    EXPECT_GE(user()->getMaxDis(), std::max(50.f, static_cast<float>(static_cast<int>(user()->m_runDistance))));
    step(90);
    shot("outcome_11_endless_result");
}

}  // namespace
