#include "shop/EconomyLinks.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/services/NotificationCenter.h"
#include "shop/CUpdateTools.h"
#include "shop/ProductCredit.h"

namespace links {

namespace {
int g_pendingProduct = 0;
}

void sendSpendReport(int kind, const std::string& event, const std::string& price, const std::string& code,
                     const std::string& count) {
    eng::log("report %d %s %s %s %s", kind, event.c_str(), price.c_str(), code.c_str(), count.c_str());
}

bool requestCharge(int productCode) {
    if (g_pendingProduct != 0) {
        eng::logWarn("charge for product %d refused: %d is still pending", productCode, g_pendingProduct);
        return false;
    }
    g_pendingProduct = productCode;
    eng::log("charge requested for product %d", productCode);
    return true;
}

bool isChargePending() { return g_pendingProduct != 0; }

void settlePendingCharge(bool approved) {
    const int product = g_pendingProduct;
    if (product == 0) {
        eng::logWarn("a charge answer arrived with nothing pending; ignored");
        return;
    }
    g_pendingProduct = 0;
    if (approved && creditProduct(product)) {
        eng::NotificationCenter::getInstance()->postNotification("BuySuccess");
        return;
    }
    eng::NotificationCenter::getInstance()->postNotification("BuyFailed");
}

void refreshHeaderMoney() { eng::log("header: coins and diamonds rewritten"); }

void showOneButtonDialog(eng::Node* parent, const std::string& text) {
    eng::log("dialog: %s", text.c_str());
    if (parent) CUpdateTools::createMessageBox(parent, text);
}

void showTwoButtonDialog(eng::Node* parent, const std::string& text, std::function<void()> onConfirm) {
    eng::log("dialog (two buttons): %s", text.c_str());
    if (parent) CUpdateTools::createMessageBox(parent, text);
}

void openNoStaminaDialog(int enterLayer) { eng::log("no-stamina dialog (enter layer %d)", enterLayer); }

}  // namespace links
