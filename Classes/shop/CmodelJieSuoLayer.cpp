/*
 * Sells a game mode for diamonds. createLayer loads the layout and fixes the kind, and onEnter
 * fills in the texts for it. The buy button either pays and stores the unlock, then closes and
 * runs the callback, or, when the balance is short, swaps the dialog for an offer that leads on to
 * the purchase dialog. m_done is shared by these exits, so the buy and close buttons do nothing
 * once one of them has been taken.
 */
#include "shop/CmodelJieSuoLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapLabel.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/NewBuyLayer.h"
#include "shop/ShopUi.h"
#include "shop/Spending.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {
void setText(eng::Node* label, const std::string& text) {
    // A missing label, or one of another type, is skipped silently.
    if (auto* b = dynamic_cast<eng::BitmapLabel*>(label)) b->setString(text);
}
}  // namespace

CmodelJieSuoLayer* CmodelJieSuoLayer::create() {
    auto* l = new CmodelJieSuoLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

CmodelJieSuoLayer* CmodelJieSuoLayer::createLayer(int kind) {
    auto* l = shopui::loadScreen<CmodelJieSuoLayer>(kClassName, "BubbleModelJieSuo.ccbi", "the mode-unlock dialog");
    if (!l) return nullptr;
    // Any kind other than 1 becomes 0, so price, report code and unlock flag always agree. It is
    // set after loading, which is why the texts wait for onEnter.
    l->m_kind = kind == 1 ? 1 : 0;
    return l;
}

bool CmodelJieSuoLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    struct Binding {
        const char* name;
        eng::Node** slot;
    };
    const Binding all[] = {{"mainNode", &m_mainNode},       {"description", &m_description}, {"costZuanNum", &m_costZuanNum},
                           {"curStarNum", &m_curStarNum},   {"needStartNum", &m_needStartNum}, {"cost_zi", &m_costZi},
                           {"button", &m_button},           {"closeBtn", &m_closeBtn}};
    for (const Binding& b : all)
        if (name == b.name) return (*b.slot = node) != nullptr;
    return false;
}

eng::ControlCallback CmodelJieSuoLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "buttonCallback") return [this](eng::Ref*, eng::ControlEvent) { onBtnCallback(); };
    if (name == "closeBtnCallback") return [this](eng::Ref*, eng::ControlEvent) { closeBtnCallback(); };
    return {};
}

void CmodelJieSuoLayer::onNodeLoaded(eng::Node*) {
    for (eng::Node* n : {m_button, m_closeBtn})
        if (auto* b = dynamic_cast<eng::ControlButton*>(n)) b->setTouchPriority(-129);
}

void CmodelJieSuoLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-128);
    setKeypadEnabled(false);  // the dialog has no back-key handling of its own
    setText(m_curStarNum, eng::format("%d", UserInfo::shardUserInfo()->getAllStarts()));
    // Kind 0 keeps the texts that come with the layout; only the star count is filled in for it.
    if (m_kind != 1) return;
    setText(m_needStartNum, "100");
    if (m_needStartNum) m_needStartNum->setPositionX(m_needStartNum->getPositionX() + 5);
    setText(m_description, "解锁此玩法需要获得100枚过关星\n星就可以了。获得最好成绩和\n世界玩家大比拼！");
    setText(m_costZi, "花费60钻石直接解锁");
    setText(m_costZuanNum, "x60");
}

void CmodelJieSuoLayer::onBtnCallback() {
    if (m_done) return;  // a second tap while the first is handled
    shopui::playEffect("button.mp3");
    const int price = priceOf(m_kind);
    UserInfo* user = UserInfo::shardUserInfo();
    // The unlock is stored with the debit, so neither a lost callback nor a kill loses what was paid.
    const BuyResult r = payForUpgrade(true, price, m_kind == 1 ? "SD2022" : "SD2021", eng::format("%d", price), [&] {
        if (m_kind == 1) user->setCountJiesuo(true);
        else user->setNoEndJiesuo(true);
    });
    if (r == BuyResult::Short) {
        gotoShopCallBack();
        return;
    }
    m_done = true;
    // Leaving the parent may drop the last reference, so the dialog holds itself until the
    // callback has returned.
    retain();
    // Moved to a local, so the callback no longer depends on the member and can't be run from it
    // again.
    std::function<void()> onUnlocked = std::move(m_onUnlocked);
    removeFromParent();
    if (onUnlocked) onUnlocked();
    release();
}

void CmodelJieSuoLayer::gotoShopCallBack() {
    m_done = true;
    shopui::playEffect("button.mp3");
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene) {
        auto* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(UserInfo::shardUserInfo()->getTuijianLibao());
        // The offer is added before this dialog goes; with no running scene the dialog simply
        // closes.
        offer->setEnterLayer(19);
        // The unlock dialog is gone by then; the 60-diamond pack follows the offer.
        offer->setCallBack([] { goNewBuyLayer(); });
        scene->addChild(offer, 1, TuiJianLibaoLayer::kTag);
    }
    removeFromParent();
}

void CmodelJieSuoLayer::goNewBuyLayer() {
    // The scene is looked up again because this runs later, from the offer's callback, when
    // another scene may be running.
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    if (!s) return;
    NewBuyLayer* dialog = NewBuyLayer::create();
    dialog->setEnterLayerTag(2);
    dialog->setBuyGood(57, -1);
    s->addChild(dialog, 0, NewBuyLayer::kTag);
}

void CmodelJieSuoLayer::closeBtnCallback() {
    if (m_done) return;
    m_done = true;
    shopui::playEffect("button.mp3");
    removeFromParent();
}
