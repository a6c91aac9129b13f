/*
 * Builds two modal reward screens: one is loaded from a layout whose nodes are bound by name, the
 * other is assembled in code from sprites. Each credits UserInfo under a WriteBatch, refreshes the
 * header money and then removes itself, with a flag that makes later taps in the same showing do
 * nothing. On the first screen the money paid so far decides, on entry, whether the claim button
 * or the button leading to the shop is shown. On the second the button only opens a dialog, and
 * confirming that dialog makes the credit.
 */
#include "shop/XinShouChongLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/ModalDialogOneButton.h"
#include "engine/core/Scene.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/EconomyLinks.h"
#include "shop/ShopUi.h"

// --- XinShouChongLayer ----------------------------------------------------------------------------

XinShouChongLayer* XinShouChongLayer::create() {
    // The autorelease pool owns the returned layer, so a caller has to add it to a parent or
    // retain it. If init fails the layer is deleted here and null comes back.
    auto* l = new XinShouChongLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

XinShouChongLayer* XinShouChongLayer::createShouChongLayer() {
    auto* l = shopui::loadScreen<XinShouChongLayer>(kClassName, "BubbleXinShouChong.ccbi", "the first-purchase reward");
    return l;
}

// The two buttons count as bound only if the node really is a ControlButton; otherwise the member
// is null and the result is false. Unknown names also give false.
bool XinShouChongLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (name == "queRenBtn") return (m_queRenBtn = dynamic_cast<eng::ControlButton*>(node)) != nullptr;
    if (name == "lingquBtn") return (m_lingquBtn = dynamic_cast<eng::ControlButton*>(node)) != nullptr;
    if (name == "mainNode") m_mainNode = node;
    else if (name == "shouchongzi_1") m_zi1 = node;
    else if (name == "shouchongzi_2") m_zi2 = node;
    else return false;
    return true;
}

eng::ControlCallback XinShouChongLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "queRenCallback") return [this](eng::Ref*, eng::ControlEvent) { queRenCallback(); };
    if (name == "lingquBtnCall") return [this](eng::Ref*, eng::ControlEvent) { lingquBtnCall(); };
    return {};
}

void XinShouChongLayer::onNodeLoaded(eng::Node*) {
    // The value is one below the -130 passed to makeModal in onEnter, and the two have to keep
    // that order if either changes. A button that was not bound is skipped.
    for (eng::ControlButton* b : {m_queRenBtn, m_lingquBtn})
        if (b) b->setTouchPriority(-131);
}

bool XinShouChongLayer::showsClaim() const { return m_lingquBtn && m_lingquBtn->isVisible(); }

void XinShouChongLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-130);
    // One test drives both pairs, so exactly one text and one button show: with 0 paid m_zi1 and
    // m_queRenBtn, with 1 or more m_zi2 and m_lingquBtn.
    const bool paid = UserInfo::shardUserInfo()->getChongzhiMoney() > 0;
    if (m_zi1) m_zi1->setVisible(!paid);
    if (m_zi2) m_zi2->setVisible(paid);
    if (m_queRenBtn) m_queRenBtn->setVisible(!paid);
    if (m_lingquBtn) m_lingquBtn->setVisible(paid);
    if (m_mainNode) shopui::popIn(m_mainNode);
}

void XinShouChongLayer::lingquBtnCall() {
    if (m_done) return;
    m_done = true;
    shopui::playEffect("button.mp3");
    UserInfo* user = UserInfo::shardUserInfo();
    // The reward belongs to a first purchase that has not been claimed yet: one claim per flag.
    if (user->getShouChong()) {
        // The batch lasts until the end of this block, so it is over before the header is
        // refreshed below.
        UserInfo::WriteBatch batch;
        user->setShouChong(false);
        user->creditMoney(kCoins);
        user->creditZuan(kDiamonds);
    } else {
        eng::logWarn("first-purchase reward: already claimed");
    }
    shoplinks::refreshHeaderMoney();
    // This runs on both branches, so the button also goes when the reward had been claimed before.
    if (eng::Node* map = shopui::sceneChild(6))
        if (eng::Node* button = map->getChildByTag(1111)) button->setVisible(false);
    close();
}

void XinShouChongLayer::queRenCallback() {
    if (m_done) return;
    m_done = true;
    shopui::playEffect("button.mp3");
    // Removal may drop the last reference to this layer, so the code after it uses no members,
    // only the director, the scene and constants.
    close();
    // From the level map, the shop opens on its gift packs.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || !scene->getChildByTag(6) || scene->getChildByTag(BubbleNewShopLayer::kTag)) return;
    if (BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer()) {
        // Both values are set before addChild, because adding a node to a running scene can enter
        // it at once.
        shop->setEnterLayer(6);
        shop->setEnterMenu(1);
        scene->addChild(shop, 0, BubbleNewShopLayer::kTag);
    }
}

void XinShouChongLayer::close() {
    // Back comes here directly, so the flag is set again: a button callback arriving later finds
    // the screen done and credits nothing.
    m_done = true;
    removeFromParent();
}

// --- XinshouLibao ---------------------------------------------------------------------------------

XinshouLibao* XinshouLibao::create() {
    auto* l = new XinshouLibao();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool XinshouLibao::init() {
    if (!ModalLayer::init()) return false;
    shopui::loadScreenSheets();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* bg = shopui::frameSprite("mainA.png", "newShopUI.plist");
    bg->setPosition({win.width / 2, win.height * 0.55f});
    addChild(bg);
    const eng::Size s = bg->getContentSize();
    auto* title = eng::BitmapLabel::create("新手大礼", "title_l.fnt");
    title->setPosition({s.width / 2, s.height * 0.85f});
    bg->addChild(title);
    eng::Sprite* pic = shopui::frameSprite("libao_xinshou.png");
    pic->setPosition({s.width / 2, s.height * 0.55f});
    bg->addChild(pic);
    m_claimBtn = shopui::button("libaoanniu_lingqu.png", {175, 87}, -131, [this] { queRenCallBack(); }, "loginUI.plist");
    m_claimBtn->setPosition({s.width / 2, s.height * 0.2f});
    bg->addChild(m_claimBtn, 1);
    return true;
}

void XinshouLibao::onEnter() {
    ModalLayer::onEnter();
    makeModal(-130);
}

void XinshouLibao::queRenCallBack() {
    if (m_claimed || !m_claimBtn->isEnabled()) return;
    // Nothing is credited yet. The disabled button guards the time until the dialog is confirmed,
    // and m_claimed takes over from there.
    m_claimBtn->setEnabled(false);  // one dialog, one credit
    auto* dialog = ModalDialogOneButton::create("新手礼包领取成功，\n请到背包界面进行查看");
    dialog->setCallbackFunc(nullptr, [this](eng::Node*) { lingquOKCallBack(); });  // a child: no cycle
    addChild(dialog, 10);
}

void XinshouLibao::lingquOKCallBack() {
    if (m_claimed) return;
    m_claimed = true;
    shopui::playEffect("button.mp3");
    UserInfo* user = UserInfo::shardUserInfo();
    {
        UserInfo::WriteBatch batch;
        user->creditZuan(20);
        user->creditGoods(19, 3);
        user->creditMoney(1000);
        for (int id : {1, 3, 5, 2}) user->creditGoods(id, 3);
    }
    shoplinks::refreshHeaderMoney();
    shopui::showEnterLayer(m_enterLayer);
    if (m_enterLayer == 2) user->runMusicByTAG(0);
    // Removal could delete the layer while this method still runs, so it holds a reference until
    // the end. The callback is moved to a local first, which also means it can run only once;
    // release stays last because it may delete this.
    retain();
    std::function<void()> callback = std::move(m_callback);
    removeFromParent();
    if (callback) callback();
    release();
}
