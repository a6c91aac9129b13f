// The first-sight hint of special board bubbles: when it shows, what it blocks, and that it shows once.
#include "common/zhezhaoLayer.h"
#include "profile/UserInfo.h"
#include "support/BattleFixture.h"

namespace {

class HintTest : public BattleFixture {
protected:
    eng::Node* mask() { return battle->getParent()->getChildByTag(MainGameLayer::kTagHintMask); }
    eng::Node* skip() { return battle->getParent()->getChildByTag(MainGameLayer::kTagHintSkip); }
    void tapSkip() { tap(skip()->getWorldPosition()); }
};

TEST_F(HintTest, AStoneBelowTheCeilingRowRaisesTheHintOnceAndSkipClosesIt) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRR", ".s......s."}, true, 7));
    frames(2);
    ASSERT_TRUE(mask()) << "level 7 is a hint level and the stone is in view";
    EXPECT_EQ(dynamic_cast<zhezhaoLayer*>(mask())->getType(), SKILL_SHIHUA);
    EXPECT_TRUE(battle->isPaused());
    EXPECT_TRUE(battle->m_tishiShown);
    // The battle under the mask does not take an aiming touch outside the hole.
    const float y = battle->m_headY;
    tap({320, 400});
    EXPECT_FALSE(battle->m_shotBubble);
    EXPECT_FLOAT_EQ(battle->m_headY, y);

    tapSkip();
    EXPECT_FALSE(mask());
    EXPECT_FALSE(skip());
    EXPECT_FALSE(battle->isPaused());
    EXPECT_FALSE(battle->m_tishiArmed);
    EXPECT_EQ(UserInfo::shardUserInfo()->getTishiShown(), 7);
    frames(30);
    EXPECT_FALSE(mask()) << "the second stone brings no second hint";
}

TEST_F(HintTest, ClosingTheHintLeavesTheBattlePausedWhileAnotherOverlayHoldsIt) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRR", ".s........"}, true, 7));
    frames(2);
    ASSERT_TRUE(mask());
    battle->pauseAll();  // a dialog opened over the hint
    tapSkip();
    EXPECT_FALSE(mask());
    EXPECT_TRUE(battle->isPaused()) << "the dialog still holds the battle";
    battle->resumeAll();
    EXPECT_FALSE(battle->isPaused());
}

TEST_F(HintTest, NoHintForTheCeilingRowOnOtherLevelsOrOnceShown) {
    struct Case {
        std::vector<std::string> rows;
        int level;
        int shownBefore;
        bool hint;
    };
    // In this order: the record only moves forward.
    const Case cases[] = {
        {{"s.........", "RR........"}, 7, 0, false},   // only in the ceiling row
        {{"RRRRRRRRRR", ".c........"}, 8, 0, false},   // not a hint level
        {{"RRRRRRRRRR", ".c........"}, 9, 7, true},    // shown on an earlier level only
        {{"RRRRRRRRRR", ".c........"}, 9, 9, false},   // already shown on this level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UserInfo::shardUserInfo()->setTishiShown(c.shownBefore);
        ASSERT_TRUE(startBattle(c.rows, true, c.level));
        frames(2);
        EXPECT_EQ(mask() != nullptr, c.hint);
        director()->reset();
        UserInfo::resetShared();
        events.clear();
    }
}

}  // namespace
