// The purchase coordinator: one real-money purchase at a time, stored before the Java side is
// asked to charge, credited once when its answer arrives, and settled after a restart.
#include "profile/UserInfo.h"

#include <map>

#include "engine/base/Boxed.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/NotificationCenter.h"
#include "profile/MyTool.h"

namespace {

// The pending purchase; an empty order means none.
constexpr const char* kPayOrder = "PAY_ORDER";
constexpr const char* kPayIndex = "PAY_INDEX";
constexpr const char* kPayMoney = "PAY_MONEY";
constexpr const char* kPayCoin = "PAY_COIN";
constexpr const char* kPayDate = "PAY_DATE";
// What the purchase stands for beyond its product (a paid win carries the win), for its credit.
constexpr const char* kPayData = "PAY_DATA";

eng::KeyValueStore& store() { return *eng::KeyValueStore::getInstance(); }

// Built on first use, so it exists however early setPurchaseCredit is called. It lives in memory
// only, so credits have to be registered again in each run.
std::map<int, UserInfo::PurchaseCredit>& credits() {
    static std::map<int, UserInfo::PurchaseCredit> table;
    return table;
}

// Does not flush: the callers flush or hold a WriteBatch. Money, coins and date stay stored, and
// startPurchase overwrites them with the next order.
void clearPendingKeys() {
    store().setStringForKey(kPayOrder, "");
    store().setIntegerForKey(kPayIndex, 0);
    store().setStringForKey(kPayData, "");
}

}  // namespace

void UserInfo::setPurchaseCredit(int product, PurchaseCredit credit) {
    if (credit) credits()[product] = std::move(credit);
    else credits().erase(product);
}

bool UserInfo::hasPurchaseCredit(int product) { return credits().count(product) != 0; }

std::string UserInfo::getPendingOrderId() { return store().getStringForKey(kPayOrder, ""); }
bool UserInfo::hasPendingPurchase() { return !getPendingOrderId().empty(); }
int UserInfo::getPendingProduct() { return hasPendingPurchase() ? store().getIntegerForKey(kPayIndex, 0) : 0; }
std::string UserInfo::getPendingOrderData() { return hasPendingPurchase() ? store().getStringForKey(kPayData, "") : ""; }

// True means the charge was requested, not that it was paid. The outcome comes through
// finishPurchase or settlePendingPurchase and is posted to the listener as BuySuccess or
// BuyFailed.
bool UserInfo::startPurchase(int product, const void* listener, const std::string& orderData) {
    // The order is read from the store, so one left over from an earlier run also blocks new
    // purchases until it is settled.
    if (hasPendingPurchase()) {
        eng::logWarn("purchase: order %s is still pending; product %d refused", getPendingOrderId().c_str(), product);
        return false;
    }
    const MyTool::Product p = MyTool::product(product);
    // Checked before anything is stored or charged, so no money is asked for a product that
    // creditPendingPurchase could not hand out.
    if (p.code.empty() || !hasPurchaseCredit(product)) {
        eng::logError("purchase: product %d is not for sale", product);
        return false;
    }
    // Seconds, product and a random number below 1000, right-aligned in three places.
    const std::string orderId = eng::format("%lld_%d_%3d", static_cast<long long>(eng::Clock::get().now()), product,
                                            static_cast<int>(eng::Random::instance().below(1000)));
    eng::log("td唯一支付码%s", orderId.c_str());
    m_tdOrderId = orderId;
    m_payIndex = product;
    m_payMoney = static_cast<float>(p.price);
    m_payCoin = static_cast<float>(p.amount);
    m_payDate = getCurTimeString();
    m_paying = true;
    m_purchaseListener = listener;
    store().setStringForKey(kPayOrder, orderId);
    store().setIntegerForKey(kPayIndex, product);
    store().setFloatForKey(kPayMoney, m_payMoney);
    store().setFloatForKey(kPayCoin, m_payCoin);
    store().setStringForKey(kPayDate, m_payDate);
    store().setStringForKey(kPayData, orderData);
    store().flush();  // stored before the Java side can take the money
    // Here the listener gets BuyFailed as well as the false result; the two earlier refusals post
    // nothing.
    if (!MyTool::requestCharge(orderId, product)) {
        failPendingPurchase("the Java side cannot charge");
        return false;
    }
    return true;
}

// Returns true only when the goods were credited. Crediting clears the order, so a repeated answer
// finds nothing pending, or another order id, and is dropped.
bool UserInfo::finishPurchase(const std::string& orderId, int result) {
    const std::string pending = getPendingOrderId();
    if (pending.empty()) {
        eng::logWarn("purchase: answer %d for order %s with nothing pending; ignored", result, orderId.c_str());
        return false;
    }
    if (orderId != pending) {
        eng::logWarn("purchase: answer %d for order %s while %s is pending; ignored", result, orderId.c_str(), pending.c_str());
        return false;
    }
    if (result != 1) {
        failPendingPurchase(eng::format("the Java side answered %d", result));
        return false;
    }
    return creditPendingPurchase(pending);
}

// For answers that carry no order id: the stored one is passed on, so the id check in
// finishPurchase passes.
bool UserInfo::finishPendingPurchase(int result) {
    const std::string pending = getPendingOrderId();
    if (pending.empty()) {
        eng::logWarn("purchase: answer %d with nothing pending; ignored", result);
        return false;
    }
    return finishPurchase(pending, result);
}

bool UserInfo::creditPendingPurchase(const std::string& orderId) {
    // Read from the store because m_payIndex is not yet restored after a restart.
    const int product = store().getIntegerForKey(kPayIndex, 0);
    auto credit = credits().find(product);
    if (credit == credits().end()) {
        // Kept, so a later start that knows the product settles it.
        eng::logError("purchase: order %s was paid, but nothing credits product %d yet; kept pending", orderId.c_str(), product);
        return false;
    }
    // Restored for the log and the screens, also after a restart.
    m_tdOrderId = orderId;
    m_payIndex = product;
    m_payMoney = store().getFloatForKey(kPayMoney, 0.f);
    m_payCoin = store().getFloatForKey(kPayCoin, 0.f);
    m_payDate = store().getStringForKey(kPayDate, "");
    // The goods, the first-purchase flags and the cleared order commit in one flush.
    {
        // The inner scope ends the batch before BuySuccess is posted, so the credit is already
        // committed when the listener reacts.
        WriteBatch batch;
        // Runs while the order keys are still set, so the credit can read getPendingOrderData;
        // cleared earlier, it would get an empty string.
        credit->second(*this, product);
        // A total of 0 marks the first purchase; adding 1 makes later purchases skip this block.
        if (getChongzhiMoney() == 0.f) {
            addChongzhiMoney(1);
            setShouChong(true);
        }
        clearPendingKeys();
    }
    m_paying = false;
    // Copied and cleared before posting, so a listener that starts another purchase from its
    // handler keeps its new registration.
    const void* listener = m_purchaseListener;
    m_purchaseListener = nullptr;
    eng::log("purchase: order %s credited (product %d)", orderId.c_str(), product);
    eng::NotificationCenter::getInstance()->postNotificationTo(listener, "BuySuccess", eng::BoxedInt::create(product));
    sendChongzhiPhoto();  // the values stay raw: the request encodes them
    MyTool::onChargeSuccessTD(orderId);
    return true;
}

void UserInfo::failPendingPurchase(const std::string& why) {
    // Read before clearPendingKeys resets it to 0, because the notification carries the product.
    const int product = store().getIntegerForKey(kPayIndex, 0);
    eng::log("purchase: order %s failed: %s", getPendingOrderId().c_str(), why.c_str());
    clearPendingKeys();
    store().flush();
    m_paying = false;
    const void* listener = m_purchaseListener;
    m_purchaseListener = nullptr;
    eng::NotificationCenter::getInstance()->postNotificationTo(listener, "BuyFailed", eng::BoxedInt::create(product));
}

// Answer 1 credits the order, 0 fails it and 2 leaves it waiting. With any other answer the order
// stays pending during play, but at start-up it is given up, which lets startPurchase accept a new
// one.
void UserInfo::settlePendingPurchase(bool atStartUp) {
    const std::string pending = getPendingOrderId();
    if (pending.empty()) return;
    switch (MyTool::checkOrder(pending)) {
        case 1: creditPendingPurchase(pending); return;
        case 0: failPendingPurchase("the Java side says it was not paid"); return;
        case 2: eng::log("purchase: order %s is still running", pending.c_str()); return;
        default:
            if (atStartUp) failPendingPurchase("found at start-up and the Java side cannot tell whether it was paid");
            return;
    }
}

// Compares first, so one object leaving cannot drop a listener that another has registered. The
// purchase itself goes on and can still be credited.
void UserInfo::forgetPurchaseListener(const void* listener) {
    if (m_purchaseListener == listener) m_purchaseListener = nullptr;
}

void UserInfo::connectJavaSide() {
    const std::string id = MyTool::getIdentifier();
    if (!id.empty()) setMacAdress(id);
    // Credits should be registered before this call: a paid order whose product has none stays
    // pending until a later settlement.
    settlePendingPurchase(true);
}
