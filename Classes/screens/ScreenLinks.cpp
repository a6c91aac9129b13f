/*
 * Forwards the front end's requests to the user profile, MyTool and the shop, battle and tutorial
 * layers. The screen openers follow one path: create the screen, give up quietly if that returns
 * null, set the opener's tag or a callback where the screen takes one, and attach it last. Full
 * screens hang on the running scene through screens::addScreenOnce, while the unlock and purchase
 * dialogs, the zombie and the mask become children of a parent the caller passes.
 */
#include "screens/ScreenLinks.h"

#include "common/zhezhaoLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTags.h"
#include "battle/AllZoombies.h"
#include "shop/BubbleBagLayer.h"
#include "shop/BubbleLipinmaLayer.h"
#include "shop/CmodelJieSuoLayer.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/CUpdateLayer.h"
#include "shop/XinShouChongLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/TuiJianLibaoLayer.h"

namespace front_links {

namespace {
UserInfo* user() { return UserInfo::shardUserInfo(); }
}  // namespace

void runMusic(int tag) { user()->runMusicByTAG(tag); }
void playEffect(const std::string& file) { user()->playEffect(file); }
void leaveGame() { MyTool::backGame(); }
std::string deviceIdentifier() { return MyTool::getIdentifier(); }
void sendEvent(int kind, const std::string& name) {
    MyTool::sendDataToBI(kind, name, user()->getMacAdress(), "", "", "");
}
// Fills the amount and item fields that sendEvent leaves empty.
void reportSpend(int kind, const std::string& event, const std::string& amount, const std::string& item) {
    MyTool::sendDataToBI(kind, event, user()->getMacAdress(), amount, item, "");
}
void moreGames() { MyTool::moreGame(); }

StaminaNow staminaCatchUp(bool credit) {
    // refreshStamina returns points and countdown together, so both come from the same update;
    // without credit the two are read separately and refreshStamina is not called.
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
    // The duplicate check happens here, after the bag was built: when a screen already hangs under
    // kBag, the new bag is not attached.
    screens::addScreenOnce(bag, ScreenTag::kBag, z);
}

void openShop(int enterTag, int menu) {
    // Checked before creating, so a repeated press does not build a shop that addScreenOnce would
    // refuse.
    if (screens::findScreen(ScreenTag::kShop)) return;
    BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
    if (!shop) return;
    shop->setEnterLayer(enterTag);
    shop->setEnterMenu(menu);
    screens::addScreenOnce(shop, ScreenTag::kShop);
}

void openUpgradeMenu(int enterTag) {
    if (screens::findScreen(ScreenTag::kUpgradeMenu)) return;
    CUpdateLayer* menu = CUpdateLayer::createUpdateLayer();
    if (!menu) return;
    menu->setEnterTag(enterTag);
    screens::addScreenOnce(menu, ScreenTag::kUpgradeMenu);
}

void openCatUpgrade(int) {
    if (CMyCatLayer* cat = CMyCatLayer::createCatLayer(true)) screens::addScreenOnce(cat, ScreenTag::kCatUpgrade);
}

void openGiftCode(int enterTag) {
    if (screens::findScreen(ScreenTag::kGiftCode)) return;
    BubbleLipinmaLayer* screen = BubbleLipinmaLayer::createBubbleLipinmaLayer();
    if (!screen) return;
    screen->setEnterLayer(enterTag);
    screens::addScreenOnce(screen, ScreenTag::kGiftCode);
}

void openFirstPurchase(int enterTag) {
    XinShouChongLayer* offer = XinShouChongLayer::createShouChongLayer();
    if (!offer) return;
    offer->setEnterLayer(enterTag);
    screens::addScreenOnce(offer, ScreenTag::kFirstPurchase, 1);
}
void openModeUnlock(eng::Node* parent, int kind, std::function<void()> onUnlocked) {
    if (!parent) return;
    // Searched by type because the dialog is added to the parent without a tag to look up.
    for (eng::Node* child : parent->getChildren())
        if (dynamic_cast<CmodelJieSuoLayer*>(child)) return;  // one unlock dialog at a time
    CmodelJieSuoLayer* dialog = CmodelJieSuoLayer::createLayer(kind);
    if (!dialog) return;
    dialog->setCallbackFunc(std::move(onUnlocked));
    parent->addChild(dialog, 50);
}

void showRecommendedPack(int enterTag, int z, std::function<void()> afterClose) {
    if (screens::findScreen(ScreenTag::kRecommendedPack)) return;
    TuiJianLibaoLayer* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(user()->getTuijianLibao());
    if (!offer) return;
    offer->setEnterLayer(enterTag);
    // An empty callback is not passed on, so the offer keeps whatever it was created with.
    if (afterClose) offer->setCallBack(std::move(afterClose));
    screens::addScreenOnce(offer, ScreenTag::kRecommendedPack, z);
}

void openPurchase(eng::Node* parent, int goodsId, int enterTag, std::function<void()> onClose) {
    // The tag is looked up on parent, not on the running scene, because that is where the dialog
    // is attached; a dialog on another parent does not block this one.
    if (!parent || parent->getChildByTag(ScreenTag::kPurchase)) return;
    NewBuyLayer* dialog = NewBuyLayer::create();
    if (!dialog) return;
    dialog->setBuyGood(goodsId);
    dialog->setEnterLayerTag(enterTag);
    if (onClose) dialog->setCallBack(std::move(onClose));
    parent->addChild(dialog, 0, ScreenTag::kPurchase);
}

void openBeginnerPack(int enterTag) {
    XinshouLibao* pack = XinshouLibao::create();
    if (!pack) return;
    pack->setEnterLayer(enterTag);
    screens::addScreenOnce(pack, ScreenTag::kBeginnerPack, 12);
}

void addWanderingZombie(eng::Node* parent, int kind, eng::Vec2 position, float scale) {
    // kind is cast to ZoomType without a range check, so callers must pass a value of that enum.
    AllZoombies* zombie = AllZoombies::createZoom(ZoomType(kind), 1, false);
    if (!zombie || !parent) return;
    zombie->setPosition(position);
    zombie->setScale(scale);
    parent->addChild(zombie);
    // Started last, once the zombie has its position and scale and is in the node tree.
    zombie->runRuleLess();
}

void addTutorialMask(eng::Node* parent, eng::Vec2 worldPoint, float scale, int type) {
    // A mask already on this parent stays as it is, even when the new call names another point,
    // scale or type.
    if (!parent || parent->getChildByTag(ScreenTag::kTutorialMask)) return;
    parent->addChild(zhezhaoLayer::createZheZhaoLayer(worldPoint, scale, type), 1, ScreenTag::kTutorialMask);
}

}  // namespace front_links
