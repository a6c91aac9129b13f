// Matching, clearing far to near, falling, combo and score.
#include "support/BattleFixture.h"
#include "profile/UserInfo.h"

namespace {

class ClearTest : public BattleFixture {};

TEST_F(ClearTest, GroupOfThreeClearsAndWhatHungFromItFalls) {
    ASSERT_TRUE(startBattle({"RR........", ".R........", "..B......."}));
    ASSERT_TRUE(waitReady());
    ASSERT_EQ(battle->m_linkRow, 0);
    ASSERT_TRUE(shootAt(TYPE_RED, {1, 0}));
    EXPECT_EQ(cellAt({0, 0}), '.');
    EXPECT_EQ(cellAt({1, 1}), '.');
    EXPECT_EQ(cellAt({2, 2}), '.') << "the blue bubble hung only from the red group";
    int cleared = 0, fallen = 0, points = 0;
    for (const BattleEvent& e : events) {
        if (e.kind == BattleEvent::Cleared) cleared += e.value;
        if (e.kind == BattleEvent::Fallen) fallen += e.value;
        if (e.kind == BattleEvent::Scored) points += e.value;
    }
    EXPECT_EQ(cleared, 4);
    EXPECT_EQ(fallen, 1);
    EXPECT_EQ(points, 500);
    EXPECT_EQ(battle->m_combo, 1);
    EXPECT_EQ(battle->bubblesOnBoard(), 0);
}

struct GroupCase {
    std::vector<std::string> rows;
    RowCol target;
    bool clears;
};

class GroupTest : public BattleFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTest, NeedsThreeIncludingTheShot) {
    const GroupCase& c = GetParam();
    ASSERT_TRUE(startBattle(c.rows));
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(shootAt(TYPE_RED, c.target));
    bool cleared = false;
    for (const BattleEvent& e : events) cleared |= e.kind == BattleEvent::Cleared;
    EXPECT_EQ(cleared, c.clears);
    EXPECT_EQ(cellAt(c.target) == '.', c.clears);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupTest,
                         ::testing::Values(GroupCase{{"RR........"}, {1, 0}, true},  // two touching reds + the shot
                                           GroupCase{{"R.........", "......B..."}, {1, 0}, false},  // one red + shot
                                           GroupCase{{"?R........"}, {1, 0}, true},  // colour change joins the group
                                           GroupCase{{"?B........"}, {1, 0}, false}));  // ... two alone are not three

TEST_F(ClearTest, ClearOrderIsFarToNearWithKeysAndBombsLast) {
    ASSERT_TRUE(startBattle({"RRRRRRRK..", "R........."}));
    ASSERT_TRUE(waitReady());
    battle->scheduleUpdate();
    std::vector<RowCol> list;
    for (int c = 0; c < 8; ++c) list.push_back({0, c});
    list.push_back({1, 0});
    const eng::Vec2 p = battle->getPosByRowAndColByNode({1, 0});
    battle->clearBubbles(list, p);
    // The farthest went first; the rest wait in ascending distance with the key in front.
    ASSERT_EQ(battle->clearVec.size(), 8u);
    EXPECT_EQ(battle->clearVec.front()->getBubbleSkill(), SKILL_KEY);
    for (std::size_t i = 2; i < battle->clearVec.size(); ++i)
        EXPECT_LE(battle->clearVec[i - 1]->getPosition().distance(p), battle->clearVec[i]->getPosition().distance(p));
    EXPECT_TRUE(logged("at (0, 6)")) << "bubble (0, 6) is the farthest non-key and leaves first";
    frames(20);
    EXPECT_TRUE(battle->clearVec.empty());
}

TEST_F(ClearTest, ScoreFollowsTheComboMultiplier) {
    ASSERT_TRUE(startBattle({"BB........"}));
    ASSERT_TRUE(waitReady());
    struct Case {
        int combo, cleared, fallen;
        float deg;
        int points;
    } cases[] = {
        {1, 3, 2, 1.0f, 500},
        {10, 3, 2, 1.0f, 4000},  // the multiplier stops at 8
        {2, 3, 0, 1.5f, 900},
        {0, 0, 5, 1.0f, 500},
    };
    for (const Case& c : cases) {
        battle->m_combo = c.combo;
        battle->m_clearCount = c.cleared;
        battle->m_fallCount = c.fallen;
        battle->scoreDeg = c.deg;
        double before = battle->m_score;
        battle->collisionOver2();
        EXPECT_EQ(static_cast<int>(battle->m_score - before), c.points) << c.combo << " " << c.cleared;
    }
}

TEST_F(ClearTest, MissResetsTheComboAndScoresNothing) {
    ASSERT_TRUE(startBattle({"BB........", "......G..."}));
    ASSERT_TRUE(waitReady());
    battle->m_combo = 3;
    const double before = battle->m_score;
    ASSERT_TRUE(shootAt(TYPE_RED, {1, 0}));
    EXPECT_EQ(battle->m_combo, 0);
    EXPECT_EQ(battle->m_score, before);
    EXPECT_EQ(cellAt({1, 0}), 'R');
}

TEST_F(ClearTest, StoneBesideTwoMembersTakesOneHit) {
    ASSERT_TRUE(startBattle({"RsR.......", "R........."}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* stone = battle->bubbleAt({0, 1});
    ASSERT_NE(stone, nullptr);
    ASSERT_EQ(stone->m_shihuaCount, 3);
    ASSERT_TRUE(shootAt(TYPE_RED, {1, 1}));
    EXPECT_EQ(battle->bubbleAt({0, 1}), stone);
    EXPECT_EQ(stone->m_shihuaCount, 2);
}

TEST_F(ClearTest, EmptyCeilingRowDropsEverything) {
    ASSERT_TRUE(startBattle({"RR........", "B........."}));
    ASSERT_TRUE(waitReady());
    // Take row 0 off the board by hand: nothing hangs from the ceiling any more.
    for (int c = 0; c < 2; ++c) {
        BoardBubbles* b = battle->bubbleAt({0, c});
        battle->removeBoardBubble(b);
    }
    battle->fallBubble();
    EXPECT_EQ(battle->m_fallCount, 1);
    EXPECT_EQ(battle->bubbleAt({1, 0}), nullptr);
}

}  // namespace

namespace {

TEST_F(ClearTest, CeilingSearchKeepsWhatHangsAndDropsIslands) {
    // (1, 0) hangs from (0, 0), (2, 1) hangs from (1, 0) by its diagonal; the pair in row 3
    // touches nothing above. The first advance rebuilds the lists and drops the island.
    ASSERT_TRUE(startBattle({"R.........", "R.........", ".R........", "....BB...."}, false));
    seconds(0.7f);
    ASSERT_EQ(battle->m_linkRow, 0);
    for (RowCol rc : {RowCol{0, 0}, RowCol{1, 0}, RowCol{2, 1}}) {
        ASSERT_NE(battle->bubbleAt(rc), nullptr) << rc.row << "," << rc.col;
        EXPECT_TRUE(battle->bubbleAt(rc)->getLinkHead());
    }
    EXPECT_EQ(battle->bubbleAt({3, 4}), nullptr);
    EXPECT_EQ(battle->bubbleAt({3, 5}), nullptr);
    EXPECT_EQ(battle->m_fallCount, 2);
    EXPECT_EQ(battle->m_boardRow, 3);
    EXPECT_EQ(battle->m_allRow, 2);
}

}  // namespace

namespace {

TEST_F(ClearTest, FallenBubblesScoreOnceWhenTheLiftMovesTheCeilingRow) {
    // The same shot (4 cleared, 1 fallen, combo 2) on a board of three rows and on one of five, where the
    // lift after a clear can bring the ceiling row down.
    for (int rows : {3, 5}) {
        SCOPED_TRACE(rows);
        std::vector<std::string> board = {"RR....GGGG", ".R....GGGG", "..B...GGGG", "......GGGG", "......GGGG"};
        board.resize(rows);
        ASSERT_TRUE(startBattle(board));
        ASSERT_TRUE(waitReady());
        // Lift the board until the ceiling sits 3 px above the border between rows 0 and 1, so that
        // the lift of 6 after the clear moves the ceiling row down.
        const double h = battle->m_allBubbleNode->getContentSize().height;
        const float target = static_cast<float>(h - 35 - 0.5 * grid::ROW_HEIGHT + 15 + 3);
        const float top = battle->m_allBubbleNode->convertToNodeSpace({0, battle->boardTopWorldY()}).y;
        battle->m_allBubbleNode->setPositionY(battle->m_allBubbleNode->getPositionY() + top - target);
        battle->m_isMoving = false;
        battle->m_headY = target;
        ASSERT_EQ(battle->m_linkRow, 0);
        events.clear();
        battle->m_combo = 1;  // this shot makes it 2: the fallen bubble counts twice, within the shot
        const double before = battle->m_score;
        ASSERT_TRUE(shootAt(TYPE_RED, {1, 0}));
        int points = 0, fallen = 0;
        for (const BattleEvent& e : events) {
            if (e.kind == BattleEvent::Scored) points += e.value;
            if (e.kind == BattleEvent::Fallen) fallen += e.value;
        }
        EXPECT_EQ(fallen, 1);
        EXPECT_EQ(points, 1000);
        EXPECT_EQ(battle->m_score - before, 1000);
        director()->reset();
        UserInfo::resetShared();
    }
}

}  // namespace
