// Rows entering from the top, the creep, stacking in endless play and the end line.
#include "support/BattleFixture.h"
#include "engine/core/Director.h"

namespace {

// Drives a real battle through the fixture and checks where the board and its row counters end up.
// Each test starts from a formation given as text rows, lets time pass in frames or seconds, then
// reads the battle's fields directly. Tests that keep the intro wait 0.7 s for the opening move,
// while the others skip it, and those that need a running board wait until it is ready. Several
// then set counters or positions by hand to reach a boundary without playing up to it.
class AdvanceTest : public BattleFixture {
protected:
    // Cycles three full rows of ten, so every cell is filled and bubble counts are exact: 11 rows
    // have indexes 0 to 10, and three visible rows hold 30.
    static std::vector<std::string> tallFormation(int rows) {
        std::vector<std::string> out;
        const char* patterns[] = {"RRBBYYGGPP", "YYGGPPRRBB", "BBPPRRYYGG"};
        for (int r = 0; r < rows; ++r) out.push_back(patterns[r % 3]);
        return out;
    }
};

TEST_F(AdvanceTest, FirstAdvanceRevealsTheThreeLowestRows) {
    ASSERT_TRUE(startBattle(tallFormation(11), /*skipIntro=*/false));  // lowest row 10
    seconds(0.7f);  // the whole-row move of 0.5 s (the board does not creep before the start)
    EXPECT_EQ(battle->m_linkRow, 8);
    EXPECT_EQ(battle->m_allRow, 10);
    // Rows 8 to 10 inclusive, 10 - 8 + 1 = 3.
    EXPECT_EQ(battle->m_boardRow, 3);
    ASSERT_EQ(battle->m_listBubble.size(), 30u);
    EXPECT_EQ(battle->m_listBubble.front()->getRowIndex(), 8);
}

TEST_F(AdvanceTest, GeneralLevelKeepsCreepingWithTheCeilingOnTheFormationTop) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}));
    ASSERT_TRUE(waitReady());
    const float l = battle->downLine->getPositionY() - 25;
    const float y0 = battle->m_allBubbleNode->getPositionY();
    frames(60);
    EXPECT_TRUE(battle->m_isMoving);
    // The creep lowers the node, so 60 frames subtract 60 steps from its starting y.
    EXPECT_NEAR(battle->m_allBubbleNode->getPositionY(), y0 - 60 * MainGameLayer::kCreepPerFrame, 0.05f);
    EXPECT_FLOAT_EQ(battle->m_headY, l);
    EXPECT_EQ(battle->m_linkRow, 0);
}

TEST_F(AdvanceTest, EndlessStacksANewFormationWithoutMovingTheOldOnScreen) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}, /*skipIntro=*/false, 1, MainGameLayer::kModeEndless));
    seconds(0.7f);
    // The two-row opening put its top row near the ceiling, so a second formation is already stacked.
    EXPECT_GT(battle->m_linkRow, 2);
    // Stack once more from a top row in play and compare world positions across it.
    BoardBubbles* first = nullptr;
    // Any bubble in the lowest row will do as a marker; the search skips empty cells.
    for (int c = 0; c < grid::kCols && !first; ++c) first = battle->bubbleAt({battle->m_allRow, c});
    ASSERT_NE(first, nullptr);
    const int firstRow = first->getRowIndex();
    const eng::Vec2 before = first->getWorldPosition();
    // Set by hand so the call below stacks another formation; the assertion on added confirms that
    // it did.
    battle->m_linkRow = 1;
    const int rowsBefore = battle->m_allRow;
    battle->addMoreBubble();
    const int added = battle->m_zhenlieRows;
    ASSERT_GT(added, 0);
    // New rows go in above, so old indexes grow by the number added: with 2 new rows, row 3
    // becomes row 5. The unchanged world position below shows the node moved to make up for it.
    EXPECT_EQ(first->getRowIndex(), firstRow + added);
    EXPECT_EQ(battle->bubbleAt({firstRow + added, first->getColumnIndex()}), first);
    EXPECT_EQ(battle->m_linkRow, 1 + added);
    EXPECT_EQ(battle->m_allRow, rowsBefore + added);
    const eng::Vec2 after = first->getWorldPosition();
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.05f);
}

TEST_F(AdvanceTest, NoAdvanceWithFourRowsButTheListIsRebuilt) {
    ASSERT_TRUE(startBattle(tallFormation(11), /*skipIntro=*/false));
    seconds(0.7f);
    battle->m_boardRow = 4;
    // Emptied so that finding 30 entries afterwards can only come from a rebuild.
    battle->m_listBubble.clear();
    const float y = battle->m_allBubbleNode->getPositionY();
    battle->addMoreBubble();
    seconds(0.3f);
    EXPECT_FLOAT_EQ(battle->m_allBubbleNode->getPositionY(), y);
    EXPECT_EQ(battle->m_listBubble.size(), 30u);
    EXPECT_TRUE(battle->m_isMoving);
}

TEST_F(AdvanceTest, LosesOnceTheLowestRowIsWithinSevenAndAHalfOfTheEndLine) {
    ASSERT_TRUE(startBattle(tallFormation(11), /*skipIntro=*/false));
    seconds(0.7f);
    // Measures the gap in the board node's own space, so it can be subtracted directly from the
    // node's y.
    auto centreAboveEndLine = [&]() {
        eng::Vec2 launcher = battle->launcherWorldPos() + eng::Vec2{0, MainGameLayer::kEndLineAboveLauncher};
        float e = battle->m_allBubbleNode->convertToNodeSpace(launcher).y;
        return battle->getPosByRowAndColByNode({battle->m_allRow, 0}).y - e;
    };
    // Put the lowest centre just above the margin, then just below it.
    battle->m_allBubbleNode->setPositionY(battle->m_allBubbleNode->getPositionY() - (centreAboveEndLine() - 7.6f));
    EXPECT_FALSE(battle->testEndLine(true));
    EXPECT_TRUE(battle->m_warnLine == nullptr || battle->m_warnLine->isVisible()) << "within 60: the warning shows";
    // Takes the gap from 7.6 to 7.4, across the 7.5 limit.
    battle->m_allBubbleNode->setPositionY(battle->m_allBubbleNode->getPositionY() - 0.2f);
    battle->setEventListener([this](const BattleEvent& e) { events.push_back(e); });
    EXPECT_TRUE(battle->testEndLine(true));
    EXPECT_TRUE(battle->isOver());
    EXPECT_TRUE(logged("已到最低！！！游戏失败！！"));
    // Called again on a finished battle to show that no second Lost event is sent.
    battle->testEndLine(true);
    int losses = 0;
    for (const BattleEvent& e : events) losses += e.kind == BattleEvent::Lost;
    EXPECT_EQ(losses, 1) << "the battle is lost once";
}

TEST_F(AdvanceTest, TheCreepAloneEndsTheBattle) {
    ASSERT_TRUE(startBattle(tallFormation(11)));
    ASSERT_TRUE(waitReady());
    // The cap of 7200 frames makes a board that never arrives fail the test instead of hanging it.
    for (int i = 0; i < 60 * 120 && !battle->isOver(); ++i) frames(1);
    EXPECT_TRUE(battle->isOver());
    EXPECT_FALSE(battle->isReadyToShoot());
}

}  // namespace
