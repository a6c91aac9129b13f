// Winning, losing, reviving and pausing: what reaches the profile, how often, and what the battle
// does afterwards.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "battle/BubbleFallLayer.h"
#include "battle/PauseScene.h"
#include "game/profile/ProfileFixture.h"
#include "profile/MyTool.h"
#include "shop/ProductCredit.h"
#include "screens/ScreenTags.h"
#include "engine/core/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Control.h"
#include "profile/UserInfo.h"
#include "support/BattleFixture.h"

namespace {

// Plays battles to an outcome and checks what the profile, the pause count and the screens hold
// afterwards. A test starts a battle, sets its stars, score or limits directly, then ends it with
// gameWin or loseBy, often repeating the ending call, because an outcome must count once. Two
// tests fork: the child reaches a chosen point and dies by SIGKILL, and the parent then reads the
// result through a new UserInfo. That needs an order: the key-value store is closed before the
// fork, and the director, the shared UserInfo and the store are reset before reading back.
class OutcomeTest : public BattleFixture {
protected:
    UserInfo* user() { return UserInfo::shardUserInfo(); }
    void pressPause() {
        // The ASSERT returns from this helper alone, so the calling test still runs on and has to
        // check for the dialog itself.
        auto* pass = dynamic_cast<eng::Control*>(battle->m_pass);
        ASSERT_NE(pass, nullptr);
        pass->sendActionsForControlEvents(eng::ControlEvent::TouchUpInside);
    }
    // Looked up by tag on each call, so a null result means the dialog is off the running scene.
    PauseScene* pauseDialog() {
        return dynamic_cast<PauseScene*>(director()->getRunningScene()->getChildByTag(PauseScene::kTag));
    }
};

TEST_F(OutcomeTest, PauseIsCountedAcrossOverlays) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}));
    pressPause();
    ASSERT_NE(pauseDialog(), nullptr);
    EXPECT_TRUE(battle->isPaused());
    // A second overlay pauses on top (a purchase dialog opened from the pause dialog, say).
    battle->pauseAll();
    // The count was two, one from the dialog and one from the overlay. Continuing gives back the
    // dialog's share only, so the battle must stay paused with a count of one.
    pauseDialog()->gameContinue();
    frames(1);
    EXPECT_EQ(pauseDialog(), nullptr);
    EXPECT_TRUE(battle->isPaused()) << "the other overlay still holds the battle";
    EXPECT_TRUE(battle->m_allBubbleNode->isPaused());
    battle->resumeAll();
    EXPECT_FALSE(battle->isPaused());
    EXPECT_FALSE(battle->m_allBubbleNode->isPaused());
    // A stray resume does not bank a thaw for the next pause.
    eng::NotificationCenter::getInstance()->postNotification("RESUME_ALL");
    battle->pauseAll();
    EXPECT_TRUE(battle->isPaused());
    // If the stray resume had taken the count to -1, this pause would only bring it to 0 and the
    // battle would run under an open overlay.
    EXPECT_EQ(battle->pauseCount(), 1);
}

TEST_F(OutcomeTest, PauseDialogLoadsStrictAndExitsOnce) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}));
    PauseScene* dialog = PauseScene::createPauseScene(director()->getRunningScene());
    ASSERT_NE(dialog, nullptr);
    eng::RefPtr<PauseScene> held(dialog);  // pressed again below, after its scene has gone
    // A name that the layout and the class do not share would leave its member null, so each bound
    // member is checked.
    for (eng::Node* n : {dialog->m_mainNode, dialog->m_musicSp, dialog->m_soundSp, dialog->m_continueMenu,
                         dialog->m_restartMenu, dialog->m_exitMenu, dialog->m_libaoMenu})
        EXPECT_NE(n, nullptr);
    eng::Scene* before = director()->getRunningScene();
    dialog->gameOver();
    // The scene change is given two frames to take effect before the running scene is compared.
    frames(2);
    eng::Scene* menu = director()->getRunningScene();
    ASSERT_NE(menu, before);
    EXPECT_NE(menu->getChildByTag(ScreenTag::kMainMenu), nullptr);
    dialog->gameOver();  // a second press (the dialog is still held by the old scene) changes nothing
    frames(2);
    EXPECT_EQ(director()->getRunningScene(), menu);
}

TEST_F(OutcomeTest, PausePackDebitsOncePerNote) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}));
    ASSERT_TRUE(user()->addGameZuan(130));
    PauseScene* dialog = PauseScene::createPauseScene(director()->getRunningScene());
    ASSERT_NE(dialog, nullptr);
    dialog->libaoCallback();
    dialog->libaoCallback();  // a second tap while "购买成功！" is on show
    // One pack costs 60: 130 - 60 = 70. Had the second tap been charged too, 10 would be left.
    EXPECT_EQ(user()->getGameZuan(), 70);
    for (int goods : {19, 2, 1, 16, 17}) EXPECT_EQ(user()->getGoodNumByID(goods), 1) << goods;
    // Waits until the note has gone, after which the next tap is a new purchase: 70 - 60 = 10.
    seconds(2);
    dialog->libaoCallback();
    EXPECT_EQ(user()->getGameZuan(), 10);
    seconds(2);
    dialog->libaoCallback();  // too few diamonds: nothing is taken
    EXPECT_EQ(user()->getGameZuan(), 10);
    EXPECT_NE(director()->getRunningScene()->getChildByTag(8), nullptr) << "the diamond purchase dialog";
}

// The stars and stamina a win gives, against the level's stored record.
TEST_F(OutcomeTest, WinRecordsStarsScoreCoinsAndTheNextLevelOnce) {
    // An oldStars of -1 means no record is stored before the battle. The starsAdded column is the
    // gain over the stored record and never negative: two stars replayed with one adds 0. The last
    // column is the game level expected after the win.
    struct Case {
        int level, oldStars, stars, starsAdded, hpReward, unlocked;
    } cases[] = {
        {4, -1, 1, 1, 5, 5},        // first win of level 4
        {4, 2, 1, 0, 2, 5},         // again after two stars
        {7, 3, 1, 0, 0, 8},         // a three-star level replayed with one star
        {2, -1, 3, 3, 0, 3},        // the first levels give no stamina
        {100, -1, 2, 2, 5, 100},    // the last level unlocks no level without data
    };
    for (const Case& c : cases) {
        // Gives each row its own number in a failure message, for example 4 * 10 - 1 = 39 for the
        // first row and 42 for the second.
        SCOPED_TRACE(c.level * 10 + c.oldStars);
        // Each row starts from an empty profile. The shared object is dropped and the store closed
        // before the file is removed, so neither carries the previous row's data over.
        UserInfo::resetShared();
        eng::KeyValueStore::close();
        std::remove((dataDir + "/" + eng::KeyValueStore::kFileName).c_str());
        if (c.oldStars >= 0) user()->setLevelData(c.level, 5000, c.oldStars);
        user()->setGameLevel(c.level);
        user()->setGameHp(10);
        // Read after the old record is stored, so the difference below holds only what this win
        // adds.
        const int starsBefore = user()->getAllStarts();
        const float coinsBefore = user()->getGameMoney();
        ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, c.level));
        battle->m_starNum = c.stars;
        battle->m_score = 7400;
        battle->m_battleMoney = 35;
        // Two wins and then a defeat are reported for one battle. The first call settles it, and
        // the other two must change neither the sums nor the win flag.
        battle->gameWin();
        battle->gameWin();
        battle->gameFalse();
        EXPECT_EQ(user()->getAllStarts() - starsBefore, c.starsAdded);
        // Stars and score are kept separately, each at its best: in the second row the two old
        // stars stay, while the score still rises from 5000 to 7400.
        EXPECT_EQ(user()->getLevelData(c.level).first, std::max(c.stars, c.oldStars));
        EXPECT_FLOAT_EQ(user()->getLevelData(c.level).second, 7400);
        EXPECT_EQ(user()->getMaxScore(), 7400) << "the best story score is a score, not the coins";
        EXPECT_EQ(user()->getGameLevel(), c.unlocked);
        EXPECT_FLOAT_EQ(user()->getGameMoney() - coinsBefore, 35);
        EXPECT_EQ(user()->getGameHp(), 10 + c.hpReward);
        EXPECT_EQ(user()->m_winHpReward, c.hpReward);
        // Moves on even where nothing is unlocked: after level 100 it is 101, while the game level
        // stays 100.
        EXPECT_EQ(user()->m_curLevel, c.level + 1);
        EXPECT_TRUE(user()->getIsWin());
        // Takes this row's battle down before the next row replaces the profile and starts
        // another.
        director()->reset();
    }
}

TEST_F(OutcomeTest, WinSurvivesAProcessKilledRightAfterIt) {
    user()->setGameLevel(5);
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 5));
    battle->m_starNum = 2;
    battle->m_score = 6100;
    battle->m_battleMoney = 40;
    // The totals are read in the parent before the store closes and serve as the base for the sums
    // after the restart.
    const float coins = user()->getGameMoney();
    const int stars = user()->getAllStarts();
    eng::KeyValueStore::close();  // the child opens its own connection
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        battle->gameWin();
        char ok = 'y';
        // The byte goes out only after gameWin has returned, so the parent cannot kill the child
        // in the middle of the win.
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        // The child idles instead of leaving, so no orderly shutdown gets a chance to save
        // anything. The loop is bounded, and a child whose parent has failed still ends after
        // about ten minutes.
        for (int i = 0; i < 600; ++i) sleep(1);
        _exit(3);
    }
    // With the parent's copy of the write end closed, a child that dies early shows up as end of
    // file instead of a full 20 second wait.
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1);
    char c = 0;
    // poll also returns 1 when the pipe is merely hung up, so only reading the byte proves that
    // the win was made.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Started again: the win is there, once.
    director()->reset();
    UserInfo::resetShared();
    eng::KeyValueStore::close();
    // The parent's own battle was never won and fork gave the child separate memory, so these
    // values can only have come through the stored file.
    EXPECT_EQ(user()->getLevelData(5).first, 2);
    EXPECT_FLOAT_EQ(user()->getLevelData(5).second, 6100);
    EXPECT_EQ(user()->getMaxScore(), 6100);
    EXPECT_EQ(user()->getAllStarts(), stars + 2);
    EXPECT_FLOAT_EQ(user()->getGameMoney(), coins + 40);
    EXPECT_EQ(user()->getGameLevel(), 6);
}

// The win bought on the revive screen, with the process killed between the charge and the screen:
// after a restart the win is there exactly when the money was taken, and only once.
TEST_F(OutcomeTest, PaidWinKilledAtEveryStepIsRecordedOnceOrNotAtAll) {
    // The index of a row is the kill point k that the child compares against. The paid flag says
    // whether the Java side took the money by then, and so whether the win must exist after the
    // restart.
    const struct {
        const char* name;
        bool paid;
    } points[] = {
        {"order stored, charge not asked yet", false},
        {"charge taken, no answer yet", true},
        {"halfway through the credit", true},
        {"settled and the win screen up, before the success report", true},
    };
    auto java = std::make_shared<ScriptedJava>();
    auto previousJava = eng::JavaBridge::install(java);
    for (std::size_t k = 0; k < std::size(points); ++k) {
        SCOPED_TRACE(points[k].name);
        director()->reset();
        UserInfo::resetShared();
        eng::KeyValueStore::close();
        std::remove((dataDir + "/" + eng::KeyValueStore::kFileName).c_str());
        user()->setGameLevel(7);
        user()->setGameHp(10);
        const float coins = user()->getGameMoney();
        ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 7));
        battle->loseBy(MainGameLayer::LossReason::EndLine);
        auto* offer = dynamic_cast<BubbleFallLayer*>(director()->getRunningScene()->getChildByTag(BubbleFallLayer::kTag));
        ASSERT_NE(offer, nullptr);
        eng::KeyValueStore::close();  // the child opens its own connection
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Called at every step with that step's condition, so exactly one k ends the process
            // there. SIGKILL cannot be caught, which means no destructor or exit handler runs.
            auto die = [](bool yes) {
                if (yes) raise(SIGKILL);
            };
            // Set in the child only, so the parent's copy of the bridge stays without a kill point
            // for the restart below.
            java->onCall = [&](const ScriptedJava::Call& c) {
                if (c.method == "onChargeRequest") die(k == 0);
                if (c.method == "onChargeSuccess") die(k == 3 && battle->isWon());
            };
            // Wraps the real credit and dies right after it, before the purchase code that called
            // it can carry on and settle the order.
            UserInfo::setPurchaseCredit(kPaidWinProduct, [&](UserInfo& p, int product) {
                creditPaidWin(p, product);
                die(k == 2);
            });
            offer->jieshuBtnCall(offer->jieshuBtn);
            die(k == 1);
            // Plays the Java side's success answer. For k 2 and 3 the process dies inside this
            // call.
            MyTool::buyFinish(1);
            _exit(3);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that missed its kill point would leave through _exit(3), which is a normal exit
        // and fails here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ran past its kill point";

        // Started again: the Java side says whether it took the money, then repeats its answer.
        director()->reset();
        UserInfo::resetShared();
        eng::KeyValueStore::close();
        // The restarted game asks about the order it stored. For k = 0 the answer is 0, so the
        // order is dropped and the win with it.
        java->answers["checkOrder"] = eng::JavaValue::ofInt(points[k].paid ? 1 : 0);
        user()->connectJavaSide();
        // A repeated success must find no order left to credit: an unpaid win must not appear, and
        // a paid one must not be given twice.
        MyTool::buyFinish(1);
        EXPECT_FALSE(user()->hasPendingPurchase());
        EXPECT_EQ(user()->getLevelData(7).first, points[k].paid ? 3 : 0);
        EXPECT_EQ(user()->getAllStarts(), points[k].paid ? 3 : 0);
        EXPECT_EQ(user()->getGameLevel(), points[k].paid ? 8 : 7);
        EXPECT_EQ(user()->getGameHp(), points[k].paid ? 15 : 10) << "the first win of level 7 gives 5 stamina, once";
        EXPECT_FLOAT_EQ(user()->getGameMoney(), coins) << "the paid win brings no coins";
    }
    eng::JavaBridge::install(previousJava);
}

TEST_F(OutcomeTest, StoryDefeatPausesAndOffersTheReviveOnce) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 30));
    battle->loseBy(MainGameLayer::LossReason::EndLine);
    // The same defeat reported again by notification. It must add neither a second pause nor a
    // second Lost event.
    eng::NotificationCenter::getInstance()->postNotification("GAME_FALSE");
    EXPECT_TRUE(battle->isOver());
    EXPECT_EQ(battle->pauseCount(), 1);
    EXPECT_FALSE(user()->getIsWin());
    int lost = 0;
    for (const BattleEvent& e : events) lost += e.kind == BattleEvent::Lost;
    EXPECT_EQ(lost, 1);
    auto* offer = dynamic_cast<BubbleFallLayer*>(director()->getRunningScene()->getChildByTag(BubbleFallLayer::kTag));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->m_layerType, BubbleFallLayer::kTypeRevive);
    EXPECT_EQ(offer->m_reviveKind, 1);
}

TEST_F(OutcomeTest, ReviveRestoresTheLimitsAndDropsStaleOutcomeTimers) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 30));
    // Step limits: 3 left gives 13; 15 left of 20 gives 20.
    battle->m_levelModel = MainGameLayer::kModelStep;
    battle->m_stepLimit = 20;
    for (auto [left, given] : {std::pair{3, 13}, std::pair{15, 20}}) {
        // Steps left are the limit minus (shots - 2). For 3 left the shot count is 20 - 3 + 2 =
        // 19, and 20 - (19 - 2) = 3.
        battle->m_shotCount = 20 - left + 2;
        battle->loseBy(MainGameLayer::LossReason::OutOfSteps);
        bool staleFired = false;
        // Set while the battle is lost, so it belongs to the outcome that the revive cancels.
        battle->afterOutcomeDelay(1.0f, "stale", [&] { staleFired = true; });
        eng::Node giver;
        giver.setTag(102);
        director()->getRunningScene()->removeChildByTag(BubbleFallLayer::kTag);  // answered
        battle->fallLayerReturn(&giver);
        EXPECT_FALSE(battle->isOver());
        EXPECT_EQ(battle->pauseCount(), 0);
        // Only the difference is checked, so the result holds whether the revive raises the limit
        // or lowers the shot count. The gain is ten steps, capped at 20: 15 + 10 gives 20, not 25.
        EXPECT_EQ(battle->m_stepLimit - (battle->m_shotCount - 2), given);
        // Longer than the timer's one second, so a timer that survived the revive would have fired
        // by now.
        seconds(1.5f);
        EXPECT_FALSE(staleFired) << "a timer of the old outcome fired after the revive";
    }
    // Time limits: 0:05 of 60 s shows 0:25.
    battle->m_levelModel = MainGameLayer::kModelTime;
    battle->m_timeLimit = 60;
    battle->m_leftTime = 5;
    battle->loseBy(MainGameLayer::LossReason::OutOfTime);
    eng::Node giver;
    giver.setTag(101);
    director()->getRunningScene()->removeChildByTag(BubbleFallLayer::kTag);
    battle->fallLayerReturn(&giver);
    // The revive adds 20 seconds to the 5 that were left, below the limit of 60.
    EXPECT_EQ(battle->m_leftTime, 25);
    seconds(2);
    EXPECT_LT(battle->m_leftTime, 25) << "the clock runs again after the revive";
    EXPECT_GT(battle->m_leftTime, 20);
}

TEST_F(OutcomeTest, OnlyKnownReviveAnswersAct) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 30));
    battle->loseBy(MainGameLayer::LossReason::Bitten);
    eng::Node other;
    // The revives above answer with tags 101 and 102. An answer with another tag, or with no
    // sender at all, must leave the battle lost and paused once.
    other.setTag(104);
    battle->fallLayerReturn(&other);
    EXPECT_TRUE(battle->isOver());
    EXPECT_EQ(battle->pauseCount(), 1);
    battle->fallLayerReturn(nullptr);
    EXPECT_TRUE(battle->isOver());
}

}  // namespace
