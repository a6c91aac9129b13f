/*
 * Spends coins or diamonds through UserInfo::payAndApply, passing what was bought as a callback so
 * that debit and gain belong together. Spend reports and the header refresh follow only after a
 * successful payment; a refused one returns Short before either. buyGoodsLot takes its price from
 * the catalogue, while payForUpgrade gets price and effect from its caller.
 */
#include "shop/Spending.h"

#include "engine/base/Log.h"
#include "profile/UserInfo.h"
#include "shop/EconomyLinks.h"
#include "shop/GoodData.h"

BuyResult buyGoodsLot(int id, bool drinkAtOnce) {
    const GoodsInfo* g = GoodData::goodsInfo(id);
    if (!g) {
        eng::logError("goods %d cannot be bought: not in the catalogue", id);
        return BuyResult::Unknown;
    }
    UserInfo* user = UserInfo::shardUserInfo();
    const auto currency = g->diamonds ? UserInfo::Currency::Diamonds : UserInfo::Currency::Coins;
    // Goods without a stamina value go to the bag even when drinkAtOnce is set.
    const bool drink = drinkAtOnce && GoodData::staminaOf(id) > 0;
    // The callback captures locals by reference, so it has to run before this function returns.
    const bool ok = user->payAndApply(currency, g->price, [&] {
        if (drink) user->addGameHp(GoodData::staminaOf(id));
        else user->creditGoods(id, g->perPurchase);
    });
    if (!ok) return BuyResult::Short;
    shoplinks::sendSpendReport(g->diamonds ? 6 : 7, g->diamonds ? "ZuanShiConsume" : "JinBiConsume",
                           eng::format("%d", g->price), g->spendCode, eng::format("%d", g->perPurchase));
    // A bottle drunk at once counts as both a purchase and a use, hence the second report.
    if (drink) shoplinks::sendSpendReport(8, "UseItem", GoodData::useCode(id), "1", "");
    shoplinks::refreshHeaderMoney();
    return BuyResult::Bought;
}

BuyResult payForUpgrade(bool diamonds, double price, const std::string& code, const std::string& priceText,
                        const std::function<void()>& apply) {
    UserInfo* user = UserInfo::shardUserInfo();
    if (!user->payAndApply(diamonds ? UserInfo::Currency::Diamonds : UserInfo::Currency::Coins, price, apply))
        return BuyResult::Short;
    shoplinks::sendSpendReport(diamonds ? 6 : 7, diamonds ? "ZuanShiConsume" : "JinBiConsume", priceText, code, "1");
    shoplinks::refreshHeaderMoney();
    return BuyResult::Bought;
}
