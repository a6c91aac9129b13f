// The item bar bought once for diamonds from inside a battle.
#include "battle/MainGameLayer.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScrollView.h"
#include "profile/UserInfo.h"
#include "shop/CUpdateTools.h"
#include "shop/ItemBarOffer.h"
#include "shop/NewBuyLayer.h"
#include "shop/Spending.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {
// Pauses the battle to sell the item bar for diamonds and puts touch back afterwards.
// tanchuJiesuoDao opens the offer and saves m_canTouch in m_touchBeforeOffer; buyDaojulanCallback
// then treats a tap as close, purchase or shortfall. A shortfall leads through a pack and, if
// there are still too few diamonds, a buy dialog, before buyOver runs.
constexpr int kTagBoughtPad = 1000056;
constexpr float kBarSlide = 405;
}  // namespace

void MainGameLayer::tanchuJiesuoDao() {
    // One offer at a time: a second would save the already cleared m_canTouch, and the touch state
    // from before would be lost.
    if (getChildByTag(ItemBarOffer::kTag)) return;
    if (m_itemBar && !m_itemBarOpen) {
        m_itemBar->runAction(eng::MoveBy::create(0.3f, {-kBarSlide, 0}));
        m_itemBarOpen = true;
    }
    pauseAll();
    m_touchBeforeOffer = m_canTouch;
    m_canTouch = false;
    ItemBarOffer* offer = ItemBarOffer::createTarget();
    offer->setCallbackFunc([this](eng::Node* button) { buyDaojulanCallback(button); });
    addChild(offer, 10, ItemBarOffer::kTag);
}

void MainGameLayer::buyDaojulanCallback(eng::Node* button) {
    UserInfo* user = UserInfo::shardUserInfo();
    // A null button is treated like the close button.
    if (!button || button->getTag() == ItemBarOffer::kClose) {
        resumeAll();
        m_canTouch = m_touchBeforeOffer;
        if (m_itemBar && m_itemBarOpen) {
            m_itemBar->runAction(eng::MoveBy::create(0.3f, {kBarSlide, 0}));
            m_itemBarOpen = false;
        }
        if (auto* scroll = dynamic_cast<eng::ScrollView*>(m_itemScroll)) scroll->setContentOffset(scroll->minContainerOffset());
        return;
    }
    const BuyResult r = payForUpgrade(true, ItemBarOffer::kPrice, "SD2020", "20", [user] { user->setBuyDaoJuLan(true); });
    if (r == BuyResult::Bought) {
        resumeAll();
        m_canTouch = m_touchBeforeOffer;
        skillRefresh();
        if (!getChildByTag(kTagBoughtPad)) {
            const eng::Size win = eng::Director::getInstance()->getVisibleSize();
            CIntroducePad* pad = CIntroducePad::createWithText("购买成功！", true, 320, 0);
            pad->setPosition({win.width / 2, win.height / 2});
            addChild(pad, 10, kTagBoughtPad);
        }
        return;
    }
    // Short of diamonds: the offer of a pack; the bar stays locked until it is paid for.
    removeChildByTag(ItemBarOffer::kTag);
    m_pendingGoods = -1;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto* pack = TuiJianLibaoLayer::createTuiJianLibaoLayer(user->getTuijianLibao());
    pack->setEnterLayer(getTag());
    // The callback uses this layer later, so a reference is held until it has run; release comes
    // last there because it may destroy the layer.
    retain();
    pack->setCallBack([this] {
        itemBarShortfallOver();
        release();
    });
    scene->addChild(pack, 1, TuiJianLibaoLayer::kTag);
}

void MainGameLayer::itemBarShortfallOver() {
    m_canTouch = m_touchBeforeOffer;
    // With 30 diamonds or more it goes straight to buyOver, with 29 the dialog opens; without a
    // parent there is nowhere to add one.
    if (UserInfo::shardUserInfo()->getGameZuan() > 29 || !getParent()) {
        buyOver();
        return;
    }
    NewBuyLayer* dialog = NewBuyLayer::create();
    dialog->setBuyGood(57, -1);
    dialog->setEnterLayerTag(getTag());
    dialog->setCallBack([this] { buyOver(); });
    getParent()->addChild(dialog, 0, NewBuyLayer::kTag);
}
