/*
 * Shows one sale pack as a modal offer and starts its charge when the picture is tapped. While on
 * stage it listens for the purchase notifications: success refreshes the header, may add the
 * first-purchase reward, and closes the offer. The close button, the back key and a success all
 * end in close(), which removes the layer and then runs the opener's callback. UserInfo's
 * m_libaoPopOpen is set while the offer is up, and other screens can test it.
 */
#include "shop/TuiJianLibaoLayer.h"

#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "engine/core/Scene.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/EconomyLinks.h"
#include "shop/ProductCredit.h"
#include "shop/ShopUi.h"
#include "shop/XinShouChongLayer.h"

namespace {
// These cases must stay in step with productOfOfferType, or the picture would show a different
// pack from the one charged: type 2 shows libao_07 and sells 13, type 3 shows libao_06 and sells
// 12.
const char* offerPicture(int type) {
    switch (type) {
        case 1: return "libao_05.png";
        case 2: return "libao_07.png";
        case 3: return "libao_06.png";
        default: return "libao_siwang.png";
    }
}
}  // namespace

TuiJianLibaoLayer* TuiJianLibaoLayer::createTuiJianLibaoLayer(int type) {
    auto* l = new TuiJianLibaoLayer();
    // A failed init is deleted directly; the layer joins the autorelease pool only once it is
    // usable.
    if (!l->initWithType(type)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// Clears the flag also when the layer is destroyed without passing through close(), which would
// otherwise leave it set.
TuiJianLibaoLayer::~TuiJianLibaoLayer() { UserInfo::shardUserInfo()->m_libaoPopOpen = false; }

bool TuiJianLibaoLayer::initWithType(int type) {
    if (!init()) return false;
    // Types outside 1 to 4 become 4, so picture and product code start from the same stored type.
    m_type = type >= 1 && type <= 4 ? type : 4;
    UserInfo::shardUserInfo()->m_libaoPopOpen = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::ColorLayer::create({0, 0, 0, 150}), -1);
    eng::Sprite* bg = shopui::frameSprite("mainA.png", "newShopUI.plist");
    bg->setPosition({win.width / 2, win.height / 2});
    addChild(bg);
    const eng::Size s = bg->getContentSize();
    eng::Sprite* bar = shopui::frameSprite("biaotilan.png", "newShopUI.plist");
    bar->setPosition({s.width / 2, s.height * 0.85f});
    bg->addChild(bar);
    auto* title = eng::BitmapLabel::create("推荐礼包", "title_all.fnt");
    title->setPosition({bar->getContentSize().width / 2, bar->getContentSize().height / 2});
    bar->addChild(title);
    auto* closeBtn = shopui::button("close.png", {73, 73}, -131, [this] { onCloseBtnCallback(); }, "shezhi.plist");
    closeBtn->setPosition({s.width * 0.9f, s.height * 0.9f});
    bg->addChild(closeBtn, 2);
    auto* pack = shopui::button(offerPicture(m_type), {399, 319}, -131, [this] { onlibaoBtnCallback(); });
    pack->setPosition({s.width / 2, s.height * 0.45f});
    bg->addChild(pack, 1);
    auto* service = eng::TextLabel::create("客服电话：400-000-0000", "Arial-BoldMT", 28);
    service->setPosition({s.width / 2, s.height * 0.1f});
    service->setColor({160, 80, 30});
    bg->addChild(service, 1);
    return true;
}

int TuiJianLibaoLayer::getProductCode() const { return productOfOfferType(m_type); }

void TuiJianLibaoLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-130);
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, &TuiJianLibaoLayer::buyLibaoSuccess, "BuySuccess");
    nc->addObserver(this, &TuiJianLibaoLayer::buyLibaoFailed, "BuyFailed");
}

void TuiJianLibaoLayer::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // Both registrations hold a pointer to this layer, so they are dropped before it leaves the
    // stage.
    UserInfo::shardUserInfo()->forgetPurchaseListener(this);
    ModalLayer::onExit();
}

void TuiJianLibaoLayer::onlibaoBtnCallback() {
    // A tap during a pending charge is ignored, so a double tap does not request a second one.
    if (shoplinks::isChargePending()) return;
    shopui::playEffect("button.mp3");
    shoplinks::requestCharge(getProductCode(), this);
}

void TuiJianLibaoLayer::buyLibaoSuccess(eng::Ref*) {
    // The charge is credited where it is settled; the offer only refreshes and leaves. A shop
    // underneath shows the first-purchase reward itself.
    shoplinks::refreshHeaderMoney();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The reward is added only if neither the shop nor another reward is in the scene and
    // getShouChong() agrees.
    if (scene && !scene->getChildByTag(BubbleNewShopLayer::kTag) && !scene->getChildByTag(XinShouChongLayer::kTag) &&
        UserInfo::shardUserInfo()->getShouChong()) {
        if (XinShouChongLayer* reward = XinShouChongLayer::createShouChongLayer()) {
            reward->setEnterLayer(BubbleNewShopLayer::kTag);
            scene->addChild(reward, 1, XinShouChongLayer::kTag);
        }
    }
    close();
}

// A failed purchase leaves the offer open and its callback unused, so the player can tap the pack
// again or close it.
void TuiJianLibaoLayer::buyLibaoFailed(eng::Ref*) {}

void TuiJianLibaoLayer::onCloseBtnCallback() {
    shopui::playEffect("button.mp3");
    close();
}

void TuiJianLibaoLayer::onBack() { onCloseBtnCallback(); }

void TuiJianLibaoLayer::close() {
    // Later calls return here, which keeps the callback from running twice.
    if (m_closed) return;
    m_closed = true;
    // Removal from the parent may drop the last reference, so the layer holds itself until the
    // callback has returned.
    retain();
    UserInfo::shardUserInfo()->m_libaoPopOpen = false;
    // Moved to a local before the removal, so the call no longer depends on the member.
    std::function<void()> callback = std::move(m_callback);
    removeFromParent();
    if (callback) callback();
    release();
}
