// The headless simulation behind the CLI: shots by angle and by touch, the board as text rows.
#include "support/BattleFixture.h"
#include "sim/BattleSimulation.h"
#include "engine/base/Random.h"

namespace {

// Plays whole games without a screen: each test writes a small formation, starts a
// BattleSimulation on it, then shoots by angle, by touch or with the bot. Every shot returns a
// report with its aim, what it cleared and the board after it, and the tests judge by those
// reports.
class SimulationTest : public BattleFixture {};

TEST_F(SimulationTest, ShotsByAngleAndTouchReportTheirEventsAndTheBoard) {
    writeFormation(kFormation, {"RRBBYYGGPP", "YYGGPPRRBB", "BBaK$RYYGG"});
    BattleSimulation sim;
    BattleStart start;
    start.level = 30;
    start.formation = kFormation;
    ASSERT_TRUE(sim.start(start));
    const std::string board = sim.boardText();
    // Each row is its number and its cells parted by blanks. Odd rows are set one blank further
    // in, as they are shifted on the board.
    EXPECT_NE(board.find("  0 R R B B Y Y G G P P\n"), std::string::npos) << board;
    EXPECT_NE(board.find("  1  Y Y G G P P R R B B\n"), std::string::npos) << board;
    EXPECT_NE(board.find("  2 B B a K $ R Y Y G G\n"), std::string::npos) << board;

    BattleSimulation::ShotReport a = sim.shootAngle(90);
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(a.how, "angle 90.0");
    EXPECT_FALSE(a.lost);
    EXPECT_NE(a.board, board) << "the shot is on the board or cleared something";
    // The touch is a world position, here 200 left of the launcher and 300 above it.
    BattleSimulation::ShotReport t = sim.shootTouch(sim.battle()->launcherWorldPos() + eng::Vec2{-200, 300});
    EXPECT_EQ(t.index, 2);
    EXPECT_EQ(t.how.rfind("touch (", 0), 0u);
    EXPECT_EQ(sim.shotsFired(), 2);
}

TEST_F(SimulationTest, BotClearsASmallFormation) {
    writeFormation(kFormation, {"RRBBYYGGPP", "YYGGPPRRBB", "BBPPRRYYGG", "RRBBYYGGPP"});
    BattleSimulation sim;
    BattleStart start;
    start.level = 30;
    start.formation = kFormation;
    ASSERT_TRUE(sim.start(start));
    auto shots = sim.playBot(120);
    EXPECT_TRUE(sim.isCleared()) << sim.boardText();
    int cleared = 0;
    for (const auto& s : shots) cleared += s.cleared + s.fallen;
    // Four rows of ten make 40 bubbles, and each must have been cleared or have fallen.
    EXPECT_GE(cleared, 40);
}


TEST_F(SimulationTest, AWeakerBotNeedsMoreShotsAndASeedReplaysItsGame) {
    writeFormation(kFormation, {"RRBBYYGGPP", "YYGGPPRRBB", "BBPPRRYYGG", "RRBBYYGGPP", "GGPPBBRRYY"});
    auto play = [&](double strength, uint64_t botSeed) {
        // The shared generator restarts from the same seed for every game, so only the bot's
        // strength and its own seed differ.
        eng::Random::instance().seed(11);
        BattleSimulation sim;
        BattleStart start;
        start.level = 30;
        start.formation = kFormation;
        EXPECT_TRUE(sim.start(start));
        sim.setBotStrength(strength, botSeed);
        std::vector<std::string> aims;
        for (const auto& r : sim.playBot(150)) aims.push_back(r.how);
        return aims;
    };
    const auto full = play(1, 1);
    EXPECT_EQ(play(1, 2), full) << "at full strength the bot's own draws change nothing";
    const auto weak = play(0, 3);
    EXPECT_EQ(play(0, 3), weak) << "the same seeds replay the same game";
    std::size_t weakShots = weak.size(), fullShots = full.size();
    for (uint64_t seed : {4, 5}) weakShots += play(0, seed).size();
    // A full-strength game is the same for any bot seed, so one game times three stands against
    // the three weak ones.
    fullShots *= 3;
    EXPECT_GT(weakShots, fullShots);
}
}  // namespace

namespace {

TEST_F(SimulationTest, ItemsGoIntoTheLauncherAndTheBotAimsThemWhereTheyTakeMost) {
    // Bombs anywhere under the block take three; the line clear is worth most under the full row.
    writeFormation(kFormation, {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "R.....R..."});
    BattleSimulation sim;
    BattleStart start;
    start.level = 30;
    start.formation = kFormation;
    ASSERT_TRUE(sim.start(start));
    // Only skills 1 and 2 get a rank; the others are set to 0.
    for (SKILLDATA& d : sim.battle()->m_skillDataVec) d.rank = d.id == 1 || d.id == 2 ? 1 : 0;
    // Items are fired in the order given: first the line clear, shown as =, then the bomb, shown
    // as #.
    sim.setItems({BattleSimulation::itemSkill("line"), BattleSimulation::itemSkill("bomb")});
    EXPECT_EQ(BattleSimulation::itemSkill("nonsense"), SKILL_NONE);

    BattleSimulation::ShotReport line = sim.shootBot();
    EXPECT_EQ(line.fired, ", special =");
    // Ten from a full row and at least one bubble that hung below it.
    EXPECT_GE(line.cleared + line.fallen, 11) << "a whole row and what hung from it\n" << line.board;
    BattleSimulation::ShotReport bomb = sim.shootBot();
    EXPECT_EQ(bomb.fired, ", special #");
    EXPECT_GE(bomb.cleared, 3);
    EXPECT_EQ(sim.launcherText().rfind("ready ", 0), 0u);
}

}  // namespace
