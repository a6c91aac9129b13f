// Special shots on small formations: the cells each one takes, what falls, the score and the combo.
#include <cmath>
#include <map>

#include "support/BattleFixture.h"

namespace {

class SpecialsTest : public BattleFixture {
protected:
    // Sets the strength of skill records by id (the upgrades would).
    void setRanks(const std::map<int, float>& ranks) {
        for (SKILLDATA& d : battle->m_skillDataVec) {
            auto it = ranks.find(d.id);
            d.rank = it == ranks.end() ? 0 : it->second;
        }
    }
    // Turns the ready bubble into the special and fires it at the cell; waits for the board to settle.
    testing::AssertionResult shootSpecial(BubbleSkill s, RowCol target) {
        battle->m_readyBubble->changeBoardImage(s > 19 ? TYPE_BULLET : TYPE_NO, s);
        const float a = angleFor(target);
        if (std::isnan(a)) return testing::AssertionFailure() << "no aim lands on the cell";
        fireAngle(a);
        if (!waitReady()) return testing::AssertionFailure() << "the launcher did not get ready again";
        return testing::AssertionSuccess();
    }
    int sum(BattleEvent::Kind kind) const {
        int n = 0;
        for (const BattleEvent& e : events)
            if (e.kind == kind) n += e.value;
        return n;
    }
};

// Rows of alternating colours: no plain group anywhere.
const std::vector<std::string> kBlock = {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "RGWYPBRGWY"};

struct SpecialCase {
    const char* name;
    std::vector<std::string> rows;
    BubbleSkill skill;
    RowCol target;
    std::map<int, float> ranks;
    std::vector<std::string> after;  // the board once settled
    int cleared, fallen, points;
};

class SpecialShotTest : public SpecialsTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialShotTest, TakesItsCells) {
    const SpecialCase& c = GetParam();
    ASSERT_TRUE(startBattle(c.rows));
    ASSERT_TRUE(waitReady());
    setRanks(c.ranks);
    events.clear();
    ASSERT_TRUE(shootSpecial(c.skill, c.target));
    EXPECT_EQ(rowsText(), c.after);
    EXPECT_EQ(sum(BattleEvent::Cleared), c.cleared);
    EXPECT_EQ(sum(BattleEvent::Fallen), c.fallen);
    EXPECT_EQ(sum(BattleEvent::Scored), c.points);
    EXPECT_EQ(battle->m_combo, c.cleared > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, SpecialShotTest,
    ::testing::Values(
        // Factor 1 reaches the touching cells (centres 60 apart), not the second ring (104).
        SpecialCase{"BombOfRankOne", kBlock, SKILL_BOMB, {4, 4}, {{1, 1.5f}},
                    {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "RGW..BRGWY"}, 3, 0, 300},
        // Rank 2 reaches 150: (2, 3) and (2, 5) at 120 go, (2, 6) at 159 stays.
        SpecialCase{"BombOfRankTwo", {"YPBRGWYPBR", "PBRGWYPBRG", "...WYPB...", "...YPBR..."}, SKILL_BOMB, {4, 4},
                    {{1, 2}}, {"YPBRGWYPBR", "PBRGWYPBRG", "......B...", "......R..."}, 7, 0, 700},
        // The whole row of the bubble it hit, the shot with it; what hung below that row falls.
        SpecialCase{"LineClear", {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "R.......WY"}, SKILL_LINECLEAR, {3, 4},
                    {{2, 1}}, {"YPBRGWYPBR", "PBRGWYPBRG"}, 11, 3, 1400},
        // Yellow links only to yellow, nearest first: (2,4), (2,5), then (0,9) before (0,0).
        SpecialCase{"MagnetLinksTheCollidedColour", {"YRRRRRRRRY", "RRRRRRRRRR", "RRRRYYRRRR"}, SKILL_MAGNETIC,
                    {3, 4}, {{3, 3}}, {"YRRRRRRRR.", "RRRRRRRRRR", "RRRR..RRRR"}, 4, 0, 400},
        // A coin shot of factor 4: itself and three neighbours become coins and pay at once.
        SpecialCase{"CoinField", kBlock, SKILL_GOLD, {4, 4}, {{6, 3}},
                    {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "RGW...RGWY"}, 4, 0, 400},
        // Health clears the special bubbles in its radius as they are (the stone).
        SpecialCase{"HealthTakesSpecialsToo", {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "RGWsPBRGWY"}, SKILL_BLOOD,
                    {4, 4}, {{7, 1}}, {"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "RGW..BRGWY"}, 3, 0, 300},
        // The wildcard joins the red pair on one side and the blue pair on the other.
        SpecialCase{"ColourChangeJoinsEveryGroupAround", {"YPYPYPYPYP", "PYPYPYPYPY", "YPYPYPYPYP", "YPYRRBBYPY"},
                    SKILL_COLORCHANGE, {4, 5}, {}, {"YPYPYPYPYP", "PYPYPYPYPY", "YPYPYPYPYP", "YPY....YPY"}, 5, 0, 500}),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return info.param.name; });

TEST_F(SpecialsTest, ABombThatReachesTheKeySweepsTheBoardKeyLast) {
    ASSERT_TRUE(startBattle({"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW", "RGWKPBRGWY"}));
    ASSERT_TRUE(waitReady());
    setRanks({{1, 1}});
    events.clear();
    battle->m_readyBubble->changeBoardImage(TYPE_NO, SKILL_BOMB);
    fireAngle(angleFor({4, 4}));
    for (int i = 0; i < 600 && !battle->m_hasKey; ++i) frames(1);
    EXPECT_TRUE(battle->m_hasKey);
    seconds(0.2f);
    EXPECT_TRUE(battle->m_isSettle);
    EXPECT_EQ(battle->bubblesOnBoard(), 0);
    EXPECT_EQ(sum(BattleEvent::Cleared), 41);
    EXPECT_EQ(sum(BattleEvent::Fallen), 0) << "nothing falls after a sweep";
    EXPECT_EQ(sum(BattleEvent::Scored), 4100);
    // The key left last.
    std::string last;
    for (const std::string& line : logLines)
        if (line.find("bubble off the board") != std::string::npos) last = line;
    EXPECT_NE(last.find("skill 27"), std::string::npos) << last;
}

TEST_F(SpecialsTest, LineClearAtTheCeilingTakesItsOwnRow) {
    ASSERT_TRUE(startBattle({".YPBRGWYPB", ".PBRGWYPB."}));
    ASSERT_TRUE(waitReady());
    setRanks({{2, 1}});
    ASSERT_TRUE(shootSpecial(SKILL_LINECLEAR, {0, 0}));
    EXPECT_EQ(battle->bubblesOnBoard(), 0) << "row 0 went, and everything hung from it";
    EXPECT_EQ(sum(BattleEvent::Cleared), 10);
    EXPECT_EQ(sum(BattleEvent::Fallen), 8);
}

TEST_F(SpecialsTest, RainbowRecoloursInTheReadyColourAndKeepsTheCombo) {
    ASSERT_TRUE(startBattle(kBlock));
    ASSERT_TRUE(waitReady());
    setRanks({{3, 5}, {9, 0}});  // the magnet's rank must not widen the rainbow
    battle->m_combo = 2;
    battle->m_waitBubble->changeBoardImage(TYPE_GREEN, SKILL_NONE);  // ready once the rainbow flies
    ASSERT_TRUE(shootSpecial(SKILL_RAINBOW, {4, 4}));
    EXPECT_EQ(battle->m_combo, 2);
    for (RowCol rc : {RowCol{3, 3}, RowCol{3, 4}, RowCol{4, 4}}) EXPECT_EQ(cellAt(rc), 'G') << rc.row << rc.col;
    EXPECT_EQ(cellAt({3, 2}), 'W') << "outside the radius";
    EXPECT_TRUE(audio->playedEffect("rainBow_shoot.mp3"));
}

TEST_F(SpecialsTest, LiftUsesItsOwnRankAndMovesTheBoardUp) {
    ASSERT_TRUE(startBattle(kBlock));
    ASSERT_TRUE(waitReady());
    setRanks({{3, 0}, {5, 2}});  // k = min(rows in play, 2 + 1) = 3 rows of 30
    battle->m_readyBubble->changeBoardImage(TYPE_NO, SKILL_NITROGEN);
    fireAngle(angleFor({4, 4}));
    float before = battle->m_allBubbleNode->getPositionY();
    for (int i = 0; i < 60 && battle->m_shotBubble && battle->m_isFlying; ++i) {
        before = battle->m_allBubbleNode->getPositionY();
        frames(1);
    }
    EXPECT_GE(battle->m_allBubbleNode->getPositionY() - before, 90.f);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(cellAt({4, 4}), '.') << "the lift shot is cleared";
}

TEST_F(SpecialsTest, SteelBallSmashesThroughToTheCeilingWithItsPreview) {
    ASSERT_TRUE(startBattle({"YPBRGWYPBR", "PBRGWYPBRG", "BRGWYPBRGW"}));
    ASSERT_TRUE(waitReady());
    battle->m_readyBubble->changeBoardImage(TYPE_NO, SKILL_GANGQIU);
    const int before = battle->bubblesOnBoard();
    fireAngle(90);
    int beams = 0;
    for (eng::Node* n : battle->m_diNode->getChildren()) beams += n->getZOrder() == 12 ? 1 : 0;
    EXPECT_GE(beams, 5) << "the preview beam from the ball to the ceiling";
    EXPECT_TRUE(audio->playedEffect("gangqiu_sound.mp3"));
    ASSERT_TRUE(waitReady());
    EXPECT_LT(battle->bubblesOnBoard(), before - 2) << "it passed through a column of bubbles";
}

TEST_F(SpecialsTest, AKeySweepWithoutAKeyInTheListKeepsItsOrder) {
    ASSERT_TRUE(startBattle({"RGB......."}));
    ASSERT_TRUE(waitReady());
    const std::vector<RowCol> cells = battle->keySweepCells();
    EXPECT_EQ(cells, (std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_FALSE(battle->holdsKey(cells));
}

}  // namespace
