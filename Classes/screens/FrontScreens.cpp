#include "screens/FrontScreens.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTags.h"

namespace screens {

eng::Node* openSettings(int) { eng::log("settings: not built yet"); return nullptr; }
eng::Node* openRanking(int) { eng::log("ranking: not built yet"); return nullptr; }
eng::Node* openSignIn(int) { eng::log("sign-in: not built yet"); return nullptr; }
eng::Node* openLottery(int) { eng::log("lottery: not built yet"); return nullptr; }
eng::Node* openAbout(int, eng::Node*) { eng::log("about: not built yet"); return nullptr; }

void showMessage(const char* text) {
    eng::Scene* scene = runningScene();
    if (!scene) return;
    scene->addChild(ModalDialogOneButton::create(text), 100);
}

}  // namespace screens
