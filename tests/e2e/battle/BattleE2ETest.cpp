// Whole battles: the bot over every story level, and a battle played through the desktop host's
// window (offscreen) with injected touches and screenshots before and after a clearing shot.
#include <cstdlib>
#include <filesystem>

#include "sim/BattleBot.h"
#include "battle/BattleLaunch.h"
#include "sim/BattleSimulation.h"
#include "common/HCSVFile.h"
#include "profile/UserInfo.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "support/EngineTest.h"

namespace {

class BattleE2ETest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
    }
    void TearDown() override {
        director()->reset();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
};

// The bot plays every story level by its model. Key, step and time levels end decided: won, or lost
// by the level's own limit, never by the end line; chase levels end on the road, so here they only
// have to meet their colour targets alive.
TEST_F(BattleE2ETest, BotPlaysEveryStoryLevelByItsModel) {
    HCSVFile table;
    ASSERT_EQ(table.openFile("zoomModel.csv"), 1);
    int levels = 0, decided = 0, won = 0;
    for (int r = 0; r < table.getRowNum(); ++r) {
        const int level = HCSVFile::toInt(table.getData(r, 1));
        if (level <= 0) continue;  // the header
        ++levels;
        const int model = HCSVFile::toInt(table.getData(r, 0));
        director()->reset();
        // Each level draws from its own seed, so what the road draws on one level cannot change the next.
        eng::Random::instance().seed(level * 7 + 1);
        BattleSimulation sim;
        BattleStart start;
        start.level = level;
        ASSERT_TRUE(sim.start(start)) << "level " << level;
        MainGameLayer* b = sim.battle();
        if (model == MainGameLayer::kModelColor) {
            for (int shot = 0; shot < 150 && !b->targetsDone() && !sim.isFinished(); ++shot) sim.shootBot();
            EXPECT_TRUE(b->targetsDone() && !b->isOver()) << "level " << level << ": " << sim.outcomeText();
            continue;
        }
        ++decided;
        sim.playBot(400);
        EXPECT_TRUE(b->isOver()) << "level " << level << ": " << sim.outcomeText() << "\n" << sim.boardText();
        if (b->isWon()) {
            ++won;
            EXPECT_GE(b->m_starNum, 1);
        } else {
            EXPECT_TRUE(b->m_lossReason == MainGameLayer::LossReason::OutOfSteps ||
                        b->m_lossReason == MainGameLayer::LossReason::OutOfTime)
                << "level " << level << ": " << sim.outcomeText() << "\n" << sim.boardText();
        }
    }
    EXPECT_GE(levels, 10);
    EXPECT_GE(won * 10, decided * 9) << won << " of " << decided << " levels won";
}

TEST_F(BattleE2ETest, PlayedInTheWindowWithTouches) {
    eng::SdlHost host;
    eng::HostOptions options;
    options.vsync = false;
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    MainGameLayer* battle = nullptr;
    BattleStart start;
    start.level = 1;
    start.lessons = false;
    eng::Scene* scene = createBattleScene(start, &battle);
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            host.pollEvents();
            host.step(eng::Director::kFixedStep);
        }
    };
    auto* touch = director()->getTouchDispatcher();
    for (int i = 0; i < 300 && !battle->targetPanelReady(); ++i) step(1);
    // The level card: one tap once it has shown its targets, and the battle starts.
    touch->touchBegan({320, 500});
    touch->touchEnded({320, 500});
    for (int i = 0; i < 600 && !battle->isReadyToShoot(); ++i) step(1);
    ASSERT_TRUE(battle->isReadyToShoot());
    BattleBot bot(battle);
    BattleBot::Choice c = bot.choose(false);
    ASSERT_GE(c.cleared, 3) << "the opening of level 1 offers a clearing shot";

    const char* dir = std::getenv("BUBBLE_BINARY_DIR");
    const std::string out = (dir ? std::string(dir) : dataDir) + "/screenshots";
    std::filesystem::create_directories(out);
    const int before = battle->bubblesOnBoard();
    ASSERT_TRUE(host.saveScreenshot(out + "/battle_before.png"));
    // A finger: down in the aim band, a little drag, up at the aim point.
    const eng::Vec2 aim = bot.touchPointFor(c.angleDeg);
    touch->touchBegan(aim + eng::Vec2{0, 40});
    step(2);
    touch->touchMoved(aim);
    step(2);
    touch->touchEnded(aim);
    for (int i = 0; i < 600 && !battle->isReadyToShoot(); ++i) step(1);
    step(20);
    ASSERT_TRUE(host.saveScreenshot(out + "/battle_after.png"));
    EXPECT_LE(battle->bubblesOnBoard(), before + 1 - c.cleared);
    EXPECT_GT(battle->m_score, 0);
    EXPECT_FALSE(battle->isOver());
    director()->reset();
    host.close();
}

}  // namespace
