/*
 * Builds a dark layer with ten heads on a pad and turns a tap into the player's new icon. The
 * heads are found again by tag, which is how a touch is matched to one. A pick goes from
 * onTouchEnded to choose, which updates the profile, then the server, then the settings screen if
 * it is found, and closes the layer.
 */
#include "screens/UserIcon.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "profile/UserInfo.h"
#include "screens/BubbleMenuSet.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

UserIcon* UserIcon::create() {
    auto* layer = new UserIcon();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UserIcon::init() {
    Size win = screens::winSize();
    if (!initWithColor(Color4B(0, 0, 0, 120), win.width, win.height)) return false;
    log("头像切换！！");
    Sprite* pad = screens::spriteFromSheet("touxiang_pad.png", "shezhi.plist");
    pad->setPosition(win.width / 2, win.height / 2);
    addChild(pad);
    m_pad = pad;
    const int current = UserInfo::shardUserInfo()->getUserIconId();
    for (int h = 1; h <= 10; ++h) {
        Sprite* head = screens::spriteFromSheet(screens::headIconFrame(h), "shezhi.plist");
        // Four heads to a row, each row 130 lower: head 6 has column 5 % 4 = 1 and row 5 / 4 = 1,
        // so it sits at (195, 205).
        head->setPosition((h - 1) % 4 * 120 + 75, 335 - (h - 1) / 4 * 130);
        pad->addChild(head, 1, kHeadTagBase + h);
        if (h == current) {
            Sprite* tick = screens::spriteFromSheet("xuanze.png", "newShopUI.plist");
            tick->setPosition(85, 20);
            head->addChild(tick);
        }
    }
    return true;
}

void UserIcon::onEnter() {
    ColorLayer::onEnter();
    setTouchEnabled(true);
}

void UserIcon::onExit() {
    setTouchEnabled(false);
    ColorLayer::onExit();
}

void UserIcon::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -130, true);
}

bool UserIcon::onTouchBegan(Touch* touch) {
    m_touchStart = touch->getLocation();
    return true;
}

void UserIcon::onTouchEnded(Touch* touch) {
    const Vec2 at = touch->getLocation();
    // A finger that moved 10 or more is not a pick. Such a drag, like a tap beside the heads,
    // falls through and closes the layer with the icon unchanged.
    if ((at - m_touchStart).length() < 10) {
        for (int h = 1; h <= 10; ++h) {
            Node* head = m_pad->getChildByTag(kHeadTagBase + h);
            if (head && head->getBoundingBox().containsPoint(m_pad->convertToNodeSpace(at))) {
                choose(h);
                return;
            }
        }
    }
    removeFromParent();
}

void UserIcon::choose(int head) {
    UserInfo* user = UserInfo::shardUserInfo();
    user->setUserIconID(head);
    if (user->m_userId != 0) {
        front_links::sendToServer(4);
    } else {
        // Without an id the profile still keeps the new icon. The notice takes down a waiting veil
        // that listens for it, and 0 is sent instead of 4.
        showMessageBox("获取id失败,请检查网络，稍后再试", "提示");
        NotificationCenter::getInstance()->postNotification("GotMessage");
        front_links::sendToServer(0);
    }
    if (auto* settings = dynamic_cast<BubbleMenuSet*>(screens::findScreen(ScreenTag::kSettings))) settings->showHeadIcon();
    removeFromParent();
}
