// The shot queue: colour choice, the skill schedule, swapping and moving up, items.
#include "support/BattleFixture.h"
#include "profile/UserInfo.h"

namespace {

// Checks the launcher's two bubbles, ready and waiting, and where they come from.
// getReadyBubbleByBoardVec makes each new bubble, either a plain one in a colour still on the
// board or a special one from the skill schedule, and chageWaitToReady moves the waiting one up.
// Items and touches then change or swap what is loaded. The tests wait for the launcher with
// waitReady before they touch its bubbles or replace its schedule.
class LauncherTest : public BattleFixture {};

TEST_F(LauncherTest, PlainDrawsUseColoursOnTheBoardEquallyWhateverTheirCounts) {
    ASSERT_TRUE(startBattle({"RRRRRRRRRB"}));
    ASSERT_TRUE(waitReady());
    battle->m_skillVec.clear();
    // The two lists belong together, with the position at an index telling when the skill at that
    // index is served, so both are emptied to get plain draws.
    battle->m_skillPosVec.clear();
    int red = 0, blue = 0, other = 0;
    for (int i = 0; i < 600; ++i) {
        BoardBubbles* b = battle->getReadyBubbleByBoardVec();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBubbleSkill(), SKILL_NONE);
        (b->getBubbleType() == TYPE_RED ? red : b->getBubbleType() == TYPE_BLUE ? blue : other)++;
    }
    EXPECT_EQ(other, 0);
    // Two colours share 600 draws, about 300 each. Drawing by the nine-to-one counts on the board
    // would give about 540 red, far outside the margin of 60, while chance alone strays by some
    // 12.
    EXPECT_NEAR(red, 300, 60);
    EXPECT_NEAR(blue, 300, 60);
    EXPECT_EQ(battle->m_colorList, (std::vector<int>{TYPE_RED, TYPE_BLUE}));

    // With no bubbles left to take colours from, the draw must still return a bubble.
    battle->m_listBubble.clear();
    EXPECT_EQ(battle->getReadyBubbleByBoardVec()->getBubbleType(), TYPE_YELLOW) << "no colour left: yellow";
}

TEST_F(LauncherTest, MovingUpRecoloursAReadyBubbleWhoseColourIsGone) {
    ASSERT_TRUE(startBattle({"RRRRRBBBBB"}));
    ASSERT_TRUE(waitReady());
    battle->m_skillVec.clear();
    battle->getReadyBubbleByBoardVec();  // refresh the colour list: red and blue
    // Green is not on this board, so the waiting bubble has to change colour when it moves up.
    battle->m_waitBubble->changeBoardImage(TYPE_GREEN, SKILL_NONE);
    BoardBubbles* wait = battle->m_waitBubble;
    battle->chageWaitToReady();
    // The same object moves up and is recoloured, not replaced by a new bubble.
    EXPECT_EQ(battle->m_readyBubble, wait);
    EXPECT_TRUE(wait->getBubbleType() == TYPE_RED || wait->getBubbleType() == TYPE_BLUE);
    EXPECT_EQ(wait->getBubbleSkill(), SKILL_NONE);
    EXPECT_FLOAT_EQ(wait->getScale(), 1.0f);
}

TEST_F(LauncherTest, ScheduleServesItsSkillsAtTheirPositionsButNeverAtTheCycle) {
    ASSERT_TRUE(startBattle({"RB........"}));
    ASSERT_TRUE(waitReady());
    // Each entry is a skill and how many of it to serve. Without the two fuels, two bombs and one
    // bomb bullet remain, which makes three.
    battle->m_shotSkills = {{SKILL_YOULIAO, 2}, {SKILL_BOMB, 2}, {SKILL_BOMBBLT, 1}};
    battle->initShotBubbleVec();
    ASSERT_EQ(battle->m_skillVec.size(), 3u) << "fuel is dropped outside counter-attack mode";
    for (BubbleSkill s : battle->m_skillVec) EXPECT_NE(s, SKILL_YOULIAO);
    EXPECT_TRUE(std::is_sorted(battle->m_skillPosVec.begin(), battle->m_skillPosVec.end()));
    for (int p : battle->m_skillPosVec) {
        EXPECT_GE(p, 6);
        EXPECT_LT(p, battle->m_skillCycle);
    }
    // Served at the listed draw numbers, with the kind their skill asks for.
    battle->m_shotCount = 0;
    // The launcher has already drawn bubbles of its own, so the draw count and the schedule index
    // both start again.
    battle->m_skillIndex = 0;
    int specials = 0;
    for (int i = 1; i <= 100; ++i) {
        BoardBubbles* b = battle->getReadyBubbleByBoardVec();
        if (b->getBubbleSkill() == SKILL_NONE) continue;
        ++specials;
        // Skill codes above 19 are carried by bullets, the lower ones by bubbles of TYPE_NO.
        EXPECT_EQ(b->getBubbleType(), b->getBubbleSkill() > 19 ? TYPE_BULLET : TYPE_NO);
    }
    // All three come within 100 draws, and none of them is served twice.
    EXPECT_EQ(specials, 3);

    battle->m_skillVec = {SKILL_BOMB};
    // A position equal to the cycle length is never served, so all 250 draws stay plain. This is
    // why the generated positions must stay below the cycle.
    battle->m_skillPosVec = {battle->m_skillCycle};
    battle->m_skillIndex = 0;
    for (int i = 0; i < 250; ++i) EXPECT_EQ(battle->getReadyBubbleByBoardVec()->getBubbleSkill(), SKILL_NONE);
}

TEST_F(LauncherTest, TouchingALauncherBubbleSwapsOnce) {
    ASSERT_TRUE(startBattle({"RB........"}));
    ASSERT_TRUE(waitReady());
    BoardBubbles* ready = battle->m_readyBubble;
    BoardBubbles* wait = battle->m_waitBubble;
    // Both places are noted before the tap, because the bubbles trade them during the swap.
    const eng::Vec2 readyWorld = battle->m_diNode->convertToWorldSpace(ready->getPosition());
    const eng::Vec2 waitWorld = battle->m_diNode->convertToWorldSpace(wait->getPosition());
    tap(readyWorld);
    // The roles change at once, while the bubbles are still moving to their new places.
    EXPECT_EQ(battle->m_readyBubble, wait);
    EXPECT_EQ(battle->m_waitBubble, ready);
    EXPECT_TRUE(battle->m_isSwapping);
    tap(waitWorld);  // a second swap while the first runs is ignored
    EXPECT_EQ(battle->m_readyBubble, wait);
    seconds(0.6f);
    EXPECT_FALSE(battle->m_isSwapping);
    EXPECT_NEAR(wait->getPositionX(), readyWorld.x, 0.5f);
    EXPECT_NEAR(wait->getPositionY(), readyWorld.y, 0.5f);
    EXPECT_NEAR(ready->getPositionX(), waitWorld.x, 0.5f);
    EXPECT_FLOAT_EQ(wait->getScale(), 1.0f);
    // The waiting bubble is shown at 0.8 of its size and the ready one at full size, so a swap
    // also trades the scales.
    EXPECT_FLOAT_EQ(ready->getScale(), 0.8f);
    EXPECT_EQ(battle->m_shotBubble, nullptr) << "a swap is not a shot";
}

TEST_F(LauncherTest, ItemsTurnAPlainReadyBubbleSpecial) {
    ASSERT_TRUE(startBattle({"RB........"}));
    ASSERT_TRUE(waitReady());
    UserInfo* user = UserInfo::shardUserInfo();
    user->addGoodData(2, 2);
    // The tag is 3000 plus the goods number, so 3002 uses goods 2 and takes one of the two just
    // added.
    battle->useSkillByTag(3002, false);
    EXPECT_EQ(battle->m_readyBubble->getBubbleType(), TYPE_NO);
    EXPECT_EQ(battle->m_readyBubble->getBubbleSkill(), SKILL_BOMB);
    EXPECT_EQ(user->getGoodNumByID(2), 1);
    // Refused while the ready bubble is already special: the count stays.
    battle->useSkillByTag(3002, false);
    EXPECT_EQ(user->getGoodNumByID(2), 1);
    // Goods with no bubble and empty bags change nothing.
    battle->m_readyBubble->changeBoardImage(TYPE_RED, SKILL_NONE);
    // The ready bubble is plain again, so the refusals come from the goods: 99 has no bubble, and
    // the bag holds none of 5.
    battle->useSkillByTag(3099, false);
    battle->useSkillByTag(3005, false);
    EXPECT_EQ(battle->m_readyBubble->getBubbleSkill(), SKILL_NONE);
    EXPECT_EQ(user->getGoodNumByID(5), 0);
    struct Case {
        int goods;
        BubbleSkill skill;
    } table[] = {{1, SKILL_MAGNETIC}, {4, SKILL_COLORCHANGE}, {6, SKILL_RAINBOW}, {10, SKILL_NITROGEN},
                 {11, SKILL_BOMBBLT}, {12, SKILL_NITROGENBLT}, {13, SKILL_BANZI}, {14, SKILL_QUANJI}, {15, SKILL_NONE}};
    for (const Case& c : table) EXPECT_EQ(battle->daoJuLanTagZhuaHuan(c.goods), c.skill) << c.goods;
}

}  // namespace

namespace {

TEST_F(LauncherTest, TutorialSlotsHoldTheFirstFourItemsForFree) {
    lessons = false;  // the launcher itself, not the lesson
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}, true, /*level=*/1));
    ASSERT_TRUE(waitReady());
    eng::Node* slot = battle->m_skillSlots[0];
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getTag(), 3001);
    EXPECT_EQ(slot->getChildByTag(203), nullptr) << "no counts on tutorial levels";
    // Aims at the middle of the slot by converting half its size to world coordinates, wherever
    // its anchor lies.
    tap(slot->convertToWorldSpace({slot->getContentSize().width / 2, slot->getContentSize().height / 2}));
    EXPECT_EQ(battle->m_readyBubble->getBubbleType(), TYPE_NO);
    EXPECT_EQ(battle->m_readyBubble->getBubbleSkill(), SKILL_MAGNETIC);
    // The bag held none of goods 1 and still does, so the use was free.
    EXPECT_EQ(UserInfo::shardUserInfo()->getGoodNumByID(1), 0);
    EXPECT_EQ(battle->m_shotBubble, nullptr) << "a slot tap is not a shot";
}

TEST_F(LauncherTest, ItemBarOpensOnceThoughTappedTwiceWhileSliding) {
    // Set before the battle starts, so that the item bar is there when the test looks for it.
    UserInfo::shardUserInfo()->setBuyDaoJuLan(true);
    ASSERT_TRUE(startBattle({"RB........"}));
    ASSERT_TRUE(waitReady());
    eng::Node* bar = battle->m_itemBar;
    ASSERT_NE(bar, nullptr);
    const float closedX = bar->getPositionX();
    // The point is worked out anew on each call, because the button moves with the bar: 25 in from
    // its left edge, at half height.
    auto button = [bar]() { return bar->convertToWorldSpace({25, bar->getContentSize().height / 2}); };
    tap(button());
    frames(3);
    tap(button());  // still sliding: ignored
    seconds(0.5f);
    EXPECT_TRUE(battle->m_itemBarOpen);
    // Opening moves the bar 405 to the left, and the ignored tap must neither stop it halfway nor
    // send it back.
    EXPECT_NEAR(bar->getPositionX(), closedX - 405, 0.5f);
    tap(button());  // a tap while open closes it again
    seconds(0.5f);
    EXPECT_FALSE(battle->m_itemBarOpen);
    EXPECT_NEAR(bar->getPositionX(), closedX, 0.5f);
}

}  // namespace
