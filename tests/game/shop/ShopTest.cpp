// The shop, the first-purchase reward, the newbie gift and the item help: what each tab shows, coin
// and diamond purchases, real-money packs credited once, and the rewards that can be claimed once.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "shop/BubbleDaojuHelpLayer.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/GoodData.h"
#include "shop/TuiJianLibaoLayer.h"
#include "shop/XinShouChongLayer.h"

namespace {

// Taps the shop, reward, gift and help layers through their own callbacks and checks the profile
// behind them. Coin and diamond purchases are checked right after the call. A real-money pack
// first raises java->charges, and its credit is checked after approve() and a frame. Several tests
// repeat a tap or reopen a screen, because a reward must not be credited twice. openShop()
// prepares the shop for tests that need a given tab, and ids() lists the goods it shows.
class ShopTest : public ShopFixture {
protected:
    // Sets where the player came from and which tab to show before the layer joins the scene, then
    // runs half a second. Returns null after a failed creation, which is already reported as a
    // test failure.
    BubbleNewShopLayer* openShop(int tab, int enter = 6) {
        BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
        EXPECT_NE(shop, nullptr);
        if (!shop) return nullptr;
        shop->setEnterLayer(enter);
        shop->setEnterMenu(tab);
        scene->addChild(shop, 0, BubbleNewShopLayer::kTag);
        seconds(0.5f);  // the opening pop
        // The recommended pack may have opened over the shop by now. It is taken away so that a
        // test starts with the shop alone.
        if (eng::Node* offer = scene->getChildByTag(TuiJianLibaoLayer::kTag)) offer->removeFromParent();
        return shop;
    }
    // Keeps the order of tiles(), so a comparison checks the order of the goods as well as which
    // ones are there.
    static std::vector<int> ids(BubbleNewShopLayer* shop) {
        std::vector<int> out;
        for (GoodData* t : shop->tiles()) out.push_back(t->m_id);
        return out;
    }
};

TEST_F(ShopTest, TabsShowTheirGoods) {
    BubbleNewShopLayer* shop = openShop(2);
    // The ids are not continuous: 7 and 15 are absent from this tab.
    EXPECT_EQ(ids(shop), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18}));
    for (GoodData* t : shop->tiles()) {
        EXPECT_EQ(t->m_hasDiscount, t->m_id == 1 || t->m_id == 2 || t->m_id == 3 || t->m_id == 11) << t->m_id;
        EXPECT_FALSE(t->m_inBag);
    }
    shop->menuCall(3);
    ASSERT_EQ(shop->tiles().size(), 10u);
    // The diamond chest (pack 10) sits in the seventh slot, right after the coin packs.
    GoodData* chest = shop->tiles()[9];
    GoodData* firstDiamonds = shop->tiles()[5];
    EXPECT_EQ(chest->m_id, 10);
    // y grows upwards, so the smaller y puts the chest in a row below tile 5, and the equal x puts
    // it in the column of tile 0. Its place in tiles() is last, so the index does not tell where a
    // tile is drawn.
    EXPECT_LT(chest->getPositionY(), firstDiamonds->getPositionY());
    EXPECT_EQ(chest->getPositionX(), shop->tiles()[0]->getPositionX());
    shop->menuCall(1);
    EXPECT_EQ(shop->banners().size(), 4u);
}

TEST_F(ShopTest, ThreeBombsForCoinsOrTheCoinTab) {
    BubbleNewShopLayer* shop = openShop(2);
    // One coin short of the 3000 that three of item 2 cost. The refusal must leave both coins and
    // stock alone and turn the shop to tab 3.
    user().setGameMoney(2999);
    shop->buyGood(2, 3, 1);
    EXPECT_EQ(shop->currentTab(), 3);
    EXPECT_EQ(user().getGameMoney(), 2999.f);
    EXPECT_EQ(user().getGoodNumByID(2), 0);
    // The refused purchase left the shop on tab 3, so the item tab is chosen again before the
    // second try.
    shop->menuCall(2);
    user().setGameMoney(3000);
    shop->buyGood(2, 3, 1);
    EXPECT_EQ(user().getGoodNumByID(2), 3);
    EXPECT_EQ(user().getGameMoney(), 0.f);
}

TEST_F(ShopTest, StaminaBottleIsDrunkOnTheMapWhenLow) {
    scene->addChild(eng::Node::create(), 0, 6);  // the level map
    BubbleNewShopLayer* shop = openShop(2);
    user().addGameZuan(100);
    // 5 is the highest stamina tested that still drinks at once: stamina goes to 10 and nothing is
    // stocked. At 6, below, stamina stays as it is and all three bottles go to the bag.
    user().setGameHp(5);
    shop->buyGood(16, 3, 13);
    EXPECT_EQ(user().getGameHp(), 10);
    EXPECT_EQ(user().getGoodNumByID(16), 0);
    user().setGameHp(6);
    shop->buyGood(16, 3, 13);
    EXPECT_EQ(user().getGameHp(), 6);
    EXPECT_EQ(user().getGoodNumByID(16), 3);
}

TEST_F(ShopTest, PackChargedOnceAndFirstPurchaseRewardClaimedOnce) {
    BubbleNewShopLayer* shop = openShop(3);
    shop->beginBuyGold(7);
    shop->beginBuyGold(7);  // a second tap while the charge runs sends nothing
    EXPECT_EQ(java->charges, 1);
    // A server-time reply while the shop is open starts no charge.
    eng::NotificationCenter::getInstance()->postNotification("GotTimes");
    EXPECT_EQ(java->charges, 1);
    approve();
    frames(1);
    EXPECT_EQ(user().getGameZuan(), 66);
    auto* reward = dynamic_cast<XinShouChongLayer*>(scene->getChildByTag(XinShouChongLayer::kTag));
    ASSERT_NE(reward, nullptr);
    // The reward screen was added during the previous frame, so it gets one of its own before its
    // state is read.
    frames(1);
    EXPECT_TRUE(reward->showsClaim());
    // The extra reference keeps the layer alive if the first claim takes it off the scene. Without
    // it the second call could reach a destroyed object. The release below must match it.
    reward->retain();  // a double tap reaches the screen while it leaves
    reward->lingquBtnCall();
    reward->lingquBtnCall();
    reward->release();
    EXPECT_EQ(user().getGameMoney(), 1000.f);
    // 66 from the pack plus 10 from the reward. A second credit would give 86 diamonds and 2000
    // coins.
    EXPECT_EQ(user().getGameZuan(), 76);
    // Opened again (from the map's button), it credits nothing more.
    XinShouChongLayer* again = XinShouChongLayer::createShouChongLayer();
    // This is a new object, so its refusal has to come from the stored claim and not from a flag
    // in the first layer.
    scene->addChild(again, 1, XinShouChongLayer::kTag);
    frames(1);
    again->lingquBtnCall();
    EXPECT_EQ(user().getGameMoney(), 1000.f);
}

TEST_F(ShopTest, SalePacksLeaveTheirTabOnceBought) {
    // Must be paired with the stop at the end. A failing ASSERT in between would return early and
    // skip it; the checks here are EXPECTs, which carry on.
    eng::MessageBoxRecorder::start();
    BubbleNewShopLayer* shop = openShop(1);
    shop->beginBuyLibao(502);
    approve();
    frames(1);
    EXPECT_EQ(user().getGameZuan(), 120);
    std::vector<int> tags;
    // Banners carry their product code as tag, so the list read after the credit shows which packs
    // are still on sale.
    for (eng::Node* b : shop->banners()) tags.push_back(b->getTag());
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 502), 0);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 504), 1);
    shop->beginBuyLibao(502);  // already bought: a message, and later taps still work
    EXPECT_EQ(java->charges, 1);
    // The charge count going from 1 to 2 shows that the refused tap on 502 left no purchase
    // pending that would block this one.
    shop->beginBuyLibao(504);
    EXPECT_EQ(java->charges, 2);
    approve();
    shop->beginBuyLibao(504);  // repeatable
    EXPECT_EQ(java->charges, 3);
    eng::MessageBoxRecorder::stop();
}

TEST_F(ShopTest, FirstVisitOffersTheRecommendedPack) {
    // Built by hand because openShop() would remove the very offer this test looks for.
    BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
    shop->setEnterLayer(6);
    scene->addChild(shop, 0, BubbleNewShopLayer::kTag);
    seconds(0.5f);
    auto* offer = dynamic_cast<TuiJianLibaoLayer*>(scene->getChildByTag(TuiJianLibaoLayer::kTag));
    ASSERT_NE(offer, nullptr);
    // Bought from the offer while the shop is open: credited once.
    offer->onlibaoBtnCallback();
    // Read before the answer arrives, because the offer is gone from the scene once the pack is
    // credited.
    const int product = offer->getProductCode();
    approve();
    frames(1);
    EXPECT_EQ(scene->getChildByTag(TuiJianLibaoLayer::kTag), nullptr);
    // The offered pack can differ, so the expected diamonds follow its code. The exact match also
    // catches a double credit: product 12 counted twice would give 240 instead of 120.
    const int zuan = product == 11 ? 20 : product == 12 ? 120 : product == 13 ? 200 : 50;
    EXPECT_EQ(user().getGameZuan(), zuan);
}

TEST_F(ShopTest, AnOfferBoughtOutsideTheShopLeadsToTheFirstPurchaseReward) {
    auto* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(4);
    scene->addChild(offer, 1, TuiJianLibaoLayer::kTag);
    frames(1);
    offer->onlibaoBtnCallback();
    approve();
    frames(1);
    EXPECT_EQ(user().getGameZuan(), 50);
    EXPECT_EQ(scene->getChildByTag(TuiJianLibaoLayer::kTag), nullptr);
    auto* reward = dynamic_cast<XinShouChongLayer*>(scene->getChildByTag(XinShouChongLayer::kTag));
    ASSERT_NE(reward, nullptr);
    // The player who has not claimed yet is sent to the gift packs from the map.
    scene->addChild(eng::Node::create(), 0, 6);
    // The reward is still unclaimed here, so confirming opens the shop on tab 1, the one with the
    // pack banners.
    reward->queRenCallback();
    auto* shop = dynamic_cast<BubbleNewShopLayer*>(scene->getChildByTag(BubbleNewShopLayer::kTag));
    ASSERT_NE(shop, nullptr);
    frames(1);
    EXPECT_EQ(shop->currentTab(), 1);
}

TEST_F(ShopTest, NewbieGiftCreditsOnce) {
    XinshouLibao* gift = XinshouLibao::create();
    int calls = 0;
    gift->setCallBack([&] { ++calls; });
    scene->addChild(gift, 0, XinshouLibao::kTag);
    frames(1);
    gift->retain();
    // Confirming and claiming are each tapped twice, in the order a player reaches them. The extra
    // reference keeps the gift alive throughout.
    gift->queRenCallBack();
    gift->queRenCallBack();
    gift->lingquOKCallBack();
    gift->lingquOKCallBack();
    gift->release();
    frames(1);
    EXPECT_EQ(user().getGameZuan(), 20);
    EXPECT_EQ(user().getGameMoney(), 1000.f);
    // Three of each item is one credit; a repeated claim would show as six.
    for (int id : {1, 2, 3, 5}) EXPECT_EQ(user().getGoodNumByID(id), 3);
    EXPECT_EQ(user().getGoodNumByID(19), 3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ShopTest, ItemHelpRowsAndClosing) {
    BubbleNewShopLayer* shop = openShop(2);
    shop->helpBtnCall();
    EXPECT_FALSE(shop->isVisible());
    BubbleDaojuHelpLayer* help = nullptr;
    // The help layer is found by its type among the scene's children.
    for (eng::Node* n : scene->getChildren())
        if (auto* h = dynamic_cast<BubbleDaojuHelpLayer*>(n)) help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->numberOfCellsInTableView(help->table()), 7u);
    // Loads the texts of one row into the layer's members, replacing those of the row before, so
    // m_iconName is read after each call.
    help->getAllDaojuHelp(0);
    EXPECT_EQ(help->m_iconName, "power_+1.png");
    help->getAllDaojuHelp(6);
    EXPECT_EQ(help->m_iconName, "no_magnetic.png");
    // The lowest row is row 0.
    EXPECT_LT(help->table()->offsetFromIndex(0).y, help->table()->offsetFromIndex(6).y);
    help->retain();
    // The second call stands for a double tap on a layer that may already be leaving.
    help->backBtnCall();
    help->backBtnCall();
    help->release();
    frames(1);
    EXPECT_TRUE(shop->isVisible());
    shop->helpBtnCall();  // works again
    EXPECT_FALSE(shop->isVisible());
}

}  // namespace
