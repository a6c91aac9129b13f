#include "screens/FrontScreens.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "screens/BubbleQianLayer.h"
#include "screens/CZhuanpan.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTags.h"

namespace screens {

eng::Node* openSettings(int) { eng::log("settings: not built yet"); return nullptr; }
eng::Node* openRanking(int) { eng::log("ranking: not built yet"); return nullptr; }
eng::Node* openSignIn(int enterTag) {
    if (findScreen(ScreenTag::kSignIn)) return nullptr;
    BubbleQianLayer* screen = BubbleQianLayer::createBubbleQianLayer();
    if (!screen) return nullptr;
    screen->setEnterLayer(enterTag);
    return addScreenOnce(screen, ScreenTag::kSignIn) ? screen : nullptr;
}
eng::Node* openLottery(int enterTag) {
    if (findScreen(ScreenTag::kLottery)) return nullptr;
    CZhuanpan* wheel = CZhuanpan::createZhuanLayer();
    if (!wheel) return nullptr;
    wheel->setEnterLayer(enterTag);
    wheel->setZhuanpanType(CZhuanpan::kWheelMenu);
    return addScreenOnce(wheel, ScreenTag::kLottery) ? wheel : nullptr;
}
eng::Node* openAbout(int, eng::Node*) { eng::log("about: not built yet"); return nullptr; }

void showMessage(const char* text) {
    eng::Scene* scene = runningScene();
    if (!scene) return;
    scene->addChild(ModalDialogOneButton::create(text), 100);
}

}  // namespace screens
