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

TEST_F(BattleE2ETest, BotClearsEveryStoryLevel) {
    HCSVFile table;
    ASSERT_EQ(table.openFile("zoomModel.csv"), 1);
    int levels = 0;
    for (int r = 0; r < table.getRowNum(); ++r) {
        const int level = HCSVFile::toInt(table.getData(r, 1));
        if (level <= 0) continue;  // the header
        ++levels;
        // One profile for the whole run, as in one session of play.
        director()->reset();
        // Each level draws from its own seed, so what the road draws on one level cannot change the next.
        eng::Random::instance().seed(level * 7 + 1);
        BattleSimulation sim;
        BattleStart start;
        start.level = level;
        ASSERT_TRUE(sim.start(start)) << "level " << level;
        sim.playBot(400);
        EXPECT_TRUE(sim.isCleared()) << "level " << level << " after " << sim.shotsFired() << " shots"
                                     << (sim.battle()->isOver() ? " (lost)" : "") << "\n"
                                     << sim.boardText();
        if (HCSVFile::toInt(table.getData(r, 0)) == 1)  // a step level: cleared within its shots
            EXPECT_LE(sim.shotsFired(), HCSVFile::toInt(table.getData(r, 2))) << "level " << level;
    }
    EXPECT_GE(levels, 10);
}

TEST_F(BattleE2ETest, PlayedInTheWindowWithTouches) {
    eng::SdlHost host;
    eng::HostOptions options;
    options.vsync = false;
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    MainGameLayer* battle = nullptr;
    BattleStart start;
    start.level = 1;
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
    step(30);
    // The level card: one tap and the battle starts.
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
