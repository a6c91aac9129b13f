/*
 * Builds a small pop-up for boasting about the last battle, with two Weixin buttons, a Weibo
 * button and a close button. createShareLayer stores the battle kind and lays out the pad. Each
 * button calls a handler that plays the click sound and removes the layer, and the share handlers
 * also pass the text from shareText to MyTool.
 */
#include "screens/ShareLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"

using namespace eng;

namespace {
const char* const kClosing = "我正在玩《Vellomar》，泡泡射击加上打僵尸，快来和我一起闯关吧！";
}

ShareLayer* ShareLayer::createShareLayer(int kind) {
    auto* layer = new ShareLayer();
    if (!layer->initWithKind(kind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

std::string ShareLayer::shareText(int kind) {
    UserInfo* user = UserInfo::shardUserInfo();
    switch (kind) {
    case kEndlessRun:
        return std::string("我在《Vellomar》的僵尸派对中狂奔了“") + format("%f", user->m_runDistance) + "米”，好紧张！" + kClosing;
    case kCounterAttack:
        return std::string("我在《Vellomar》的全面反击中消灭了“") + format("%d", user->m_killNum) + "”只僵尸，好恐怖啊！" + kClosing;
    // An unknown kind falls into the level text, as kLevelPassed does. It names the level below
    // m_curLevel, so a current level of 8 is told as 7 passed.
    default:
        return std::string("史上最难《Vellomar》我通过了") + format("%d", user->m_curLevel - 1) + "关，好厉害！" + kClosing;
    }
}

bool ShareLayer::initWithKind(int kind) {
    if (!Layer::init()) return false;
    m_shareKind = kind;
    auto* cache = SpriteFrameCache::getInstance();
    if (!cache->getSpriteFrameByName("touxiang_pad.png")) cache->addSpriteFramesWithFile("shezhi.plist");
    Size win = screens::winSize();
    auto* holder = Node::create();
    addChild(holder);
    auto* pad = Sprite::createWithSpriteFrameName("touxiang_pad.png");
    const Vec2 P{win.width / 2, win.height / 2};
    pad->setPosition(P);
    pad->setScale(0.7f);
    holder->addChild(pad);
    const Size s = pad->getContentSize();
    struct Control {
        const char* frame;
        Size size;
        Vec2 centre;
        int tag;
        const char* caption;
        std::function<void()> step;
    };
    // Centres are offsets from the middle of the screen. The buttons sit in the unscaled holder,
    // not in the pad, so pad sizes are multiplied by the pad's 0.7 scale by hand: a pad 600 wide
    // puts the moments button 0.3 * 600 * 0.7 = 126 to the right.
    const Control controls[] = {
        {"close_2.png", {73, 73}, P + Vec2{0.5f * s.width * 0.7f, 0.35f * s.height * 0.7f}, -1, nullptr, [this] { close(); }},
        {"icon_weixin.png", {100, 101}, P + Vec2{0, 15}, kFriends, " 分享到\n微信好友", [this] { shareWeixin(kFriends); }},
        {"icon_pengyouquan.png", {100, 101}, P + Vec2{0.3f * s.width * 0.7f, 15}, kMoments, "分享到\n朋友圈",
         [this] { shareWeixin(kMoments); }},
        {"icon_weibo.png", {99, 79}, P + Vec2{-0.3f * s.width * 0.7f, 15}, -1, " 分享到\n新浪微博", [this] { shareWeibo(); }},
    };
    for (const Control& c : controls) {
        auto* button = ControlButton::create(NineSliceSprite::create(c.frame));
        button->setPreferredSize(c.size);
        button->setPosition(c.centre);
        button->setTag(c.tag);
        button->setTouchPriority(-130);
        // Copied out because the controls array dies when this method returns, while the button
        // keeps its handler; a reference to c would dangle.
        std::function<void()> step = c.step;
        button->addHandler([step](Ref*, ControlEvent) { step(); }, ControlEvent::TouchUpInside, this);
        holder->addChild(button, 1);
        if (c.caption) {
            auto* caption = BitmapLabel::create(c.caption, "DescriptionZi.fnt");
            caption->setPosition(c.centre - Vec2{0, 80});
            holder->addChild(caption, 1);
        }
    }
    return true;
}

void ShareLayer::onEnter() {
    Layer::onEnter();
    setTouchEnabled(true);
}

void ShareLayer::onExit() {
    setTouchEnabled(false);
    Layer::onExit();
}

void ShareLayer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -129, true);
}

void ShareLayer::shareWeixin(int target) {
    RefPtr<ShareLayer> keep(this);
    front_links::playButton();
    MyTool::shareToWX(shareText(m_shareKind), target);
    removeFromParent();
}

void ShareLayer::shareWeibo() {
    RefPtr<ShareLayer> keep(this);
    front_links::playButton();
    // The layer leaves its parent before m_shareKind is read. That may drop the last other
    // reference, so the guard above is what keeps the read valid.
    removeFromParent();
    MyTool::shareToSina(shareText(m_shareKind));
}

void ShareLayer::close() {
    front_links::playButton();
    removeFromParent();
}
