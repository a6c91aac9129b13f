/*
 * Forwards the economy's requests to analytics, purchases, the header bar and the common dialogs,
 * so shop code need not know those classes. The functions keep no state of their own; they work on
 * the node passed in, the running scene or the profile. Where the parent, header or scene is
 * absent, the display functions show nothing.
 */
#include "shop/EconomyLinks.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "shop/CUpdateTools.h"
#include "shop/ProductCredit.h"
#include "shop/ShopUi.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/BubbleNotiliLayer.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/TwoChoose.h"
#include "screens/WaitingLayer.h"

namespace shoplinks {

void sendSpendReport(int kind, const std::string& event, const std::string& a, const std::string& b,
                     const std::string& c) {
    MyTool::sendDataToBI(kind, event, UserInfo::shardUserInfo()->getMacAdress(), a, b, c);
}

bool requestCharge(int productCode, const void* listener) {
    // The credit handlers are registered before the charge goes out, so a result finds them in
    // place. This runs on each request and must stay harmless when repeated.
    registerProductCredits();
    return MyTool::sendSMS(productCode, listener);
}

bool isChargePending() { return UserInfo::shardUserInfo()->hasPendingPurchase(); }

void refreshHeaderMoney() {
    // Screens without a header bar give null here, which makes the refresh a no-op there.
    if (auto* header = dynamic_cast<BubbleHeadNodeLayer*>(shopui::sceneChild(CUpdateTools::kTagHeader)))
        header->refreshMoney();
}

void showOneButtonDialog(eng::Node* parent, const std::string& text) {
    eng::log("dialog: %s", text.c_str());
    if (parent) parent->addChild(ModalDialogOneButton::create(text), 10);
}

void showTwoButtonDialog(eng::Node* parent, const std::string& text, std::function<void()> onConfirm) {
    eng::log("dialog (two buttons): %s", text.c_str());
    if (!parent) return;
    TwoChoose* dialog = TwoChoose::create(text);
    // The dialog is the parent's child; retaining the parent would keep both alive for ever.
    dialog->setCallbackFunc(nullptr, [onConfirm = std::move(onConfirm)](eng::Node* button) {
        // Only the confirm button runs the action; any other button, or an empty function, does
        // nothing here.
        if (button && button->getTag() == TwoChoose::kConfirm && onConfirm) onConfirm();
    });
    parent->addChild(dialog, 10);
}

void showWaiting(eng::Node* parent) {
    if (parent) parent->addChild(WaitingLayer::create(), 10);
}

void openNoStaminaDialog(int enterLayer) {
    eng::log("no-stamina dialog (enter layer %d)", enterLayer);
    BubbleNotiliLayer* dialog = BubbleNotiliLayer::createLayer();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!dialog || !running) return;
    dialog->setEnterLayerTag(enterLayer);
    running->addChild(dialog, 1, 24);
}

}  // namespace shoplinks
