// Formation cells on the board: the cell codes, the zombie codes drawn from the colours, bad files.
#include <cmath>
#include <fstream>

#include "support/BattleFixture.h"
#include "engine/layout/LayoutReader.h"
#include "battle/MainGameLayerLoader.h"
#include "engine/core/Scene.h"

namespace {

// Checks how formation cells become bubble codes, how the colours on the board become zombie
// codes, and what a battle does with input it cannot use. Most tests start a battle from rows of
// letters, one per cell, and then read its members. CellCodes needs just a bare layer, and the
// last test builds its layer from a layout string without board nodes.
class FormationTest : public BattleFixture {};

TEST_F(FormationTest, CellCodes) {
    MainGameLayer* l = MainGameLayer::create();
    struct Case {
        int mode, model, value, code;
    } cases[] = {
        {MainGameLayer::kModeStory, 0, 1, TYPE_YELLOW},
        {MainGameLayer::kModeStory, 0, -4, TYPE_YELLOW},
        {MainGameLayer::kModeStory, 0, 6, TYPE_WHITE},
        {MainGameLayer::kModeStory, 0, 7, SKILL_KEY},
        {MainGameLayer::kModeStory, 1, 7, 0},  // keys only on general levels
        {MainGameLayer::kModeEndless, 0, 7, 0},
        {MainGameLayer::kModeStory, 0, -2, SKILL_BOMBBLT},
        {MainGameLayer::kModeCounter, 0, -2, TYPE_YELLOW},
        {MainGameLayer::kModeCounter, 0, -16, TYPE_YELLOW},  // a wrench is a yellow bubble in counter-attack
        {MainGameLayer::kModeStory, 0, -16, SKILL_BANZI},
        {MainGameLayer::kModeStory, 0, -6, 0},
        {MainGameLayer::kModeCounter, 0, -13, SKILL_YOULIAO_BOARD},
        {MainGameLayer::kModeStory, 0, -19, SKILL_BLOOD_BOARD},
        {MainGameLayer::kModeStory, 0, -20, 0},  // unknown values are empty cells
        {MainGameLayer::kModeStory, 0, 8, 0},
        {MainGameLayer::kModeStory, 0, 2147483647, 0},
    };
    // One layer serves all the cases, so both mode fields are set again before each conversion.
    // The same value can differ by mode: -2 is a bomb bullet in story mode and a yellow bubble in
    // counter-attack.
    for (const Case& c : cases) {
        l->m_playModel = c.mode;
        l->m_levelModel = c.model;
        EXPECT_EQ(l->convertBubbleType(c.value), c.code) << c.value << " mode " << c.mode;
    }
}

TEST_F(FormationTest, ZombieCodesCountSixCellsPerZombieRedRoundedUp) {
    ASSERT_TRUE(startBattle({"RRRRRRYYYY", "Y.BBB....."}, false));
    EXPECT_EQ(battle->m_zoomCodes, std::vector<int>{100}) << "6 red: one; 5 yellow, 3 blue: none";
    EXPECT_EQ(battle->m_zhenlieRows, 2);
}

TEST_F(FormationTest, ThreeRedCellsStillGiveOneZombie) {
    ASSERT_TRUE(startBattle({"RRR.......", "..B......."}, false));
    // Three red cells are half of six and round up to one zombie, while the single blue cell
    // rounds down to none.
    EXPECT_EQ(battle->m_zoomCodes, std::vector<int>{100});
}

TEST_F(FormationTest, AFormationFillingTheWholeBoardLeavesARowForTheShot) {
    ASSERT_TRUE(startBattle(std::vector<std::string>(100, "YPYPYPYPYP")));
    // Of the 100 rows given, 98 are kept, which leaves free cells under the formation.
    EXPECT_EQ(battle->m_zhenlieRows, 98);
    ASSERT_TRUE(waitReady());
    // Counts the filled cells of the whole board, so a landed shot shows as one more wherever it
    // settles.
    const auto occupied = [&] {
        int n = 0;
        for (const auto& row : battle->m_board)
            for (BoardBubbles* b : row) n += b != nullptr;
        return n;
    };
    const int before = occupied();
    setReady(TYPE_BLUE);  // no blue on the board: nothing can clear
    fireAngle(90);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(occupied(), before + 1) << "the shot found a cell";
}

TEST_F(FormationTest, ScoreFactorsThatAreNotFiniteOrInRangeGiveTheDefaults) {
    const std::array<float, 4> defaults{0.4f, 0.6f, 1.0f, 1.2f};
    const struct {
        // Four numbers are expected. 1e39 is beyond the largest float, about 3.4e38, whereas 5e30
        // fits into one and is refused all the same, so the accepted range is narrower than the
        // type's.
        const char* factors;
        bool accepted;
    } cases[] = {
        {"0.5 0.7 1.1 1.3", true},  {"nan 0.6 1 1.2", false},   {"0.4 0.6 1 inf", false},
        {"0.4 0.6 1 1e39", false},  {"0.4 0.6 1 5e30", false},  {"-0.4 0.6 1 1.2", false},
        {"0.4 0.6 1 0", false},     {"0.4 0.6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factors);
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before startBattle reads it.
        std::ofstream(dataDir + "/zoomModel.csv") << "0,30,0," << c.factors << "\n";
        // Without this, a message logged by an earlier refused case would satisfy the check for a
        // later one.
        logLines.clear();
        ASSERT_TRUE(startBattle({"RRYYBBGGPP"}));
        if (c.accepted) {
            // 1.3 differs from the default 1.2, so it proves that the file's factors were taken.
            EXPECT_FLOAT_EQ(battle->m_thresholds[3], 1.3f);
        } else {
            EXPECT_EQ(battle->m_thresholds, defaults);
            EXPECT_TRUE(logged("bad score factors"));
        }
        EXPECT_TRUE(std::isfinite(battle->m_maxScore));
    }
}

TEST_F(FormationTest, ALayoutWithoutTheBoardNodesIsRefusedQuietly) {
    // Lets the reader turn the class name in the layout into a MainGameLayer, which the cast below
    // depends on.
    MainGameLayerLoader::registerLoader();
    eng::LayoutReader reader;
    eng::Node* root = reader.readNodeGraphFromString(
        R"({"format": 1, "root": {"kind": "layer", "class": "BubbleGameScene"}})", nullptr, {}, "bare");
    auto* layer = dynamic_cast<MainGameLayer*>(root);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_diNode, nullptr);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    runScene(scene);
    frames(60);  // no board, no launcher, no crash
    EXPECT_EQ(layer->bubblesOnBoard(), 0);
}

}  // namespace
