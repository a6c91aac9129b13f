/*
 * Shows short-lived feedback for the upgrade screens: header refreshes, a text pad and a success
 * card. The pad and the card animate from onEnter and end their action sequence by removing
 * themselves, so callers only add them to a parent. Text for the card is stored first and reaches
 * its labels on entry.
 */
#include "shop/CUpdateTools.h"

#include <cstring>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "profile/UserInfo.h"
#include "shop/EconomyLinks.h"
#include "shop/ShopUi.h"

// --- CUpdateTools ---------------------------------------------------------------------------------

void CUpdateTools::updateMoneyDisplay(float) { shoplinks::refreshHeaderMoney(); }

// Both display calls refresh the whole header from the profile and ignore the amount passed in.
void CUpdateTools::updateZuanDisplay(float) { shoplinks::refreshHeaderMoney(); }

void CUpdateTools::createMessageBox(eng::Node* layer, const std::string& text) {
    // A message that arrives while another is showing is dropped, not queued; the tag is free
    // again once the pad removes itself.
    if (!layer || layer->getChildByTag(kTagMessage)) return;
    CIntroducePad* pad = CIntroducePad::createWithText(text, true, 320, 100);
    const eng::Size s = layer->getContentSize();
    pad->setPosition({s.width / 2, s.height / 2});
    layer->addChild(pad, 10, kTagMessage);
}

// --- CIntroducePad --------------------------------------------------------------------------------

CIntroducePad* CIntroducePad::createWithText(const std::string& text, bool autoHide, float width, float) {
    auto* pad = new CIntroducePad();
    pad->init();
    pad->autorelease();
    pad->m_autoHide = autoHide;
    auto* cache = eng::SpriteFrameCache::getInstance();
    if (!cache->getSpriteFrameByName("jiangli_pad.png")) cache->addSpriteFramesWithFile("qiandao.plist");
    // Height grows with the text's length in bytes, not characters: 300 bytes give n = 8 and a
    // height of 208, while anything under 252 bytes keeps 166. The height argument is ignored.
    const int n = static_cast<int>(text.size() / 36);
    const float h = n > 6 ? 26.f * n : 166.f;
    eng::NineSliceSprite* bg = eng::NineSliceSprite::createWithSpriteFrameName("jiangli_pad.png");
    if (!bg) bg = eng::NineSliceSprite::create("jiangli_pad.png");
    bg->setPreferredSize({width, h});
    pad->addChild(bg);
    pad->m_bg = bg;
    pad->m_label = eng::TextLabel::create(text, "Arial-BoldMT", 23, {width - 40, h}, eng::TextHAlign::Center,
                                          eng::TextVAlign::Center);
    pad->m_label->setPosition({width / 2, h / 2});
    // The label is a child of the background, so setMyAnch shifts both together.
    bg->addChild(pad->m_label);
    return pad;
}

// The pad keeps the size worked out from its first text, so a much longer one will not enlarge it.
void CIntroducePad::setText(const std::string& text) { m_label->setString(text); }

const std::string& CIntroducePad::getText() const { return m_label->getString(); }

void CIntroducePad::setMyAnch(eng::Vec2 anchor) { m_bg->setAnchorPoint(anchor); }

void CIntroducePad::onEnter() {
    eng::Node::onEnter();
    if (!m_autoHide) return;
    setScale(0.02f);
    // The pad lives about 2.4 seconds: 0.2 growing, 2.0 still, 0.2 shrinking. Do not keep a
    // pointer to an auto-hiding pad beyond that.
    runAction(eng::Sequence::create(eng::EaseSineIn::create(eng::ScaleTo::create(0.2f, 1.0f)),
                                    eng::DelayTime::create(2.0f),
                                    eng::EaseSineIn::create(eng::ScaleTo::create(0.2f, 0.02f)),
                                    eng::RemoveSelf::create()));
}

// --- CUpdateOK ------------------------------------------------------------------------------------

CUpdateOK* CUpdateOK::create() {
    auto* l = new CUpdateOK();
    l->init();
    l->autorelease();
    return l;
}

CUpdateOK* CUpdateOK::createUpdateOKLayer(const std::string& description, const std::string& title) {
    auto* card = shopui::loadScreen<CUpdateOK>(kClassName, "CUpateOK.ccbi", "a success card");
    if (!card) return nullptr;
    // The layout is already loaded here, so the texts can't be applied in onNodeLoaded; onEnter
    // does it.
    card->m_description = description;
    card->m_title = title;
    return card;
}

bool CUpdateOK::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (name == "backNode") m_backNode = node;
    else if (name == "desLabel") m_desLabel = dynamic_cast<eng::BitmapLabel*>(node);
    else if (name == "titleLabel") m_titleLabel = dynamic_cast<eng::BitmapLabel*>(node);
    else return false;
    return true;
}

// Starting small gives the first scale action in onEnter something to grow from.
void CUpdateOK::onNodeLoaded(eng::Node*) { setScale(0.1f); }

void CUpdateOK::onEnter() {
    eng::Layer::onEnter();
    // Either label may be null, when the layout lacks it or it is not a bitmap label.
    if (m_desLabel) m_desLabel->setString(m_description);
    if (m_titleLabel) m_titleLabel->setString(m_title);
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.25f, 1.3f), eng::ScaleTo::create(0.1f, 1.0f),
                                    eng::DelayTime::create(2.5f), eng::RemoveSelf::create()));
}
