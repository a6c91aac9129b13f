/*
 * Turns a product code into what it grants and writes that to the profile. productContents
 * describes a product; creditProduct applies the description inside one write batch, then reports
 * the spend and refreshes the money header. registerProductCredits attaches the credits to their
 * codes in UserInfo, and a static initializer runs it at load. The paid win goes through
 * creditPaidWin instead, because what it grants is read from the pending order and not from a
 * product description.
 */
#include "shop/ProductCredit.h"

#include "engine/base/Log.h"
#include "profile/UserInfo.h"
#include "shop/EconomyLinks.h"
#include "shop/GoodData.h"

namespace {
constexpr int kTicket = 19;
}

bool productContents(int code, ProductContents& out) {
    out = ProductContents{};
    if (const PackInfo* pack = GoodData::packInfo(code)) {
        (pack->diamonds() ? out.diamonds : out.coins) = pack->amount + pack->bonus;
        out.yuan = pack->yuan;
        return true;
    }
    switch (code) {
        case 11:
            // The values follow the field order of ProductContents: product 11 gives 2000 coins,
            // 20 diamonds, one of goods 19 and the yellow cat, sets bought flag 0 and costs 1
            // yuan.
            out = {2000, 20, {{kTicket, 1}}, true, false, false, 0, "SD2024", 1};
            return true;
        case 12:
            out = {12000, 120, {{kTicket, 3}, {2, 1}, {3, 1}, {17, 1}}, false, true, false, 1, "SD2025", 20};
            return true;
        case 13:
            out = {20000, 200, {{kTicket, 2}, {5, 1}, {6, 1}, {12, 1}, {16, 1}, {17, 1}}, false, false, true, 2,
                   "SD2026", 30};
            return true;
        case 16:
            out = {8000, 50, {{kTicket, 3}, {4, 1}, {6, 1}, {17, 1}}, false, false, false, -1, "SD2027", 15};
            return true;
        default:
            return false;
    }
}

int productOfOfferType(int type) {
    switch (type) {
        case 1: return 11;
        case 2: return 13;
        case 3: return 12;
        default: return 16;
    }
}

bool creditProduct(int code) {
    ProductContents c;
    if (!productContents(code, c)) {
        eng::logError("product %d is unknown; nothing credited", code);
        return false;
    }
    UserInfo* user = UserInfo::shardUserInfo();
    {
        // The inner block ends the batch before the reports and the header refresh below.
        UserInfo::WriteBatch batch;
        if (c.coins > 0) user->creditMoney(c.coins);
        if (c.diamonds > 0) user->creditZuan(c.diamonds);
        for (auto [id, n] : c.goods) user->creditGoods(id, n);
        if (c.yellowCat) user->raiseUpgradeField(UserInfo::Record::Mao, 0, 1);
        if (c.cannonGrade2) user->raiseUpgradeField(UserInfo::Record::Pao, 0, 2);
        if (c.falali) user->unlockCar(3);
        if (c.boughtFlag >= 0) {
            std::vector<int> flags = user->getlockLibaoVecInfo();
            flags[static_cast<std::size_t>(c.boughtFlag)] = 1;
            user->setlockLibaoInfo(flags);
        }
    }
    // Products with a spend code are reported under it; the others report currency and yuan price,
    // with codes from 6 up counted as diamonds.
    if (*c.spendCode) shoplinks::sendSpendReport(10, "SalePack", c.spendCode, "", "");
    else shoplinks::sendSpendReport(3, "Payment", code >= 6 ? "diamond" : "coin", std::to_string(c.yuan), "");
    shoplinks::refreshHeaderMoney();
    return true;
}

// Runs inside the settlement's batch, so the win and the cleared order are one commit; a restart
// that finds the order paid records the win from the order alone.
void creditPaidWin(UserInfo& profile, int) {
    UserInfo::StoryWin win;
    if (!UserInfo::decodeStoryWin(profile.getPendingOrderData(), win)) {
        eng::logError("paid win: order %s carries no readable win (\"%s\"); nothing recorded",
                      profile.getPendingOrderId().c_str(), profile.getPendingOrderData().c_str());
        return;
    }
    profile.m_winHpReward = profile.recordStoryWin(win);
    eng::log("paid win: level %d recorded with %d stars", win.level, win.stars);
}

void registerProductCredits() {
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}) {
        if (UserInfo::hasPurchaseCredit(code)) continue;
        UserInfo::setPurchaseCredit(code, [](UserInfo&, int product) { creditProduct(product); });
    }
    // Code 17 needs its own handler: productContents does not know it, so creditProduct would
    // refuse it.
    if (!UserInfo::hasPurchaseCredit(kPaidWinProduct)) UserInfo::setPurchaseCredit(kPaidWinProduct, creditPaidWin);
}

namespace {
const bool g_registered = (registerProductCredits(), true);
}
