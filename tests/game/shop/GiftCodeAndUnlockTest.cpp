// Gift codes (only known goods with positive counts, credited once when the reward screen shows)
// and the mode-unlock dialog (the price exactly, the unlock stored with the debit).
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/HttpTransport.h"
#include "engine/services/NotificationCenter.h"
#include "engine/label/BitmapLabel.h"
#include "shop/BubbleLipinmaLayer.h"
#include "shop/CmodelJieSuoLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {

// Takes gift replies and mode-unlock taps through to the profile they change. A reply's text is
// parsed into rewards; the reward screen receives them through getLiPinMaInfo and credits them on
// entering the scene, so they have to be handed over before addChild. In the full redeem flow the
// reply comes from the mock transport and the reward screen takes the place of the code screen.
// The unlock dialog either pays, stores the unlock and runs its callback, or leads through an
// offer to a pack dialog with the balance untouched.
class GiftCodeTest : public ShopFixture {
protected:
    BubbleLiPinMaOK* showRewards(const std::vector<LiPinData>& rewards) {
        BubbleLiPinMaOK* ok = BubbleLiPinMaOK::createBubbleLiPinMaOK();
        EXPECT_NE(ok, nullptr);
        ok->getLiPinMaInfo(rewards);
        scene->addChild(ok, 0, BubbleLiPinMaOK::kTag);
        frames(1);
        return ok;
    }
};

TEST_F(GiftCodeTest, RewardsAreShownSideBySideAndCreditedOnShow) {
    BubbleLiPinMaOK* ok = showRewards(parseGiftReply(R"({"code":1,"props":[{"propId":51,"num":500},{"propId":2,"num":3}]})"));
    EXPECT_EQ(user().getGameMoney(), 500.f);  // before OK is pressed
    EXPECT_EQ(user().getGoodNumByID(2), 3);
    auto* first = dynamic_cast<eng::BitmapLabel*>(ok->lipinNode()->getChildByTag(0));
    auto* second = dynamic_cast<eng::BitmapLabel*>(ok->lipinNode()->getChildByTag(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getString(), "金币:x500");
    EXPECT_EQ(second->getString(), "炸弹泡泡：x3");
    EXPECT_EQ(second->getPosition(), (eng::Vec2{200, 0}));
    ok->addLiPinAni();  // shown again: nothing more
    EXPECT_EQ(user().getGameMoney(), 500.f);
}

TEST_F(GiftCodeTest, OnlyKnownGoodsWithPositiveCountsAreCredited) {
    struct Case {
        const char* reply;
        int coins, bombs, diamonds;
    };
    // Id 99 is unknown, and counts of -3 and 0 credit nothing. In the third reply the text id and
    // the missing count are dropped, yet the good entry beside them still gives its 7 diamonds. A
    // text that is not JSON gives no rewards.
    const Case cases[] = {
        {R"({"props":[]})", 0, 0, 0},
        {R"({"props":[{"propId":99,"num":5},{"propId":2,"num":-3},{"propId":52,"num":0}]})", 0, 0, 0},
        {R"({"props":[{"propId":"2","num":3},{"propId":2},{"propId":52,"num":7}]})", 0, 0, 7},
        {R"(not json)", 0, 0, 0},
    };
    for (const Case& c : cases) {
        user().setGameMoney(0);
        user().addGameZuan(-user().getGameZuan());
        user().addGoodData(2, -user().getGoodNumByID(2));
        scene->removeAllChildren();
        showRewards(parseGiftReply(c.reply));
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(user().getGameMoney(), static_cast<float>(c.coins));
        EXPECT_EQ(user().getGoodNumByID(2), c.bombs);
        EXPECT_EQ(user().getGameZuan(), c.diamonds);
    }
    // An id without a known name gets the count alone.
    EXPECT_EQ(giftLabel({99, 4}), "x4");
}

TEST_F(GiftCodeTest, RedeemSendsTheCodeAndTheReplyOpensTheRewards) {
    eng::MessageBoxRecorder::start();
    user().setUserId(42);
    BubbleLipinmaLayer* screen = BubbleLipinmaLayer::createBubbleLipinmaLayer();
    ASSERT_NE(screen, nullptr);
    screen->setEnterLayer(6);
    scene->addChild(screen, 0, BubbleLipinmaLayer::kTag);
    frames(1);
    // Drops anything sent before this point, so that the empty press is judged on its own
    // requests.
    http->clearSent();
    screen->duihuanBtnCall();  // empty: a prompt, nothing sent
    ASSERT_EQ(eng::MessageBoxRecorder::records().size(), 1u);
    EXPECT_EQ(eng::MessageBoxRecorder::records()[0].text, "请输入您获得的兑换码");
    EXPECT_TRUE(http->sent().empty());
    // The answer has to be in place before the press sends the request; the frames that follow let
    // it arrive.
    http->replyToTag("getLiPinMa", eng::MockHttpTransport::Reply::ok(
                                       R"({"statusCode":1,"props":[{"propId":52,"num":30},{"propId":16,"num":2}]})"));
    screen->codeField()->setString("ABCD-1234");
    screen->duihuanBtnCall();
    frames(3);
    EXPECT_FALSE(http->sent().empty());
    EXPECT_NE(scene->getChildByTag(BubbleLiPinMaOK::kTag), nullptr);
    EXPECT_EQ(scene->getChildByTag(BubbleLipinmaLayer::kTag), nullptr);
    EXPECT_EQ(user().getGameZuan(), 30);
    EXPECT_EQ(user().getGoodNumByID(16), 2);
    // A second success notice (a late duplicate) reaches no code screen and credits nothing.
    eng::NotificationCenter::getInstance()->postNotification("GetLiPinMaOK");
    frames(1);
    EXPECT_EQ(user().getGameZuan(), 30);
    eng::MessageBoxRecorder::stop();
}

class ModeUnlockTest : public ShopFixture {};

TEST_F(ModeUnlockTest, PricesExactlyAndTheOfferWhenShort) {
    struct Case {
        int kind, diamonds;
        bool unlocks;
    };
    // Kind 0 costs 30 and kind 1 costs 60; each is tried at the exact price and one diamond below
    // it.
    const Case cases[] = {{0, 30, true}, {0, 29, false}, {1, 59, false}, {1, 60, true}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        UserInfo::resetShared();
        // The cases share one store, so an unlock saved by an earlier one is cleared by hand.
        user().setNoEndJiesuo(false);
        user().setCountJiesuo(false);
        user().addGameZuan(c.diamonds - user().getGameZuan());
        CmodelJieSuoLayer* dialog = CmodelJieSuoLayer::createLayer(c.kind);
        ASSERT_NE(dialog, nullptr);
        int called = 0;
        dialog->setCallbackFunc([&] { ++called; });
        scene->addChild(dialog, 50);
        frames(1);
        dialog->retain();  // a second tap may arrive while the first removes the dialog
        dialog->onBtnCallback();
        dialog->onBtnCallback();
        dialog->release();
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " with " << c.diamonds);
        // After a paid tap the balance is 0, and the second tap must neither call back again nor
        // open the offer for want of diamonds.
        EXPECT_EQ(called, c.unlocks ? 1 : 0);
        EXPECT_EQ(user().getGameZuan(), c.unlocks ? 0 : c.diamonds);
        EXPECT_EQ(c.kind == 1 ? user().getCountJiesuo() : user().getNoEndJiesuo(), c.unlocks);
        auto* offer = dynamic_cast<TuiJianLibaoLayer*>(scene->getChildByTag(TuiJianLibaoLayer::kTag));
        EXPECT_EQ(offer != nullptr, !c.unlocks);
        if (!offer) continue;
        // Closing the offer is what opens the pack dialog, so the lookup has to come after it.
        offer->onCloseBtnCallback();
        auto* pack = dynamic_cast<NewBuyLayer*>(scene->getChildByTag(NewBuyLayer::kTag));
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->getBuyCode(), 57);
    }
}

TEST_F(ModeUnlockTest, ShowsTheStarsHeld) {
    user().addAllStars(29);
    CmodelJieSuoLayer* dialog = CmodelJieSuoLayer::createLayer(0);
    scene->addChild(dialog, 50);
    frames(1);
    bool found = false;
    // std::function lets the lambda call itself, as an auto lambda could not name itself in its
    // own body; the walk finds the label at any depth.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (auto* l = dynamic_cast<eng::BitmapLabel*>(n); l && l->getString() == "29") found = true;
        for (eng::Node* c : n->getChildren()) walk(c);
    };
    walk(dialog);
    EXPECT_TRUE(found);
}

}  // namespace
