// Board obstacles over time and under shots: breeding, stones, fields, changing bubbles, and
// formations made of nothing but obstacles.
#include <cmath>

#include "engine/sprite/SpriteBatchNode.h"
#include "sim/BattleBot.h"
#include "support/BattleFixture.h"

namespace {

class ObstaclesTest : public BattleFixture {
protected:
    // A bubble of this colour put straight into a free cell.
    BoardBubbles* put(BubleType colour, RowCol rc, BubbleSkill skill = SKILL_PLAIN) {
        BoardBubbles* b = BoardBubbles::create(colour, skill);
        battle->m_bubbleBatch->addChild(b);
        b->setPosition(battle->getPosByRowAndColByNode(rc));
        b->setRowColIndex(rc.row, rc.col);
        battle->m_board[rc.row][rc.col] = b;
        battle->m_listBubble.push_back(b);
        return b;
    }
    // A plain shot of this colour that has just landed in the cell after hitting the bubble at hit;
    // resolved as the flight would, and settled.
    testing::AssertionResult landAt(BubleType colour, RowCol cell, RowCol hit, BubbleSkill skill = SKILL_NONE) {
        BoardBubbles* shot = put(colour, cell, skill);
        battle->m_shotBubble = shot;
        battle->m_collisionBubble = battle->bubbleAt(hit);
        battle->execSKillBubble(shot);
        if (!waitReady()) return testing::AssertionFailure() << "the board did not settle";
        return testing::AssertionSuccess();
    }
    // Fires at the cell with the board held still, so the flight follows the prediction exactly.
    void fireStill(BubleType colour, RowCol cell) {
        setReady(colour);
        battle->m_isMoving = false;
        fireAngle(angleFor(cell));
    }
    int sum(BattleEvent::Kind kind) const {
        int n = 0;
        for (const BattleEvent& e : events)
            if (e.kind == kind) n += e.value;
        return n;
    }
};

TEST_F(ObstaclesTest, APlainShotOnABreedingBubbleFillsItsFreeNeighboursInsteadOfClearing) {
    // A red shot at (2, 4) that hit the breeding bubble (1, 4), beside the reds (2, 3) and (2, 5):
    // a group of three, were it not for the breeding bubble.
    ASSERT_TRUE(startBattle({"YPBRGaYPBR", "PBR.f.RBRG", "...R.R...."}));
    ASSERT_TRUE(waitReady());
    battle->m_combo = 2;
    events.clear();
    ASSERT_TRUE(landAt(TYPE_RED, {2, 4}, {1, 4}));
    EXPECT_EQ(sum(BattleEvent::Cleared), 0);
    EXPECT_EQ(battle->m_combo, 0);
    EXPECT_EQ(cellAt({1, 4}), 'f') << "the breeding bubble stays";
    EXPECT_EQ(cellAt({1, 3}), 'R') << "a free cell fills";
    EXPECT_EQ(cellAt({1, 5}), 'R');
    EXPECT_EQ(cellAt({0, 5}), 'R') << "the air bubble turns red";
    EXPECT_EQ(cellAt({0, 4}), 'G') << "an occupied cell stays as it was";
    EXPECT_EQ(battle->m_listBubble.size(), static_cast<std::size_t>(battle->bubblesOnBoard()));
    // The next plain shot on it breeds again; the bred reds are plain bubbles of the board.
    ASSERT_TRUE(landAt(TYPE_RED, {2, 6}, {2, 5}));
    EXPECT_GT(sum(BattleEvent::Cleared), 5) << "the bred reds clear like any group";
}

TEST_F(ObstaclesTest, AMagicBottleBreedsYellowAndABombOnItJustExplodes) {
    ASSERT_TRUE(startBattle({"GPBRGWBPBR", "PBR.o.RBRG"}));
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(landAt(TYPE_BLUE, {2, 4}, {1, 4}));
    EXPECT_EQ(cellAt({2, 4}), 'B') << "the shot stays where it landed";
    for (RowCol rc : {RowCol{1, 3}, RowCol{1, 5}, RowCol{2, 5}}) EXPECT_EQ(cellAt(rc), 'Y') << rc.row << rc.col;

    for (SKILLDATA& d : battle->m_skillDataVec) d.rank = d.id == 1 ? 1 : 0;
    events.clear();
    ASSERT_TRUE(landAt(TYPE_NO, {2, 6}, {1, 6}, SKILL_BOMB));
    EXPECT_GT(sum(BattleEvent::Cleared), 3) << "the bomb explodes";
    EXPECT_EQ(cellAt({2, 7}), '.') << "and the bottle breeds nothing";
}

TEST_F(ObstaclesTest, AStoneTakesThreeHitsThenPaysItsCoins) {
    // Each shot clears a red pair beside the stone at (0, 4) with a third red.
    ASSERT_TRUE(startBattle({"YPBRsRGWYP", "PBRG..WYPB"}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* stone = battle->bubbleAt({0, 4});
    ASSERT_TRUE(stone && stone->isShihua());
    const float money = battle->m_battleMoney;
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        // A fresh red pair under the stone, (1, 4) and (1, 5), and a red shot below them.
        for (int c : {4, 5})
            if (!battle->bubbleAt({1, c})) put(TYPE_RED, {1, c});
        ASSERT_TRUE(landAt(TYPE_RED, {2, 5}, {1, 5}));
        if (hit < 3) {
            ASSERT_EQ(battle->bubbleAt({0, 4}), stone);
            EXPECT_EQ(stone->getShihuaCount(), 3 - hit);
            EXPECT_EQ(stone->getBubbleSkill(), hit == 2 ? SKILL_GOLD_BOARD : SKILL_SHIHUA);
        }
    }
    EXPECT_EQ(cellAt({0, 4}), '.') << "broken on the third hit";
    EXPECT_FLOAT_EQ(battle->m_battleMoney - money, 10) << "5 as a coin bubble and 5 more for breaking";
    EXPECT_TRUE(battle->m_shihuaVec.empty());
}

TEST_F(ObstaclesTest, AStoneTurnedToCoinLeavesItsListHoweverItLeavesTheBoard) {
    ASSERT_TRUE(startBattle({"YPBR..GWYP", "PBRGsRRYPB"}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* stone = battle->bubbleAt({1, 4});
    stone->atkShihua();
    stone->atkShihua();
    ASSERT_EQ(stone->getBubbleSkill(), SKILL_GOLD_BOARD);
    // Taken off the board straight (as a shot popping it in flight does), not through the lists.
    battle->removeBoardBubble(stone);
    EXPECT_TRUE(battle->m_shihuaVec.empty());
    // The stone hits of a later clear walk the list again: nothing may be left dangling in it.
    ASSERT_TRUE(landAt(TYPE_RED, {2, 5}, {1, 5}));
}

TEST_F(ObstaclesTest, AFieldIsOffForItsFirstThreeSecondsThenAlternatesAndCapturesOnlyWhileOn) {
    ASSERT_TRUE(startBattle({"YPBRcRGWYP", "PBRG..WYPB"}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* field = battle->bubbleAt({0, 4});
    ASSERT_TRUE(field && field->isCiliRunning());
    ASSERT_EQ(battle->m_ciliVec.size(), 1u);
    const eng::Vec2 aim = {static_cast<float>(std::cos(eng::degToRad(40.f))),
                           static_cast<float>(std::sin(eng::degToRad(40.f)))};
    const RowCol off = battle->predictLanding(aim);
    EXPECT_FALSE(field->isCiliOn());
    seconds(2.5f);
    EXPECT_FALSE(field->isCiliOn());
    seconds(1.f);
    EXPECT_TRUE(field->isCiliOn());
    const RowCol on = battle->predictLanding(aim);
    EXPECT_NE(on, off) << "the field pulls the shot to itself";
    std::vector<RowCol> around;
    battle->getAround(0, 4, around);
    EXPECT_NE(std::find(around.begin(), around.end(), on), around.end()) << on.row << "," << on.col;
    seconds(3.f);
    EXPECT_FALSE(field->isCiliOn());
    seconds(3.f);
    EXPECT_TRUE(field->isCiliOn());
}

TEST_F(ObstaclesTest, AColourChangingBubbleCyclesUntilAShotFreezesIt) {
    ASSERT_TRUE(startBattle({"YPB.v.GWYP"}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* v = battle->bubbleAt({0, 4});
    ASSERT_TRUE(v && v->isBianseRunning());
    int changes = 0;
    BubleType last = v->getBubbleType();
    for (int i = 0; i < 6; ++i) {
        seconds(5.f);
        changes += v->getBubbleType() != last;
        last = v->getBubbleType();
    }
    EXPECT_GE(changes, 3) << "a new random colour every 5 s (sometimes the same)";
    // A shot that hits it freezes it in the colour it has then.
    fireStill(TYPE_WHITE, {1, 4});
    ASSERT_TRUE(waitReady());
    ASSERT_EQ(battle->bubbleAt({0, 4}), v);
    const BubleType frozen = v->getBubbleType();
    seconds(12.f);
    EXPECT_EQ(v->getBubbleType(), frozen);
    EXPECT_FALSE(v->isBianseRunning());
}

TEST_F(ObstaclesTest, ABarrelAlternatingBubbleHitAsABarrelStaysABarrel) {
    ASSERT_TRUE(startBattle({"YPB.z.GWYP"}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* z = battle->bubbleAt({0, 4});
    ASSERT_TRUE(z && z->isMubanRunning());
    // It came into play before the first shot; find its barrel phase.
    for (int i = 0; i < 400 && z->getBubbleSkill() != SKILL_MUBAN; ++i) frames(1);
    ASSERT_EQ(z->getBubbleSkill(), SKILL_MUBAN);
    fireStill(TYPE_WHITE, {1, 4});
    ASSERT_TRUE(battle->m_shotBubble);
    ASSERT_TRUE(waitReady());
    ASSERT_EQ(battle->bubbleAt({0, 4}), z);
    seconds(10.f);
    EXPECT_EQ(z->getBubbleSkill(), SKILL_MUBAN);
    EXPECT_EQ(z->getBubbleType(), TYPE_BULLET);
}

TEST_F(ObstaclesTest, ObstacleTimersStopWhenTheirBubbleLeavesTheBoard) {
    ASSERT_TRUE(startBattle({"YPBRGWYPBR", "PBRGWYPBRG", "....v.z..."}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* v = battle->bubbleAt({2, 4});
    BoardBubbles* z = battle->bubbleAt({2, 6});
    ASSERT_TRUE(v && z && v->isBianseRunning() && z->isMubanRunning());
    eng::RefPtr<BoardBubbles> keepV(v), keepZ(z);  // still flying off when the test looks
    battle->removeBoardBubble(v);
    battle->removeBoardBubble(z);
    EXPECT_FALSE(v->isBianseRunning());
    EXPECT_FALSE(z->isMubanRunning());
    const BubleType colour = v->getBubbleType();
    seconds(0.15f);
    EXPECT_EQ(v->getBubbleType(), colour);
}

// Formations of obstacles only, at the edges, or with no free cell around: the battle runs and ends.
class ObstacleFormationTest : public ObstaclesTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ObstacleFormationTest, TheBattleStillEnds) {
    ASSERT_TRUE(startBattle(GetParam()));
    BattleBot bot(battle);
    int frame = 0;
    for (; frame < 60 * 60 * 6 && !battle->isOver() && !battle->m_hasKey && battle->bubblesOnBoard() > 0; ++frame) {
        bot.tick();
        frames(1);
    }
    EXPECT_TRUE(battle->isOver() || battle->m_hasKey || battle->bubblesOnBoard() == 0)
        << "still running after " << frame << " frames\n" << ::testing::PrintToString(rowsText());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ObstacleFormationTest,
    ::testing::Values(
        // Every obstacle code along the edges.
        std::vector<std::string>{"mf*nvoz$x?", "w........+", "c........s", "a........K", "+sc?$xzovf"},
        // Nothing but barrels: no shot can clear; the board comes down to the end line.
        std::vector<std::string>{"mmmmmmmmmm", "mmmmmmmmmm", "mmmmmmmmmm"},
        // A breeding bubble with every neighbour taken by stones, bottles in a full board.
        std::vector<std::string>{"ssssssssss", "sssfssssss", "ssssssssss", "oooooooooo"},
        // Fields everywhere: every shot is pulled about.
        std::vector<std::string>{"cccccccccc", "c.c.c.c.c.", "RRGGBBYYPP"}));

}  // namespace
