/*
 * Opens side screens over the running scene with one shared sequence: look for an open one by tag,
 * create, set the entry tag, then add. The entry tag goes in before the add, so the screen already
 * knows its opener when it enters the scene. The about screen and the message skip the tag lookup
 * and are added directly.
 */
#include "screens/FrontScreens.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "screens/BubbleAboutLayer.h"
#include "screens/BubbleMenuSet.h"
#include "screens/BubbleQianLayer.h"
#include "screens/BubbleRankScene.h"
#include "screens/CZhuanpan.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTags.h"

namespace screens {

eng::Node* openSettings(int enterTag) {
    if (findScreen(ScreenTag::kSettings)) return nullptr;
    BubbleMenuSet* screen = BubbleMenuSet::createBubbleMenuSet();
    if (!screen) return nullptr;
    screen->setEnterLayer(enterTag);
    return addScreenOnce(screen, ScreenTag::kSettings) ? screen : nullptr;
}

eng::Node* openRanking(int enterTag) {
    if (findScreen(ScreenTag::kRanking)) return nullptr;
    BubbleRankScene* screen = BubbleRankScene::createBubbleRankLayer();
    if (!screen) return nullptr;
    screen->setEnterLayer(enterTag);
    return addScreenOnce(screen, ScreenTag::kRanking) ? screen : nullptr;
}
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
eng::Node* openAbout(int enterTag, eng::Node* parent) {
    if (!parent) parent = runningScene();
    if (!parent) return nullptr;
    // The about screen is added without a tag, so it is recognised by type, and only among this
    // parent's direct children.
    for (eng::Node* child : parent->getChildren())
        if (dynamic_cast<BubbleAboutLayer*>(child)) return nullptr;  // one about screen at a time
    BubbleAboutLayer* about = BubbleAboutLayer::create();
    about->setEnterLayer(enterTag);
    parent->addChild(about, 30);
    return about;
}

void showMessage(const char* text) {
    eng::Scene* scene = runningScene();
    if (!scene) return;
    // There is no check for an open message: each call adds another, at 100 and so above the about
    // screen's 30 on the same parent.
    scene->addChild(ModalDialogOneButton::create(text), 100);
}

}  // namespace screens
