// The item bar bought from inside a battle: exactly 20 diamonds pay for it once, fewer lead to the
// pack offer and then the 60-diamond pack, and the bar stays locked until it is paid.
#include <gtest/gtest.h>

#include "support/BattleFixture.h"
#include "engine/platform/JavaBridge.h"
#include "profile/UserInfo.h"
#include "shop/ItemBarOffer.h"
#include "shop/NewBuyLayer.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {

// Opens the bar offer over a running battle and follows its three ways out: paid, short of
// diamonds, and closed. The battle's tanchuJiesuoDao puts the offer on the battle itself, which is
// paused meanwhile; each way must end with the pause count back at 0, or the battle would stay
// paused. The paid and closed ways finish with a short leaving move, so those tests wait half a
// second before looking.
class ItemBarOfferTest : public BattleFixture {
protected:
    UserInfo& user() { return *UserInfo::shardUserInfo(); }
    ItemBarOffer* open() {
        battle->tanchuJiesuoDao();
        frames(1);
        return dynamic_cast<ItemBarOffer*>(battle->getChildByTag(ItemBarOffer::kTag));
    }
};

TEST_F(ItemBarOfferTest, TwentyDiamondsBuyTheBarOnce) {
    startBattle({"RRBBYYGGPP"});
    user().addGameZuan(20);
    ItemBarOffer* offer = open();
    ASSERT_NE(offer, nullptr);
    EXPECT_GT(battle->pauseCount(), 0);
    offer->buyBtnCallback();
    offer->buyBtnCallback();  // during the leaving move
    seconds(0.5f);
    EXPECT_EQ(user().getGameZuan(), 0);
    EXPECT_TRUE(user().getBuyDaoJuLan());
    EXPECT_EQ(battle->getChildByTag(ItemBarOffer::kTag), nullptr);
    EXPECT_NE(battle->getChildByTag(1000056), nullptr);  // "购买成功！"
    EXPECT_EQ(battle->pauseCount(), 0);
}

TEST_F(ItemBarOfferTest, ShortOfDiamondsGoesToThePackOffers) {
    startBattle({"RRBBYYGGPP"});
    user().addGameZuan(19);
    ItemBarOffer* offer = open();
    ASSERT_NE(offer, nullptr);
    offer->buyBtnCallback();
    frames(1);
    EXPECT_EQ(user().getGameZuan(), 19);
    EXPECT_FALSE(user().getBuyDaoJuLan());
    EXPECT_EQ(battle->getChildByTag(ItemBarOffer::kTag), nullptr);
    // The pack offer hangs on the running scene, not on the battle, and its closing puts the
    // 60-diamond dialog on the battle's parent.
    eng::Scene* scene = director()->getRunningScene();
    auto* pack = dynamic_cast<TuiJianLibaoLayer*>(scene->getChildByTag(TuiJianLibaoLayer::kTag));
    ASSERT_NE(pack, nullptr);
    pack->onCloseBtnCallback();
    auto* dialog = dynamic_cast<NewBuyLayer*>(battle->getParent()->getChildByTag(NewBuyLayer::kTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBuyCode(), 57);
    dialog->closeCallBack();
    // Checked only now, after the last dialog in the chain is closed.
    EXPECT_EQ(battle->pauseCount(), 0);
}

TEST_F(ItemBarOfferTest, ClosingResumesTheBattle) {
    startBattle({"RRBBYYGGPP"});
    ItemBarOffer* offer = open();
    ASSERT_NE(offer, nullptr);
    offer->closeBtnCallback();
    seconds(0.5f);
    EXPECT_EQ(battle->pauseCount(), 0);
    EXPECT_FALSE(battle->m_itemBarOpen);
    EXPECT_FALSE(user().getBuyDaoJuLan());
}

}  // namespace
