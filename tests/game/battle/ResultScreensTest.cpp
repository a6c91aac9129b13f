// The screens after a battle: the win screen, the four faces of the defeat layer, the defeat
// animation and the chest. What they credit, how often, and what their buttons answer.
#include <memory>

#include "battle/BubbleFallLayer.h"
#include "battle/BubbleGuoguanLayer.h"
#include "battle/BubbleWinLayer.h"
#include "battle/FalseAniLayer.h"
#include "engine/base/Boxed.h"
#include "engine/core/Scene.h"
#include "engine/platform/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/LabelText.h"
#include "game/profile/ProfileFixture.h"
#include "profile/UserInfo.h"
#include "screens/ShareLayer.h"
#include "support/BattleFixture.h"

namespace {

// Opens the screens that follow a battle, presses their buttons by direct call or by tap, and
// compares diamonds, coins, goods and the layers on the scene. SetUp puts a scripted Java bridge
// in place of the real one, so charges and shares are recorded rather than sent. Defeat layers
// made through fallLayer report the tag of each answer into a shared list. Many presses come in
// pairs, since a button pays or answers once, and a RefPtr keeps a layer usable after it has left
// the scene.
class ResultScreensTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        java = std::make_shared<ScriptedJava>();
        previousJava_ = eng::JavaBridge::install(java);
    }
    void TearDown() override {
        // The previous bridge goes back before the base fixture is torn down, the reverse of the
        // order in SetUp.
        eng::JavaBridge::install(previousJava_);
        BattleFixture::TearDown();
    }
    UserInfo* user() { return UserInfo::shardUserInfo(); }
    eng::Scene* scene() { return director()->getRunningScene(); }
    // A defeat layer of this face on a running scene; answers land in `answers` (by button tag).
    BubbleFallLayer* fallLayer(int type, int kind = 1) {
        // Tests that did not start a battle or a scene get one here; otherwise the layer joins the
        // scene already running.
        if (!scene()) runScene();
        BubbleFallLayer* layer = BubbleFallLayer::createBubbleFallLayer(type, kind);
        if (!layer) return nullptr;
        layer->setCallBack([this](eng::Ref* s) { answers.push_back(dynamic_cast<eng::Node*>(s)->getTag()); });
        scene()->addChild(layer, 0, BubbleFallLayer::kTag);
        // One frame lets the layer settle on the scene before a test looks at it.
        frames(1);
        return layer;
    }
    std::vector<int> answers;
    std::shared_ptr<ScriptedJava> java;  // records every call, accepts every charge

private:
    std::shared_ptr<eng::JavaBridge> previousJava_;
};

TEST_F(ResultScreensTest, LayoutsBindEveryMember) {
    runScene();
    BubbleWinLayer* win = BubbleWinLayer::createBubbleWinLayer(scene());
    ASSERT_NE(win, nullptr);
    for (eng::Node* n : {win->star1Node, win->star2Node, win->star3Node, win->scoreNode, win->awardNode, win->backBtn,
                         win->nextBtn, win->shareBtn, win->choujiangBtn})
        EXPECT_NE(n, nullptr);
    // The nodes of all the defeat faces are expected from this one layer, including those its own
    // type does not show.
    BubbleFallLayer* fall = BubbleFallLayer::createBubbleFallLayer(1, 1);
    ASSERT_NE(fall, nullptr);
    for (eng::Node* n : {fall->fuhuoNode, fall->jijiuNode, fall->timeNode, fall->stepNode, fall->storyfallNode,
                         fall->fanjiOverNode, fall->jiesuanNode1, fall->jiesuanNode2, fall->jiesuanNode3, fall->helpme,
                         fall->fuhuoBtn, fall->jieshuBtn, fall->storyZaiciBtn, fall->storyBackBtn, fall->storyLibaoBtn,
                         fall->storyStrongBtn, fall->zaiciBtn, fall->paihangBtn, fall->backBtn, fall->shareBtn})
        EXPECT_NE(n, nullptr);
    BubbleGuoguanLayer* chest = BubbleGuoguanLayer::createBubbleGuoguanLayer();
    ASSERT_NE(chest, nullptr);
    for (eng::Node* n : {chest->xiangziNode, chest->m_tishiFnt, chest->m_tishiFnt2, chest->jixuBtn, chest->getMoreBtn,
                         chest->getMoreZiNode})
        EXPECT_NE(n, nullptr);
    // One chest for the player's pick and two for the prizes shown beside it.
    EXPECT_EQ(chest->m_closedBoxes.size(), 3u);
}

TEST_F(ResultScreensTest, WinScreenShowsTheWinAndCreditsNothingWhenEnteredAgain) {
    user()->setGameLevel(6);
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 6));
    battle->m_starNum = 2;
    battle->m_score = 7000;
    battle->m_battleMoney = 25;
    battle->gameWin();
    auto* win = dynamic_cast<BubbleWinLayer*>(scene()->getChildByTag(BubbleWinLayer::kTag));
    ASSERT_NE(win, nullptr);
    // Read after gameWin, so the battle's own coins and stamina are already in and any later
    // change would come from the screen.
    const float coins = user()->getGameMoney();
    const int hp = user()->getGameHp();
    // Without this reference the removal below could destroy the layer before it is added again.
    eng::RefPtr<BubbleWinLayer> keep(win);
    win->removeFromParent();
    scene()->addChild(win, 10, BubbleWinLayer::kTag);
    seconds(1);
    EXPECT_FLOAT_EQ(user()->getGameMoney(), coins);
    EXPECT_EQ(user()->getGameHp(), hp);
    // Exactly one child per earned star: entering the scene twice must not stack a second star on
    // the first. With two stars won, the third node stays empty.
    EXPECT_EQ(win->star1Node->getChildrenCount(), 1u);
    EXPECT_EQ(win->star2Node->getChildrenCount(), 1u);
    EXPECT_EQ(win->star3Node->getChildrenCount(), 0u);
    // After this win the chest button takes the place of the next-level button.
    EXPECT_TRUE(win->choujiangBtn->isVisible());
    EXPECT_FALSE(win->nextBtn->isVisible());
    win->choujiangBtnCall();
    // The first press has already replaced the win screen with the chest, so this one reaches a
    // layer that is on its way out and must do no harm.
    win->choujiangBtnCall();
    EXPECT_NE(scene()->getChildByTag(BubbleGuoguanLayer::kTag), nullptr);
    EXPECT_EQ(scene()->getChildByTag(BubbleWinLayer::kTag), nullptr);
}

TEST_F(ResultScreensTest, ReviveCountdownGivesUpWhenItWouldShowZero) {
    BubbleFallLayer* layer = fallLayer(BubbleFallLayer::kTypeRevive);
    ASSERT_NE(layer, nullptr);
    eng::RefPtr<BubbleFallLayer> keep(layer);
    EXPECT_EQ(eng::labelText(layer->m_countdown), "15");
    // Slightly over a second, so that rounding in the frame steps cannot leave the first tick just
    // short.
    seconds(1.01f);
    EXPECT_EQ(eng::labelText(layer->m_countdown), "14");
    // At 14.01 seconds the label has gone from 15 down to 01 and no answer has been given yet.
    seconds(13);
    EXPECT_EQ(eng::labelText(layer->m_countdown), "01");
    EXPECT_TRUE(answers.empty());
    seconds(1);
    // The fifteenth tick would show 00. The layer gives up instead, answers once and removes
    // itself.
    EXPECT_EQ(answers, std::vector<int>{BubbleFallLayer::kTagGiveUp});
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(ResultScreensTest, ReviveForDiamondsPaysOnceAndShortfallHoldsTheCountdown) {
    BubbleFallLayer* layer = fallLayer(BubbleFallLayer::kTypeRevive);
    ASSERT_NE(layer, nullptr);
    // Short of diamonds: nothing is taken, the offer opens and the countdown waits.
    layer->fuhuoBtnCall(layer->fuhuoBtn);
    EXPECT_NE(scene()->getChildByTag(31), nullptr) << "the recommended pack";
    seconds(3);
    // Three seconds have passed without a tick, because the open offer holds the countdown.
    EXPECT_EQ(eng::labelText(layer->m_countdown), "15");
    layer->buyOver();
    // A revive costs 20, so 25 pays for one and leaves 5. The second press must neither charge nor
    // answer again.
    ASSERT_TRUE(user()->addGameZuan(25));
    layer->fuhuoBtnCall(layer->fuhuoBtn);
    layer->fuhuoBtnCall(layer->fuhuoBtn);
    EXPECT_EQ(user()->getGameZuan(), 5);
    EXPECT_EQ(user()->getGoodNumByID(2), 1) << "the bomb bubble comes with the revive";
    EXPECT_EQ(answers, std::vector<int>{BubbleFallLayer::kTagRevive});
}

TEST_F(ResultScreensTest, PaidWinFollowsOnlyThisLayersCreditedOrder) {
    user()->setGameLevel(7);
    user()->setGameHp(10);
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 7));
    battle->loseBy(MainGameLayer::LossReason::EndLine);
    auto* layer = dynamic_cast<BubbleFallLayer*>(scene()->getChildByTag(BubbleFallLayer::kTag));
    ASSERT_NE(layer, nullptr);
    auto* nc = eng::NotificationCenter::getInstance();
    // Another screen's success (or a forged one) before this layer bought anything.
    nc->postNotification("BuySuccess", eng::BoxedInt::create(BubbleFallLayer::kProductWin));
    EXPECT_FALSE(battle->isWon());
    layer->jieshuBtnCall(layer->jieshuBtn);
    // The press alone stores an order. Nothing is won until that order is settled.
    ASSERT_TRUE(user()->hasPendingPurchase());
    // Announced while the order is still pending: not this layer's.
    nc->postNotification("BuySuccess", eng::BoxedInt::create(BubbleFallLayer::kProductWin));
    EXPECT_FALSE(battle->isWon());
    // Settling the order credits the win and then lets the layer act on it, which neither of the
    // announcements above could do.
    user()->finishPendingPurchase(1);
    EXPECT_TRUE(battle->isWon());
    EXPECT_EQ(battle->m_starNum, 3);
    EXPECT_EQ(user()->getLevelData(7).first, 3);
    EXPECT_EQ(user()->getGameLevel(), 8);
    // Recorded once, by the purchase: a second record would have found three stars and given nothing.
    EXPECT_EQ(user()->m_winHpReward, 5);
    // 10 + 5: the battle's own win must not add the reward again on top of the one given by the
    // purchase.
    EXPECT_EQ(user()->getGameHp(), 15);
    EXPECT_NE(scene()->getChildByTag(BubbleWinLayer::kTag), nullptr);
}

TEST_F(ResultScreensTest, OpenModeResultsShowTheRunAndTheBest) {
    // The record column tells whether the layer celebrates. In endless mode a beaten best is still
    // shown with its old value, 1000 for a run of 1234, while the counter mode shows the new best
    // of 12 and does not celebrate.
    struct Case {
        int type;
        int run, best;
        std::string shown, bestShown;
        bool record;
    } cases[] = {
        {BubbleFallLayer::kTypeEndless, 1234, 1000, "1234", "1000", true},
        {BubbleFallLayer::kTypeEndless, 800, 2000, "800", "2000", false},
        {BubbleFallLayer::kTypeCounter, 7, 10, "7", "10", false},
        {BubbleFallLayer::kTypeCounter, 12, 10, "12", "12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        director()->reset();
        runScene();
        if (c.type == BubbleFallLayer::kTypeEndless) {
            user()->setMaxDis(static_cast<float>(c.best));
            // The extra 0.6 tells cutting from rounding: 1234.6 must be shown as 1234, not 1235.
            user()->m_runDistance = static_cast<float>(c.run) + 0.6f;
        } else {
            user()->setMaxZoomNum(c.best);
            user()->m_killNum = c.run;
        }
        // The counter is static and lives on from row to row, so only its change while this layer
        // is created counts.
        const int bursts = BubbleFallLayer::s_recordBursts;
        BubbleFallLayer* layer = fallLayer(c.type);
        ASSERT_NE(layer, nullptr);
        std::vector<std::string> line1, line2;
        // The labels are found by their text rather than by tag; children without text are
        // skipped.
        for (eng::Node* n : layer->jiesuanNode1->getChildren())
            if (!eng::labelText(n).empty()) line1.push_back(eng::labelText(n));
        for (eng::Node* n : layer->jiesuanNode2->getChildren())
            if (!eng::labelText(n).empty()) line2.push_back(eng::labelText(n));
        EXPECT_NE(std::find(line1.begin(), line1.end(), c.shown), line1.end());
        EXPECT_NE(std::find(line2.begin(), line2.end(), c.bestShown), line2.end());
        // A celebration uses up one burst, so the counter drops by one for the first row and stays
        // put for the others.
        EXPECT_EQ(BubbleFallLayer::s_recordBursts, c.record ? bursts - 1 : bursts);
        // The profile must hold the new best even though the layer still shows the old one: 1234
        // after the first row, 2000 after the second.
        if (c.type == BubbleFallLayer::kTypeEndless) EXPECT_EQ(static_cast<int>(user()->getMaxDis()), std::max(c.run, c.best));
    }
}

TEST_F(ResultScreensTest, ShareButtonsHandTheirBoastToTheJavaSide) {
    struct Case {
        const char* name;
        int face;  // 0 the win screen, else the defeat layer's type
        int target;
        std::string boast;  // part of the text handed over; empty: no share screen
    } cases[] = {
        {"level passed", 0, ShareLayer::kFriends, "我通过了6关"},
        {"endless run", BubbleFallLayer::kTypeEndless, ShareLayer::kMoments, "狂奔了“1234.000000米”"},
        {"counter-attack", BubbleFallLayer::kTypeCounter, ShareLayer::kFriends, "消灭了“12”只僵尸"},
        {"revive offer", BubbleFallLayer::kTypeRevive, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->reset();
        runScene();
        // The profile already points at the next level after a win, so the boast must name the
        // level before it, 6.
        user()->m_curLevel = 7;  // after winning level 6
        user()->m_runDistance = 1234;
        user()->m_killNum = 12;
        if (c.face == 0) {
            BubbleWinLayer* win = BubbleWinLayer::createBubbleWinLayer(scene());
            ASSERT_NE(win, nullptr);
            frames(1);
            win->shareBtnCall();
            win->shareBtnCall();  // a second press while the share screen is up opens no other
        } else {
            BubbleFallLayer* layer = fallLayer(c.face);
            ASSERT_NE(layer, nullptr);
            layer->shareBtnCall();
        }
        // All share screens are gathered instead of taking the first, so that one opened by the
        // second press would be counted.
        std::vector<ShareLayer*> shares;
        for (eng::Node* n : scene()->getChildren())
            if (auto* s = dynamic_cast<ShareLayer*>(n)) shares.push_back(s);
        // The revive offer has nothing to boast about, and its share call must leave the scene as
        // it was.
        if (c.boast.empty()) {
            EXPECT_TRUE(shares.empty());
            continue;
        }
        ASSERT_EQ(shares.size(), 1u);
        eng::RefPtr<ShareLayer> share(shares[0]);  // looked at after it has gone
        EXPECT_EQ(share->getZOrder(), 1000);
        frames(1);
        // The buttons sit under the screen's first child and carry the share target as their tag,
        // the same number that is later handed to the Java side.
        eng::Node* button = share->getChildren()[0]->getChildByTag(c.target);
        ASSERT_NE(button, nullptr);
        // The scripted bridge is shared by all rows and keeps earlier calls, so the count is
        // compared with its value before the tap.
        const int before = java->count("SendImgToWX");
        tap(button->getWorldPosition());
        ASSERT_EQ(java->count("SendImgToWX"), before + 1);
        const ScriptedJava::Call& sent = *java->last("SendImgToWX");
        // Only a part of the text is compared, so the wording around it may change. The distance
        // is expected with six decimals, as 1234.000000.
        EXPECT_NE(sent.args[0].s.find(c.boast), std::string::npos) << sent.args[0].s;
        EXPECT_EQ(sent.args[1].i, c.target);
        EXPECT_EQ(share->getParent(), nullptr) << "the share screen closes";
    }
}

TEST_F(ResultScreensTest, RankReplyShowsOnlyAnIntegerRank) {
    BubbleFallLayer* layer = fallLayer(BubbleFallLayer::kTypeCounter);
    ASSERT_NE(layer, nullptr);
    eng::Node* rank = layer->jiesuanNode3->getChildByTag(112);
    ASSERT_NE(rank, nullptr);
    auto* nc = eng::NotificationCenter::getInstance();
    // A number in quotes, a negative one, text that is not JSON and a fraction: none of these is a
    // rank. They come before the good reply, since that one makes the label visible.
    for (const char* reply : {"{\"myNum\": \"7\"}", "{\"myNum\": -1}", "not json", "{\"myNum\": 2.5}"}) {
        // The notification carries no data. The layer reads the reply from the profile, so it has
        // to be stored first.
        user()->m_serverReply = reply;
        nc->postNotification("GotRanking");
        EXPECT_FALSE(rank->isVisible()) << reply;
    }
    user()->m_serverReply = "{\"myNum\": 42}";
    nc->postNotification("GotRanking");
    EXPECT_TRUE(rank->isVisible());
    EXPECT_EQ(eng::labelText(rank), "42");
    // Node 111 gives way once the rank in node 112 is known.
    EXPECT_FALSE(layer->jiesuanNode3->getChildByTag(111)->isVisible());
}

TEST_F(ResultScreensTest, DefeatAnimationEndsOnceAndTheThirdDefeatShowsHelp) {
    runScene();
    user()->m_playModel = MainGameLayer::kModeStory;
    // The count of defeats is kept in the profile between animations, so it starts from zero here
    // and reaches three in the last round.
    user()->m_failCount = 0;
    for (int defeat = 1; defeat <= 3; ++defeat) {
        SCOPED_TRACE(defeat);
        int ends = 0;
        FalseAniLayer* ani = FalseAniLayer::create();
        eng::RefPtr<FalseAniLayer> keep(ani);
        ani->setCallBack([&ends] { ++ends; });
        scene()->addChild(ani, 20);
        // Long enough for the whole animation to play to its end, so the call below comes after
        // it.
        seconds(12);
        ani->runEndAction();  // the skip button after the end
        EXPECT_EQ(ani->m_showHelp, defeat == 3);
        // The first two defeats report their end once, despite the extra call. The third waits on
        // the help tip and reports nothing.
        EXPECT_EQ(ends, defeat == 3 ? 0 : 1);
        EXPECT_EQ(ani->getParent() != nullptr, defeat == 3) << "the help tip stays up";
        // Needed for the third round, where the layer is still on the scene.
        ani->removeFromParent();
    }
}

TEST_F(ResultScreensTest, ChestPrizeTablesAtTheirEdges) {
    // Rows hold the roll, the goods id and the amount. They sit on both sides of a border in the
    // tables: a roll of 26 still gives 100 of goods 51, and 27 already gives 3 of goods 18. The
    // second array checks the separate table for the chests not chosen, where the same roll can
    // give something else.
    struct {
        int roll, goods, count;
    } prizes[] = {{0, 2, 1}, {1, 6, 1}, {26, 51, 100}, {27, 18, 3}, {84, 18, 1}, {85, 51, 20}, {99, 51, 20}},
      shown[] = {{0, 6, 1}, {1, 5, 1}, {27, 18, 6}, {57, 51, 50}, {58, 18, 4}, {83, 18, 2}, {84, 51, 40}};
    for (const auto& p : prizes) {
        EXPECT_EQ(BubbleGuoguanLayer::prizeForRoll(p.roll).id, p.goods) << p.roll;
        EXPECT_EQ(BubbleGuoguanLayer::prizeForRoll(p.roll).num, p.count) << p.roll;
    }
    for (const auto& p : shown) {
        EXPECT_EQ(BubbleGuoguanLayer::otherPrizeForRoll(p.roll).id, p.goods) << p.roll;
        EXPECT_EQ(BubbleGuoguanLayer::otherPrizeForRoll(p.roll).num, p.count) << p.roll;
    }
}

// Adds a chest screen brought to the point where its two buttons can be pressed. The helper
// returns a value, so it checks with EXPECT; an ASSERT would need a void function.
class ChestTest : public ResultScreensTest {
protected:
    // A chest screen whose chests have all opened; the player chose the chest of tag 10.
    BubbleGuoguanLayer* openedChest() {
        runScene();
        BubbleGuoguanLayer* chest = BubbleGuoguanLayer::createBubbleGuoguanLayer();
        scene()->addChild(chest, 11, BubbleGuoguanLayer::kTag);
        // The screen gets a frame on the scene before the first touch is sent.
        frames(1);
        // Replaces the drawn prize with 100 coins, which gives the tests a known sum. It has to
        // happen before the chest is picked and opened.
        chest->m_prize = {51, 100};
        // A touch exactly 40 points from the chest's centre picks it.
        const eng::Node* box = chest->xiangziNode->getChildByTag(10);
        // The offset is added in the chests' parent space and only then converted, because tap
        // takes world coordinates.
        tap(chest->xiangziNode->convertToWorldSpace(box->getPosition() + eng::Vec2{40, 0}));
        EXPECT_EQ(chest->m_chosenTag, 10);
        tap(chest->xiangziNode->convertToWorldSpace(chest->xiangziNode->getChildByTag(20)->getPosition()));
        EXPECT_EQ(chest->m_chosenTag, 10) << "once chosen, further touches do nothing";
        // Time for the chosen chest and then the other two to open, after which the continue
        // button appears.
        seconds(5);
        EXPECT_TRUE(chest->jixuBtn->isVisible());
        EXPECT_EQ(chest->m_otherPrizes.size(), 2u);
        return chest;
    }
    // Goods 51 are coins; other goods add nothing to the sum. For {51, 100}, {18, 6} and {51, 50}
    // the result is 150.
    int coinsShownBy(const std::vector<myGoodData>& prizes) {
        int n = 0;
        for (const myGoodData& p : prizes) n += p.id == 51 ? p.num : 0;
        return n;
    }
};

TEST_F(ChestTest, ContinueCreditsTheDrawnPrizeOnce) {
    BubbleGuoguanLayer* chest = openedChest();
    // Holds the chest through the second press, which comes when the first may already have closed
    // it.
    eng::RefPtr<BubbleGuoguanLayer> keep(chest);
    const float coins = user()->getGameMoney();
    chest->jixuBtnCall();
    chest->jixuBtnCall();
    // Exactly the prize set in openedChest; a second credit would make it 200.
    EXPECT_FLOAT_EQ(user()->getGameMoney(), coins + 100);
    EXPECT_NE(scene()->getChildByTag(32), nullptr) << "the reward dialog shows it";
}

TEST_F(ChestTest, GetMorePaysFiveOnceForAllThree) {
    BubbleGuoguanLayer* chest = openedChest();
    eng::RefPtr<BubbleGuoguanLayer> keep(chest);
    // Without 5 diamonds: nothing is spent, the diamond purchase opens.
    chest->getMoreBtnCall();
    EXPECT_NE(scene()->getChildByTag(8), nullptr);
    // The chest steps aside while the purchase dialog is open but stays on the scene, so its
    // prizes are still there to be bought.
    EXPECT_FALSE(chest->isVisible());
    scene()->removeChildByTag(8);
    ASSERT_TRUE(user()->addGameZuan(7));
    const float coins = user()->getGameMoney();
    // The other two prizes are drawn at random, so the expected sum is worked out from a copy
    // taken before the press.
    std::vector<myGoodData> all = chest->m_otherPrizes;
    all.push_back(chest->m_prize);
    chest->getMoreBtnCall();
    chest->getMoreBtnCall();
    // Continue normally credits the drawn prize. After all three have been bought it must not give
    // that prize again.
    chest->jixuBtnCall();
    // 7 - 5 = 2, so the three chests are paid for once, together.
    EXPECT_EQ(user()->getGameZuan(), 2);
    EXPECT_FLOAT_EQ(user()->getGameMoney(), coins + coinsShownBy(all));
}

}  // namespace
