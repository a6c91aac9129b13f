#include "screens/ScreenLinks.h"

#include "common/zhezhaoLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTags.h"
#include "shop/BubbleBagLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/TuiJianLibaoLayer.h"

namespace front_links {

namespace {
void notYet(const char* what) { eng::log("front end: %s is not available in this build", what); }
UserInfo* user() { return UserInfo::shardUserInfo(); }
}  // namespace

void runMusic(int tag) { user()->runMusicByTAG(tag); }
void playEffect(const std::string& file) { user()->playEffect(file); }
void leaveGame() { MyTool::backGame(); }
std::string deviceIdentifier() { return MyTool::getIdentifier(); }
void sendEvent(int kind, const std::string& name) {
    MyTool::sendDataToBI(kind, name, user()->getMacAdress(), "", "", "");
}
void reportSpend(int kind, const std::string& event, const std::string& amount, const std::string& item) {
    MyTool::sendDataToBI(kind, event, user()->getMacAdress(), amount, item, "");
}
void moreGames() { MyTool::moreGame(); }

StaminaNow staminaCatchUp(bool credit) {
    if (credit) {
        UserInfo::StaminaState s = user()->refreshStamina();
        return {s.hp, s.countdown};
    }
    return {user()->getGameHp(), user()->staminaCountdown()};
}

void sendToServer(int type, const std::string& arg) { user()->sendDataToServer(type, arg); }

void openBag(int enterTag, int z) {
    BubbleBagLayer* bag = BubbleBagLayer::createBubbleBagLayer();
    if (!bag) return;
    bag->setEnterLayer(enterTag);
    screens::addScreenOnce(bag, ScreenTag::kBag, z);
}

void openShop(int enterTag, int menu) { eng::log("front end: the shop (entry %d, menu %d) is not available yet", enterTag, menu); }
void openUpgradeMenu(int) { notYet("the upgrade menu"); }
void openCatUpgrade(int) { notYet("the cat upgrade"); }
void openGiftCode(int) { notYet("the gift-code screen"); }
void openFirstPurchase(int) { notYet("the first-purchase offer"); }
void openModeUnlock(eng::Node*, int, std::function<void()>) { notYet("the mode-unlock dialog"); }

void showRecommendedPack(int enterTag, int z, std::function<void()> afterClose) {
    if (screens::findScreen(ScreenTag::kRecommendedPack)) return;
    TuiJianLibaoLayer* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(user()->getTuijianLibao());
    if (!offer) return;
    offer->setEnterLayer(enterTag);
    if (afterClose) offer->setCallBack(std::move(afterClose));
    screens::addScreenOnce(offer, ScreenTag::kRecommendedPack, z);
}

void openPurchase(eng::Node* parent, int goodsId, int enterTag, std::function<void()> onClose) {
    if (!parent || parent->getChildByTag(ScreenTag::kPurchase)) return;
    NewBuyLayer* dialog = NewBuyLayer::create();
    if (!dialog) return;
    dialog->setBuyGood(goodsId);
    dialog->setEnterLayerTag(enterTag);
    if (onClose) dialog->setCallBack(std::move(onClose));
    parent->addChild(dialog, 0, ScreenTag::kPurchase);
}

void openBeginnerPack(int) { notYet("the beginner pack"); }

void addWanderingZombie(eng::Node*, int, eng::Vec2, float) {}

void addTutorialMask(eng::Node* parent, eng::Vec2 worldPoint, float scale, int type) {
    if (!parent || parent->getChildByTag(ScreenTag::kTutorialMask)) return;
    parent->addChild(zhezhaoLayer::createZheZhaoLayer(worldPoint, scale, type), 1, ScreenTag::kTutorialMask);
}

}  // namespace front_links
