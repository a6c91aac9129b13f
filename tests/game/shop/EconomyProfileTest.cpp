// Payments, credits and upgrade records through the profile: exact balances, refusals that write
// nothing, raise-only records, and the products' contents credited once.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/services/NotificationCenter.h"
#include "shop/EconomyLinks.h"
#include "shop/GoodData.h"
#include "shop/ProductCredit.h"
#include "shop/Spending.h"

namespace {

// Calls the profile, the lot purchases, the product credits and the charge flow directly, with no
// screen involved, and compares balances, bag counts and records with exact numbers. Money leaves
// through payAndApply or buyGoodsLot and comes in through the credit calls or the answer to a
// charge. They all work on the one shared profile, so inside a test each step starts from the
// balances the step before left, and the order of the calls is part of the expected numbers.
class EconomyProfileTest : public ShopFixture {};

TEST_F(EconomyProfileTest, PaymentNeedsTheWholePriceAndWritesNothingWhenShort) {
    struct Case {
        UserInfo::Currency currency;
        int balance;
        double price;
        bool paid;
        int left;
    };
    // A balance equal to the price pays and leaves 0; one less is refused and stays whole. The
    // negative price must be refused as well, or 100 - (-5) would hand out 105.
    const Case cases[] = {
        {UserInfo::Currency::Coins, 3000, 3000, true, 0},
        {UserInfo::Currency::Coins, 2999, 3000, false, 2999},
        {UserInfo::Currency::Diamonds, 30, 30, true, 0},
        {UserInfo::Currency::Diamonds, 29, 30, false, 29},
        {UserInfo::Currency::Coins, 100, -5, false, 100},
    };
    for (const Case& c : cases) {
        user().setGameMoney(0);
        // Diamonds are changed by a signed amount, so adding minus the current balance brings them
        // to 0.
        user().addGameZuan(-user().getGameZuan());
        const bool coins = c.currency == UserInfo::Currency::Coins;
        if (coins) user().setGameMoney(static_cast<float>(c.balance));
        else user().addGameZuan(c.balance);
        bool applied = false;
        // The lambda is the effect that the payment buys; the flag shows that it ran on a paid
        // call and not on a refused one.
        EXPECT_EQ(user().payAndApply(c.currency, c.price, [&] { applied = true; }), c.paid) << c.balance << " " << c.price;
        EXPECT_EQ(applied, c.paid);
        EXPECT_EQ(coins ? static_cast<int>(user().getGameMoney()) : user().getGameZuan(), c.left);
    }
}

TEST_F(EconomyProfileTest, GoodsLotsAddTheirQuantityForTheirPrice) {
    user().setGameMoney(9000);
    user().addGameZuan(18);
    EXPECT_EQ(buyGoodsLot(2), BuyResult::Bought);  // 3 bombs for 3000 coins
    EXPECT_EQ(buyGoodsLot(4), BuyResult::Bought);  // 5 colour change for 1500
    EXPECT_EQ(buyGoodsLot(16), BuyResult::Bought); // 3 bottles for 18 diamonds
    EXPECT_EQ(user().getGoodNumByID(2), 3);
    EXPECT_EQ(user().getGoodNumByID(4), 5);
    EXPECT_EQ(user().getGoodNumByID(16), 3);
    EXPECT_EQ(user().getGameMoney(), 4500.f);
    EXPECT_EQ(user().getGameZuan(), 0);
    EXPECT_EQ(buyGoodsLot(3), BuyResult::Bought);  // exactly 4500 left
    EXPECT_EQ(buyGoodsLot(3), BuyResult::Short);
    EXPECT_EQ(user().getGoodNumByID(3), 3);
    EXPECT_EQ(buyGoodsLot(0), BuyResult::Unknown);
    // 19 is a real good that creditGoods accepts, but no lot sells it.
    EXPECT_EQ(buyGoodsLot(19), BuyResult::Unknown);
}

TEST_F(EconomyProfileTest, BottleBoughtToDrinkGivesStaminaNotBagCount) {
    user().addGameZuan(100);
    user().setGameHp(5);
    EXPECT_EQ(buyGoodsLot(16, true), BuyResult::Bought);
    EXPECT_EQ(user().getGameHp(), 10);
    EXPECT_EQ(user().getGoodNumByID(16), 0);
}

TEST_F(EconomyProfileTest, CreditsRefuseUnknownGoodsAndNonPositiveCounts) {
    EXPECT_FALSE(user().creditGoods(0, 3));
    EXPECT_FALSE(user().creditGoods(20, 3));
    EXPECT_FALSE(user().creditGoods(51, 3));
    EXPECT_FALSE(user().creditGoods(2, 0));
    EXPECT_FALSE(user().creditGoods(2, -5));
    EXPECT_FALSE(user().creditMoney(-100));
    // LL makes the product a 64-bit 8,000,000,000, far above what a 32-bit balance can hold.
    EXPECT_FALSE(user().creditZuan(2'000'000'000LL * 4));
    EXPECT_TRUE(user().creditGoods(19, 2));
    EXPECT_EQ(user().getGoodNumByID(19), 2);
}

TEST_F(EconomyProfileTest, RecordsAreClampedAndNeverLowered) {
    // The first field stops at 3, the second at 9, and a negative value becomes 0: 7, 12, -3 turn
    // into 3, 9, 0.
    user().setPaoInfo("7,12,-3,0,0,0,0,0,0,0,0,0");
    std::vector<int> pao = user().getUpgradeRecord(UserInfo::Record::Pao);
    EXPECT_EQ(pao[0], 3);
    EXPECT_EQ(pao[1], 9);
    EXPECT_EQ(pao[2], 0);
    user().raiseUpgradeField(UserInfo::Record::Mao, 3, 4);
    user().raiseUpgradeField(UserInfo::Record::Mao, 3, 2);  // a stale copy cannot lower it
    user().raiseUpgradeField(UserInfo::Record::Mao, 0, 7);  // the cat flag is 0 or 1
    EXPECT_EQ(user().getMaoInfo(), "1,0,0,4,0,0,0,0,0");
    user().raiseUpgradeField(UserInfo::Record::Car2, 0, 3);  // a car string keeps its own number
    EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Car2)[0], 2);
}

TEST_F(EconomyProfileTest, SalePacksCreditTheirContentsAndUnlocksOnce) {
    user().setPaoInfo("3,4,0,0,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(creditProduct(12));
    EXPECT_EQ(user().getGameZuan(), 120);
    EXPECT_EQ(user().getGameMoney(), 12000.f);
    EXPECT_EQ(user().getGoodNumByID(19), 3);
    EXPECT_EQ(user().getGoodNumByID(17), 1);
    EXPECT_EQ(user().getPaoInfo(), "3,4,0,0,0,0,0,0,0,0,0,0");  // grade 3 stays 3
    EXPECT_EQ(user().getlockLibaoVecInfo(), (std::vector<int>{0, 1, 0}));

    // Writing the whole string can lower a grade, unlike raiseUpgradeField, so the pack can be
    // tried again from grade 1.
    user().setPaoInfo("1,4,0,0,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(creditProduct(12));
    EXPECT_EQ(user().getPaoInfo(), "2,4,0,0,0,0,0,0,0,0,0,0");  // grade 1 becomes 2, levels stay

    ASSERT_TRUE(creditProduct(11));
    EXPECT_EQ(user().getMaoInfo()[0], '1');
    ASSERT_TRUE(creditProduct(13));
    EXPECT_EQ(user().getFalaliLock(), 1);
    // One flag per sale pack, in the order 11, 12, 13.
    EXPECT_EQ(user().getlockLibaoVecInfo(), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(creditProduct(14));
    EXPECT_FALSE(creditProduct(0));
}

TEST_F(EconomyProfileTest, ProductSixteenIsThePackOfTheGiftTable) {
    ASSERT_TRUE(creditProduct(16));
    EXPECT_EQ(user().getGameZuan(), 50);
    EXPECT_EQ(user().getGameMoney(), 8000.f);
    // Only the first entry has to name std::pair: it fixes the element type for the plain braces
    // after it.
    for (auto [id, n] : {std::pair{19, 3}, {4, 1}, {6, 1}, {17, 1}}) EXPECT_EQ(user().getGoodNumByID(id), n) << id;
}

TEST_F(EconomyProfileTest, ChargeIsCreditedOnceWithThePacksContents) {
    int successes = 0;
    eng::NotificationCenter::getInstance()->addObserver(this, [&](eng::Ref*) { ++successes; }, "BuySuccess");
    ASSERT_TRUE(shoplinks::requestCharge(7, this));
    EXPECT_FALSE(shoplinks::requestCharge(8, this));  // one charge at a time
    user().finishPendingPurchase(1);
    user().finishPendingPurchase(1);  // a repeated answer credits nothing
    // 66 comes from charge 7 alone, counted once: neither the refused charge 8 nor the repeated
    // answer added to it.
    EXPECT_EQ(user().getGameZuan(), 66);
    EXPECT_EQ(successes, 1);
    // A new charge is accepted because the answer above closed the first; an answer of 0 then ends
    // it without a credit.
    ASSERT_TRUE(shoplinks::requestCharge(2, this));
    user().finishPendingPurchase(0);
    EXPECT_EQ(user().getGameMoney(), 0.f);
    // The observer holds a reference to the local counter, so it must go before the test returns.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

}  // namespace
