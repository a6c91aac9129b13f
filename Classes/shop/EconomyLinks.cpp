#include "shop/EconomyLinks.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "shop/CUpdateTools.h"
#include "shop/ProductCredit.h"

namespace links {

void sendSpendReport(int kind, const std::string& event, const std::string& a, const std::string& b,
                     const std::string& c) {
    MyTool::sendDataToBI(kind, event, UserInfo::shardUserInfo()->getMacAdress(), a, b, c);
}

bool requestCharge(int productCode, const void* listener) {
    registerProductCredits();
    return MyTool::sendSMS(productCode, listener);
}

bool isChargePending() { return UserInfo::shardUserInfo()->hasPendingPurchase(); }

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
