// Aim, flight and landing: the sight line, wall bounces, the ceiling, passing through air bubbles
// and snapping into a free cell.
#include <cmath>

#include "support/BattleFixture.h"
#include "battle/SlingShot.h"
#include "profile/UserInfo.h"

namespace {

class FlightTest : public BattleFixture {};

TEST_F(FlightTest, StraightUpThroughAnEmptyColumnSnapsIntoTheCeilingRow) {
    ASSERT_TRUE(startBattle({"RR......BB"}));
    ASSERT_TRUE(waitReady());
    setReady(TYPE_GREEN);
    fireAngle(90);
    ASSERT_TRUE(battle->m_isFlying);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(cellAt({0, 5}), 'G');
    EXPECT_EQ(battle->m_linkRow, 0);
}

TEST_F(FlightTest, ShallowShotBouncesOffTheWallAndLandsWherePredicted) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRR"}));
    ASSERT_TRUE(waitReady());
    setReady(TYPE_BLUE);
    const float angle = 25;
    const float r = eng::degToRad(angle);
    const RowCol predicted = battle->predictLanding({std::cos(r), std::sin(r)});
    ASSERT_GE(predicted.row, 0);
    fireAngle(angle);
    BoardBubbles* shot = battle->m_shotBubble;
    ASSERT_NE(shot, nullptr);
    float maxX = 0;
    bool cameBack = false;
    for (int i = 0; i < 100 && battle->m_isFlying; ++i) {
        frames(1);
        if (!battle->m_isFlying) break;
        float x = battle->m_shotBubble->getPositionX();
        if (x < maxX - 1) cameBack = true;
        maxX = std::max(maxX, x);
    }
    EXPECT_TRUE(cameBack);
    EXPECT_LE(maxX, battle->m_boardSize.width - 30 + 45);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(cellAt(predicted), 'B');
}

TEST_F(FlightTest, SightLineStepsBouncesAndStopsAtTheBoard) {
    UserInfo::shardUserInfo()->setMaoInfo("1,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(startBattle({"RRRRRRRRRR"}));
    ASSERT_TRUE(waitReady());
    const eng::Vec2 from = battle->m_readyBubble->getPosition();
    const float r = eng::degToRad(30);
    battle->setSightLinePoint(from, from + eng::Vec2{std::cos(r), std::sin(r)} * 100);
    const auto& pts = battle->m_sightPoints;
    ASSERT_GT(pts.size(), 5u);
    EXPECT_EQ(pts.front(), from);
    for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(pts[i].distance(pts[i - 1]), 45, 0.01);
    bool mirrored = false;
    for (std::size_t i = 2; i < pts.size(); ++i) mirrored |= pts[i].x < pts[i - 1].x;
    EXPECT_TRUE(mirrored) << "the line bounces off the right wall";
    // It ends before the row of bubbles: no point lies inside a bubble.
    for (const eng::Vec2& p : pts) {
        RowCol c = battle->getRowColByPosByNode(battle->m_allBubbleNode->convertToNodeSpace(
            battle->m_diNode->convertToWorldSpace(p)));
        EXPECT_FALSE(battle->isValidPos(c) && battle->bubbleAt(c));
    }
    auto* sling = static_cast<SlingShot*>(battle->m_diNode->getChildByTag(MainGameLayer::kTagSlingShot));
    ASSERT_NE(sling, nullptr);
    EXPECT_TRUE(sling->isShowing());
    // A line that does not rise ends at once instead of bouncing for ever.
    battle->setSightLinePoint(from, from + eng::Vec2{100, 0});
    EXPECT_LE(battle->m_sightPoints.size(), 1u);
}

TEST_F(FlightTest, WithoutTheCatTouchesAimButNoLineIsDrawn) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRR"}));
    ASSERT_TRUE(waitReady());
    ASSERT_FALSE(battle->m_catOwned);
    touchDown({320, 400});
    EXPECT_TRUE(battle->m_isAiming);
    EXPECT_FALSE(battle->m_sightPoints.empty());
    auto* sling = static_cast<SlingShot*>(battle->m_diNode->getChildByTag(MainGameLayer::kTagSlingShot));
    EXPECT_FALSE(sling->isShowing());
    touchUp({320, 400});
}

TEST_F(FlightTest, SnappingIntoAnOccupiedCellMovesDownOnTheSideTheShotCameFrom) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRR", "YYYYYYYYYY", "BBBBBBBBBB", ".......G.."}));
    ASSERT_TRUE(waitReady());
    struct Snap {
        RowCol at;
        eng::Vec2 dir;
        RowCol expected;
    } snaps[] = {
        {{2, 4}, {0.6f, 0.8f}, {3, 3}},   // moving right into an even-row cell: (r + 1, c - 1)
        {{2, 5}, {-0.6f, 0.8f}, {3, 5}},  // moving left into an even-row cell: (r + 1, c)
        {{3, 7}, {0.6f, 0.8f}, {4, 7}},   // moving right into an odd-row cell: (r + 1, c)
        {{3, 7}, {-0.6f, 0.8f}, {4, 8}},  // moving left into an odd-row cell: (r + 1, c + 1)
    };
    for (const Snap& s : snaps) {
        BoardBubbles* flying = BoardBubbles::create(TYPE_WHITE, SKILL_NONE);
        battle->m_diNode->addChild(flying, 11);
        flying->setPosition(battle->m_diNode->convertToNodeSpace(cellWorld(s.at)));
        battle->m_shotBubble = flying;
        battle->m_shotDir = s.dir;
        battle->adjustBubblePosition2();
        ASSERT_NE(battle->m_shotBubble, nullptr);
        EXPECT_EQ(battle->m_shotBubble->getRowIndex(), s.expected.row) << s.at.row << "," << s.at.col;
        EXPECT_EQ(battle->m_shotBubble->getColumnIndex(), s.expected.col) << s.at.row << "," << s.at.col;
        EXPECT_EQ(battle->bubbleAt(s.expected), battle->m_shotBubble);
    }
    // Beyond the right edge of an odd row (column 10) the shot settles in column 9.
    BoardBubbles* flying = BoardBubbles::create(TYPE_WHITE, SKILL_NONE);
    battle->m_diNode->addChild(flying, 11);
    eng::Vec2 edge = cellWorld({3, 9}) + eng::Vec2{31, 0};
    flying->setPosition(battle->m_diNode->convertToNodeSpace(edge));
    battle->m_shotBubble = flying;
    battle->m_shotDir = {0.6f, 0.8f};
    battle->adjustBubblePosition2();
    ASSERT_NE(battle->m_shotBubble, nullptr);
    EXPECT_EQ(battle->m_shotBubble->getRowIndex(), 3);
    EXPECT_EQ(battle->m_shotBubble->getColumnIndex(), 9);
}

TEST_F(FlightTest, ShotsPassThroughAirAndCoinBubblesAndPopThem) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRR", "YYYY.YYYYY", "....a.....", "....$....."}));
    ASSERT_TRUE(waitReady());
    setReady(TYPE_GREEN);
    ASSERT_EQ(cellAt({2, 4}), 'a');
    ASSERT_EQ(cellAt({3, 4}), '$');
    // Straight up the x of (1, 4) on the odd row: through the coin and the air bubble to the gap.
    const eng::Vec2 target = cellWorld({1, 4});
    const eng::Vec2 from = battle->m_diNode->convertToWorldSpace(battle->m_readyBubble->getPosition());
    float angle = eng::radToDeg(std::atan2(target.y - from.y, target.x - from.x));
    fireAngle(angle);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(cellAt({2, 4}), '.');
    EXPECT_EQ(cellAt({3, 4}), '.');
    EXPECT_EQ(cellAt({1, 4}), 'G');
}

}  // namespace
