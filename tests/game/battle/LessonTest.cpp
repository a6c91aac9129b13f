// The scripted lessons, played through touches as a player would: the mask's hole takes the touch,
// everything else is swallowed, and each step leads to the next.
#include "common/zhezhaoLayer.h"
#include "engine/ui/Control.h"
#include "profile/UserInfo.h"
#include "sim/BattleBot.h"
#include "support/BattleFixture.h"

namespace {

class LessonTest : public BattleFixture {
protected:
    // Steps frames until the battle has a child of this tag (false after the time is up).
    bool waitFor(int tag, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !battle->getChildByTag(tag); ++i) frames(1);
        return battle->getChildByTag(tag) != nullptr;
    }
    void tapNode(int tag) {
        eng::Node* n = battle->getChildByTag(tag);
        ASSERT_NE(n, nullptr) << tag;
        tap(n->getWorldPosition());
    }
};

TEST_F(LessonTest, LevelOneLessonCompletedByTouches) {
    // The lesson starts with the countdown's end: the board waits while a zombie walks up; its first
    // bite shows the next mask with a skip button.
    BattleStart start;
    start.level = 1;  // its own formation: the lesson's shot clears a group and arms the car
    runScene(createBattleScene(start, &battle));
    eng::RefPtr<MainGameLayer> keep(battle);
    seconds(2);
    ASSERT_TRUE(battle->targetPanelReady());
    tap({320, 500});  // the level's card
    ASSERT_TRUE(waitFor(211, 15)) << "no lesson after the countdown";
    EXPECT_EQ(battle->m_teachStep, 1001);
    EXPECT_TRUE(battle->isPaused());
    ASSERT_TRUE(waitFor(212, 30)) << "the zombie never bit";
    EXPECT_EQ(battle->m_teachStep, 1002);
    tapNode(601);
    EXPECT_EQ(battle->m_teachStep, 1003);
    ASSERT_NE(battle->getChildByTag(213), nullptr);

    // An aiming touch away from the hole is swallowed by the mask and fires nothing ...
    const eng::Vec2 hole = battle->lessonTarget();
    const eng::Vec2 away = hole + eng::Vec2{hole.x > 320 ? -200.f : 200.f, 0};
    tap(away);
    EXPECT_EQ(battle->m_shotBubble, nullptr);
    EXPECT_EQ(battle->m_teachStep, 1003);
    // ... one 41 points off the target is refused by the step; one in the hole fires and ends it.
    auto* mask = dynamic_cast<zhezhaoLayer*>(battle->getChildByTag(213));
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->passesTouchAt(hole));
    EXPECT_FALSE(battle->aimAllowed(hole + eng::Vec2{0, 41}));
    tap(hole);
    EXPECT_EQ(battle->m_teachStep, 1004);
    EXPECT_EQ(battle->getChildByTag(213), nullptr);
    EXPECT_FALSE(battle->isPaused());

    // The car's gun kills the zombie: the next mask, skipped, lets the battle go on.
    ASSERT_TRUE(waitFor(214, 60)) << "no zombie died";
    EXPECT_TRUE(battle->isPaused());
    tapNode(603);
    EXPECT_EQ(battle->m_teachStep, 1005);
    EXPECT_FALSE(battle->isPaused());
    EXPECT_EQ(battle->pauseCount(), 0);
}

// The lessons of levels 2, 3, 8 and 9 as a player meets them: each step's mask waits for its touch
// (a tap beside the hole does nothing), the bot plays the shots the lesson leaves to the player.
TEST_F(LessonTest, LevelLessonsCompletedByTouches) {
    enum Kind { WaitFor, TapAway, TapHole, TapNode };
    struct Act {
        Kind kind;
        int tag;        // the mask awaited or the button tapped
        int stepAfter;  // the lesson's step once the act is done
    };
    struct Lesson {
        int level;
        std::vector<Act> acts;
        std::vector<std::string> rows = {};  // a formation of the test's (none: the level's own)
    } lessons[] = {
        {2, {{WaitFor, 301, 201}, {TapAway, 0, 201}, {TapHole, 0, 0}}},  // swap the two launcher bubbles
        {3,
         {{WaitFor, 401, 301}, {TapAway, 0, 301}, {TapHole, 0, 302},  // the bomb from item slot 2 ...
          {WaitFor, 402, 302}, {TapAway, 0, 302}, {TapHole, 0, 303},  // ... fired where the hand points
          {WaitFor, 403, 304}, {TapHole, 0, 305},                     // the line clear from slot 3 ...
          {WaitFor, 404, 305}, {TapHole, 0, 0}},                      // ... fired too
         // no key, and a bubble the bomb takes, leaving the four rows the line-clear step waits for
         {"RRBBYYGGPP", "YYGGPPRRBB", "BBPPRRYYGG", "GGRRBBPPYY", "....Y....."}},
        {8, {{WaitFor, 508, 801}, {TapAway, 0, 801}, {TapNode, 613, 803}, {WaitFor, 512, 803}, {TapNode, 617, 0}}},
        {9,
         {{WaitFor, 509, 902}, {TapAway, 0, 902}, {TapNode, 614, 903}, {WaitFor, 510, 903}, {TapNode, 615, 904},
          {WaitFor, 511, 904}, {TapNode, 616, 0}}},
    };
    for (const Lesson& lesson : lessons) {
        SCOPED_TRACE(lesson.level);
        director()->reset();
        UserInfo::resetShared();
        if (lesson.rows.empty()) {
            BattleStart start;
            start.level = lesson.level;
            runScene(createBattleScene(start, &battle));
        } else {
            startBattle(lesson.rows, false, lesson.level);
        }
        ASSERT_NE(battle, nullptr);
        eng::RefPtr<MainGameLayer> keep(battle);
        seconds(2);
        tap({320, 500});  // the level's card; the lesson begins after the countdown
        BattleBot bot(battle);
        for (const Act& act : lesson.acts) {
            SCOPED_TRACE(act.kind * 1000 + act.tag);
            const eng::Vec2 hole = battle->lessonTarget();
            switch (act.kind) {
                case WaitFor:
                    // The player goes on shooting until the lesson shows its next step (never
                    // through a step on show: those are the test's touches).
                    for (int i = 0; i < 90 * 60 && !battle->getChildByTag(act.tag) && !battle->isOver(); ++i) {
                        if (!battle->m_lessonPaused) bot.tick();
                        frames(1);
                    }
                    ASSERT_NE(battle->getChildByTag(act.tag), nullptr) << "the step's mask never came";
                    break;
                case TapAway: tap(hole + eng::Vec2{hole.x > 320 ? -220.f : 220.f, 0}); break;
                case TapHole:
                    // As a player would: once the last shot has settled.
                    for (int i = 0; i < 600 && !battle->m_canTouch; ++i) frames(1);
                    tap(battle->lessonTarget());
                    break;
                case TapNode: tapNode(act.tag); break;
            }
            EXPECT_EQ(battle->m_teachStep, act.stepAfter);
        }
        EXPECT_EQ(battle->pauseCount(), 0) << "the lesson gave the battle back";
        auto* pass = dynamic_cast<eng::Control*>(battle->m_pass);
        EXPECT_TRUE(pass && pass->isEnabled()) << "the pause button works again";
    }
    EXPECT_TRUE(UserInfo::shardUserInfo()->getMiaozhunxianTeach());
    EXPECT_TRUE(UserInfo::shardUserInfo()->getColorModelTeach());
}

TEST_F(LessonTest, OpenModeLessonRunsOnceAndStoresItsFlag) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 1, MainGameLayer::kModeEndless));
    ASSERT_NE(battle->getChildByTag(506), nullptr);
    EXPECT_FALSE(battle->aimAllowed({320, 500})) << "no aiming during the lesson";
    tapNode(609);
    EXPECT_EQ(battle->m_teachStep, 502);
    tapNode(610);
    EXPECT_EQ(battle->m_teachStep, 0);
    EXPECT_EQ(battle->getChildByTag(506), nullptr);
    EXPECT_TRUE(UserInfo::shardUserInfo()->getNoEndTeach());
    EXPECT_EQ(battle->pauseCount(), 0);
    director()->reset();
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 1, MainGameLayer::kModeEndless));
    EXPECT_EQ(battle->getChildByTag(506), nullptr) << "the lesson runs once";
}

TEST_F(LessonTest, ChestRevealsTheNewBubbleOnceAndItsSkipWins) {
    EXPECT_EQ(MainGameLayer::newBulletTagZhuanhuan(5), SKILL_SHIHUA);
    EXPECT_EQ(MainGameLayer::newBulletTagZhuanhuan(55), SKILL_BANZI);
    EXPECT_EQ(MainGameLayer::newBulletTagZhuanhuan(7), SKILL_PLAIN);
    UserInfo::shardUserInfo()->setGameLevel(5);
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 5));
    battle->m_score = 9000;
    battle->m_showChest = true;
    battle->m_hasKey = true;
    ASSERT_TRUE(battle->openKeyChest());
    EXPECT_TRUE(battle->isPaused()) << "the road waits while the player reads";
    // Only the skip button takes a touch: the board below gets none.
    tap({320, 500});
    EXPECT_FALSE(battle->isOver());
    tapNode(606);
    EXPECT_TRUE(battle->isWon());
    EXPECT_EQ(UserInfo::shardUserInfo()->getTishi(), 5) << "the next win of level 5 shows the key's cut-scene";
    EXPECT_EQ(battle->getChildByTag(606), nullptr);
}

TEST_F(LessonTest, SlotPulsesFollowTheBoard) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 30));
    struct Case {
        int rows, bubbles;
        std::array<bool, 4> pulsing;
    } cases[] = {{8, 19, {false, false, false, false}}, {8, 20, {false, true, false, true}}, {9, 5, {true, true, true, true}}};
    for (const Case& c : cases) {
        battle->m_boardRow = c.rows;
        std::vector<BoardBubbles*> saved = battle->m_listBubble;
        battle->m_listBubble.assign(static_cast<std::size_t>(c.bubbles), nullptr);
        battle->panduanTishi();
        battle->m_listBubble = saved;
        EXPECT_EQ(battle->m_slotHint, c.pulsing) << c.rows << " rows, " << c.bubbles << " bubbles";
    }
}

}  // namespace
