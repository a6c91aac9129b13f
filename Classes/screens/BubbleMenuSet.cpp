/*
 * Drives the settings screen. The layout reader binds nodes by name, then onNodeLoaded adds what
 * the layout lacks: switches, the about link, the nickname field and the id label. Switches write
 * straight to the shared UserInfo, while a nickname is written only when the keyboard closes, by
 * way of commitNickname. onTouchEnded decides whether a tap belongs to the field, the open
 * keyboard or the head picture. On leaving, the layer named by m_enterLayer is shown again.
 */
#include "screens/BubbleMenuSet.h"

#include <cctype>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/label/TextLabel.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "profile/UserInfo.h"
#include "screens/FrontScreens.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"
#include "screens/UserIcon.h"
#include "screens/WaitingLayer.h"

using namespace eng;

namespace {
constexpr Color3B kTextColour = screens::kInkOnCream;
}

bool BubbleMenuSet::isValidNickname(const std::string& name) {
    // The length counts bytes. "abc_123" passes with 7, an eleven-letter name fails, and an empty
    // one fails too.
    if (name.empty() || name.size() > 10) return false;
    // Reading each char as unsigned keeps isalnum within the range it is defined for. The 0x80
    // test turns down bytes of multi-byte characters even if the locale counts them as letters.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_') || c >= 0x80) return false;
    return true;
}

BubbleMenuSet* BubbleMenuSet::create() {
    auto* layer = new BubbleMenuSet();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BubbleMenuSet* BubbleMenuSet::createBubbleMenuSet() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("shezhi.plist");
    return screens::readScreen<BubbleMenuSet>(kClassName, "BubbleMenuSet.ccbi");
}

BubbleMenuSet::~BubbleMenuSet() {
    // The field calls back into this layer through its delegate, so the link is cut before the
    // layer is gone.
    if (m_nameField) m_nameField->setDelegate(nullptr);
}

bool BubbleMenuSet::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    if (name == "mainNode") return bindNode(mainNode, node);
    if (name == "musicNode") return bindNode(musicNode, node);
    if (name == "soundNode") return bindNode(soundNode, node);
    if (name == "nameNode") return bindNode(nameNode, node);
    if (name == "touxiangSp") return bindNode(touxiangSp, node);
    if (name == "nameSp") return bindNode(nameSp, node);
    if (name == "idSp") return bindNode(idSp, node);
    if (name == "back") return bindNode(back, node);
    if (name == "backBtn") return bindNode(backBtn, node);
    return false;
}

ControlCallback BubbleMenuSet::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "backBtnCall") return controlSelector(this, &BubbleMenuSet::backBtnCall);
    return {};
}

void BubbleMenuSet::onNodeLoaded(Node*) {
    // If one of these nodes is unbound, nothing is built and touches are not enabled here. That
    // matters because onTouchEnded uses m_nameField without a null check of its own. nameSp is not
    // required: the field's own box stands in for it.
    if (!mainNode || !musicNode || !soundNode || !nameNode || !touxiangSp || !idSp || !backBtn) return;
    UserInfo* user = UserInfo::shardUserInfo();
    auto* hint = TextLabel::create("点击头像更换", "Helvetica-Bold", 23);
    hint->setColor(kTextColour);
    hint->setPosition(touxiangSp->getPosition() - Vec2{0, 80});
    touxiangSp->getParent()->addChild(hint);

    auto* menu = Menu::create();
    menu->setPosition(0, 0);
    // Image order sets the meaning of the index: 0 is on, 1 is off. switchMenuCall reads it the
    // same way, so the two must change together.
    auto toggle = [this](bool on, Node* anchor, int tag) {
        auto* item = MenuItemToggle::create({MenuItemImage::create("on.png"), MenuItemImage::create("office.png")},
                                            menuSelector(this, &BubbleMenuSet::switchMenuCall));
        item->setSelectedIndex(on ? 0 : 1);
        item->setTag(tag);
        item->setPosition(anchor->getPosition() + Vec2{100, 0});
        return item;
    };
    menu->addChild(toggle(user->m_musicOn, musicNode, kMusicSwitch));
    menu->addChild(toggle(user->m_soundOn, soundNode, kSoundSwitch));
    // The toggle is first placed beside soundNode like the others; addGlyphSwitch then moves it to
    // its own row.
    addGlyphSwitch(menu, toggle(user->getColourGlyphs(), soundNode, kGlyphSwitch));
    auto* aboutText = TextLabel::create("关于", "Helvetica-Bold", 26);
    aboutText->setColor(kTextColour);
    auto* about = MenuItemLabel::create(aboutText, [this](Ref*) { guanyuBtnCall(); });
    about->setPosition(soundNode->getPosition() + Vec2{150, -60});
    menu->addChild(about);
    soundNode->getParent()->addChild(menu, 5);

    m_nameField = TextField::create(user->getUserName(), "Thonburi", 26);
    m_nameField->setPosition(idSp->getPosition());
    m_nameField->setDelegate(this);
    // The field accepts more than the 10 characters isValidNickname allows, so a name of 11 to 16
    // can be typed and is turned down on commit with a message.
    m_nameField->setMaxLength(16);
    nameNode->addChild(m_nameField, 2);
    m_idLabel = screens::whiteDigits(format("%d", user->m_userId));
    m_idLabel->setAnchorPoint({0.5f, 0.5f});
    m_idLabel->setPosition(idSp->getPosition() + Vec2{0, -55});
    nameNode->addChild(m_idLabel, 2);

    // One below the layer's own -127, so that the layer, which swallows touches, does not take the
    // button's taps first.
    backBtn->setTouchPriority(-128);
    screens::popIn(mainNode);
    showHeadIcon();
    setKeypadEnabled(true);
    setTouchPriority(-127);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void BubbleMenuSet::showHeadIcon() {
    if (!touxiangSp) return;
    // This sprite is never added to the scene; it only supplies the frame that is copied to the
    // head picture. Without a frame the old picture stays.
    Sprite* head = screens::spriteFromSheet(screens::headIconFrame(UserInfo::shardUserInfo()->getUserIconId()), "shezhi.plist");
    if (SpriteFrame* frame = head->getDisplayFrame()) touxiangSp->setDisplayFrame(frame);
}

void BubbleMenuSet::switchMenuCall(Ref* sender) {
    auto* item = static_cast<MenuItemToggle*>(sender);
    const bool on = item->getSelectedIndex() == 0;
    UserInfo* user = UserInfo::shardUserInfo();
    // The tag tells the three switches apart. Any tag other than music or glyph falls through to
    // sound, so a new switch needs its own branch.
    if (item->getTag() == kMusicSwitch) user->setMusicOn(on);
    else if (item->getTag() == kGlyphSwitch) user->setColourGlyphs(on);
    else user->setSoundOn(on);
}

void BubbleMenuSet::addGlyphSwitch(Menu* menu, MenuItem* item) {
    // A row under the sound switch: colour-blind shapes on the bubbles.
    const Vec2 row = soundNode->getPosition() + Vec2{0, -140};  // below the about link, clear of it
    // With soundNode at (200, 300) the row is (200, 160): the switch lands at (300, 160), the
    // caption at (180, 160), and the about link stays above at (350, 240).
    item->setPosition(row + Vec2{100, 0});
    menu->addChild(item);
    auto* caption = TextLabel::create("色盲模式", "Helvetica-Bold", 26);
    caption->setColor(kTextColour);
    caption->setPosition(row + Vec2{-20, 0});
    soundNode->getParent()->addChild(caption, 5);
}

void BubbleMenuSet::guanyuBtnCall() {
    // Hides the settings only if the about screen really opened, so a refusal does not leave the
    // player with nothing to tap.
    if (screens::openAbout(ScreenTag::kSettings, getParent())) setVisible(false);
}

void BubbleMenuSet::onTouchEnded(Touch* touch) {
    const Vec2 at = touch->getLocation();
    auto inside = [&](Node* n) {
        return n && n->getParent() && n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(at));
    };
    Node* fieldArea = nameSp ? nameSp : m_nameField;
    // The order of the tests matters. A tap on the field opens the keyboard; with the keyboard
    // open a tap only closes it, even on the head picture, and the picker needs another tap.
    if (inside(fieldArea) && !m_nameField->isAttachedWithIME()) {
        m_nameField->attachWithIME();
        return;
    }
    if (m_nameField->isAttachedWithIME()) m_nameField->detachWithIME();
    else if (inside(touxiangSp) && getParent() && !getParent()->getChildByTag(ScreenTag::kSettings + 1000))
        getParent()->addChild(UserIcon::create(), 20, ScreenTag::kSettings + 1000);
}

bool BubbleMenuSet::onTextFieldAttachWithIME(TextField*) {
    // The flag pairs each lift with one drop. Without it a repeated attach would raise the layer
    // by another 120 and leave it off its place.
    if (!m_keyboardRaised) {
        m_keyboardRaised = true;
        runAction(MoveBy::create(0.2f, {0, kKeyboardLift}));
    }
    return false;
}

bool BubbleMenuSet::onTextFieldDetachWithIME(TextField* field) {
    log("结束输入。。。");
    // Every detach commits the text, even if the player changed nothing.
    commitNickname(field->getString());
    if (m_keyboardRaised) {
        m_keyboardRaised = false;
        runAction(MoveBy::create(0.2f, {0, -kKeyboardLift}));
    }
    return false;
}

void BubbleMenuSet::commitNickname(const std::string& name) {
    UserInfo* user = UserInfo::shardUserInfo();
    if (!isValidNickname(name)) {
        log("输入错误");
        showMessageBox("昵称由字母数字或下划线组成，最大长度为10位！", "输入错误");
        m_nameField->setString("");
        return;
    }
    // Added only after the name has passed the check, so a rejected name returns without a waiting
    // layer.
    addChild(WaitingLayer::create(), 10);
    log("输入正确");
    // The old name must be saved before setUserName overwrites it; both the server's refusal and
    // the branch without an id rely on it.
    user->m_oldUserName = user->getUserName();
    user->setUserName(name.c_str());
    if (user->m_userId != 0) {
        front_links::sendToServer(1);  // a refusal puts the old name back
        return;
    }
    // With id 0 there is no account to rename, so the local change is undone before request 0 is
    // sent in place of request 1.
    user->setUserName(user->m_oldUserName.c_str());
    showMessageBox("获取id失败,请检查网络，稍后再试", "提示");
    NotificationCenter::getInstance()->postNotification("GotMessage");
    front_links::sendToServer(0);
}

void BubbleMenuSet::backBtnCall(Ref*, ControlEvent) {
    front_links::playButton();
    screens::showEnterLayer(m_enterLayer);
    // Comes last, since leaving the parent may release this layer, and m_enterLayer is read just
    // before.
    removeFromParent();
}

void BubbleMenuSet::keyBackClicked() {
    // While the about screen covers the settings this layer is hidden, and the back key must not
    // close it underneath.
    if (isVisible()) backBtnCall(nullptr, ControlEvent::TouchUpInside);
}
