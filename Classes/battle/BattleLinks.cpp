/*
 * Opens the screens and dialogs a battle leads to, and passes purchases, music and event reports
 * on to the profile and tools. Overlays go onto the running scene or a given parent, and a check
 * for one already open keeps repeated taps from stacking them. Full screens are built first and
 * replace the running scene only if that succeeded.
 */
#include "battle/BattleLinks.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "screens/BubbleWelcome.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"
#include "screens/ShareLayer.h"
#include "shop/BubbleBagLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/ProductCredit.h"
#include "shop/TuiJianLibaoLayer.h"

namespace battle_links {

namespace {
eng::Scene* runningScene() { return eng::Director::getInstance()->getRunningScene(); }
}  // namespace

void openBagLayer(int entryMode) {
    eng::Scene* scene = runningScene();
    if (!scene || scene->getChildByTag(ScreenTag::kBag)) return;
    BubbleBagLayer* bag = BubbleBagLayer::createBubbleBagLayer();
    if (!bag) return;
    bag->setEnterLayer(entryMode);
    scene->addChild(bag, 1, ScreenTag::kBag);
}

void openMainMenu(int enterOtherTag) {
    if (eng::Scene* menu = BubbleWelcome::createMainMenuScene(enterOtherTag))
        eng::Director::getInstance()->replaceScene(menu);
}

// The tab is opened and the overlay attached before the switch, so the map arrives complete. Tabs
// of 0 or less open nothing.
void openLevelMap(eng::Node* over, int openTab) {
    eng::Scene* scene = LevelMapScene::scene();
    if (!scene) return;
    if (openTab > 0)
        if (LevelMapScene* map = LevelMapScene::fromScene(scene)) map->runBtnByTag(openTab);
    // Over the map, under the header and under what the screen itself opens on arrival (the
    // recommended pack of a defeat).
    if (over) scene->addChild(over, 0);
    eng::Director::getInstance()->replaceScene(scene);
}

// The good and the entry tag are set before the dialog joins its parent. If no dialog opens,
// onClose is never called, so a caller must not rely on it to resume.
void openNewBuyLayer(eng::Node* parent, int entryTag, int code, std::function<void()> onClose) {
    if (!parent || parent->getChildByTag(NewBuyLayer::kTag)) return;
    NewBuyLayer* dialog = NewBuyLayer::create();
    if (!dialog) return;
    dialog->setBuyGood(code, -1);
    dialog->setEnterLayerTag(entryTag);
    if (onClose) dialog->setCallBack(std::move(onClose));
    parent->addChild(dialog, 0, NewBuyLayer::kTag);
}

// The pack offered comes from the profile. As above, onClose is dropped when nothing opens.
void openTuiJianLibao(int entryTag, std::function<void()> onClose) {
    eng::Scene* scene = runningScene();
    if (!scene || scene->getChildByTag(TuiJianLibaoLayer::kTag)) return;
    TuiJianLibaoLayer* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(UserInfo::shardUserInfo()->getTuijianLibao());
    if (!offer) return;
    offer->setEnterLayer(entryTag);
    if (onClose) offer->setCallBack(std::move(onClose));
    scene->addChild(offer, 1, TuiJianLibaoLayer::kTag);
}

bool startPurchase(int product, const void* listener, const std::string& orderData) {
    // Runs before every purchase, so that credits are registered by the time one completes; it
    // must tolerate repeated calls.
    registerProductCredits();
    return UserInfo::shardUserInfo()->startPurchase(product, listener, orderData);
}

void openShareLayer(int kind) {
    eng::Scene* scene = runningScene();
    if (!scene) return;
    // The share layer is added without a tag, so an open one is found by its type.
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<ShareLayer*>(child)) return;  // one at a time
    if (ShareLayer* share = ShareLayer::createShareLayer(kind)) scene->addChild(share, 1000);
}

void playMusicByTag(int tag) { UserInfo::shardUserInfo()->runMusicByTAG(tag); }

void reportEvent(int kind, const char* name, const char* a, const char* b, const char* c) {
    MyTool::sendDataToBI(kind, name, UserInfo::shardUserInfo()->getMacAdress(), a, b, c);
}

}  // namespace battle_links
