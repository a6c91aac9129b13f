/*
 * Builds a panel that drops in with a buy and a close button, then reports which one was pressed.
 * Both buttons end in finish(), which lets only the first press through. The report goes out at
 * once, or after the panel has slid down and the layer has left its parent. Paying is left to the
 * callback, since this code only checks whether the price can be met.
 */
#include "shop/ItemBarOffer.h"

#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/ShopUi.h"

ItemBarOffer* ItemBarOffer::createTarget() {
    auto* l = new ItemBarOffer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool ItemBarOffer::init() {
    if (!eng::Layer::init()) return false;
    shopui::loadScreenSheets();
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* panel = shopui::frameSprite("kuang_two.png");
    panel->setPosition({win.width / 2, win.height / 2 + 200});
    addChild(panel);
    m_panel = panel;
    const eng::Size s = panel->getContentSize();
    // Falls back to loading the picture as a plain file when no sprite frame of that name is
    // found.
    eng::NineSliceSprite* box = eng::NineSliceSprite::createWithSpriteFrameName("bagdise.png");
    if (!box) box = eng::NineSliceSprite::create("bagdise.png");
    box->setPreferredSize({0.75f * s.width, 0.4f * s.height});
    box->setPosition({0.5f * s.width, 0.6f * s.height});
    panel->addChild(box);
    auto* text = eng::BitmapLabel::create("解锁此道具栏可以使用背包中的\n全部道具，挑战关卡更简单，快\n入手试试吧！", "DescriptionZi.fnt");
    text->setPosition({box->getContentSize().width / 2, box->getContentSize().height / 2});
    box->addChild(text);
    auto* buy = shopui::button("button_small.png", {149, 73}, -128, [this] { buyBtnCallback(); }, "myCat.plist");
    buy->setPosition({s.width / 2 + 40, s.height * 0.25f});
    auto* label = eng::BitmapLabel::create("解  锁", "button_red.fnt");
    label->setPosition({74.5f, 36.5f});
    buy->addChild(label, 2);
    panel->addChild(buy, 1, kBuy);
    eng::Sprite* icon = shopui::frameSprite("zuanshi_1.png");
    icon->setPosition(buy->getPosition() + eng::Vec2{-140, 0});
    panel->addChild(icon, 2);
    eng::Sprite* price = shopui::frameSprite("x20_zi.png");
    price->setPosition(icon->getPosition() + eng::Vec2{50, 0});
    panel->addChild(price, 2);
    auto* closeBtn = shopui::button("close.png", {73, 73}, -128, [this] { closeBtnCallback(); }, "shezhi.plist");
    closeBtn->setPosition({0.9f * s.width, 0.9f * s.height});
    panel->addChild(closeBtn, 1, kClose);
    // The panel starts 200 above centre, so its offset runs 200, 0, 50, 0 and it settles in the
    // middle after a small bounce.
    panel->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, -200}), eng::MoveBy::create(0.1f, {0, 50}),
                                           eng::MoveBy::create(0.1f, {0, -50})));
    return true;
}

eng::Node* ItemBarOffer::button(int tag) const { return m_panel ? m_panel->getChildByTag(tag) : nullptr; }

void ItemBarOffer::closeBtnCallback() { finish(kClose, true); }

void ItemBarOffer::buyBtnCallback() {
    // Tested before the sound, so a repeated tap stays silent; finish() repeats the test for the
    // close button.
    if (m_done) return;
    shopui::playEffect("button.mp3");
    // Enough diamonds: the panel leaves first; short: the battle removes it for the shortfall flow.
    const bool enough = UserInfo::shardUserInfo()->canAfford(UserInfo::Currency::Diamonds, kPrice);
    finish(kBuy, enough);
}

void ItemBarOffer::finish(int tag, bool leave) {
    if (m_done) return;  // a second tap during the leaving move does nothing
    m_done = true;
    for (int t : {kClose, kBuy})
        if (auto* c = dynamic_cast<eng::Control*>(button(t))) c->setEnabled(false);
    eng::Node* pressed = button(tag);
    // The callback may drop this layer, so the layer is retained and the function copied first.
    // That also keeps `pressed`, a child of the panel, valid during the call.
    auto report = [this, pressed] {
        retain();
        auto callback = m_callback;
        if (callback) callback(pressed);
        release();
    };
    if (!leave) {
        report();
        return;
    }
    // removeFromParent() may give up the last reference, so this outer retain must come before it;
    // the one inside report() would be too late.
    m_panel->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, -200}), eng::CallFunc::create([this, report] {
                                                 retain();
                                                 removeFromParent();
                                                 report();
                                                 release();
                                             })));
}
