/*
 * Shows a page of text in a framed picture that blocks the screen beneath it. create runs init,
 * which places the frame and texts around a node at the window centre and adds two buttons;
 * onEnter then switches touches on. Both buttons and the back key end in close, which brings back
 * the opener and removes the layer.
 */
#include "screens/BubbleAboutLayer.h"

#include "engine/label/TextLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/ScreenKit.h"

using namespace eng;

// Build settings: who made the game and where players reach support.
#ifndef BUBBLE_MAKER_LINE
#define BUBBLE_MAKER_LINE "出品：月鹑游戏工作室"
#endif
#ifndef BUBBLE_SUPPORT_IM
#define BUBBLE_SUPPORT_IM "客服QQ：800000000"
#endif
#ifndef BUBBLE_SUPPORT_MAIL
#define BUBBLE_SUPPORT_MAIL "客服邮箱：support@example.com"
#endif

namespace {
const char* const kRightsNotice =
    "\n本游戏的著作权归月鹑游戏工作室所有，游戏中的文字、图片等内容均由月鹑游戏工作室负责，"
    "与支付渠道运营方无关。";
constexpr Color3B kTextColour = screens::kInkOnCream;
}  // namespace

BubbleAboutLayer* BubbleAboutLayer::create() {
    auto* layer = new BubbleAboutLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets an autoreleased layer and must add it to a parent to keep it.
    layer->autorelease();
    return layer;
}

bool BubbleAboutLayer::init() {
    if (!Layer::init()) return false;
    Size win = screens::winSize();
    auto* centre = Node::create();
    centre->setPosition(win.width / 2, win.height / 2);
    addChild(centre);
    auto* frame = Sprite::create("kuang_two.png");
    centre->addChild(frame);
    const Size f = frame->getContentSize();

    const bool notice = UserInfo::shardUserInfo()->m_sdkType == 1;
    // Four lines of blanks follow the maker line, and the notice, if shown, starts below them.
    m_mainText = std::string(BUBBLE_MAKER_LINE) + "\n     \n     \n     \n     ";
    if (notice) m_mainText += kRightsNotice;
    auto* main = notice ? TextLabel::create(m_mainText, "Helvetica", 24, {400, 200}, TextHAlign::Left, TextVAlign::Center)
                        : TextLabel::create(m_mainText, "Helvetica", 24);
    main->setColor(kTextColour);
    // With the notice the anchor is the bottom of the 400 by 200 box, so the support lines hang
    // beneath it. Without it the anchor is the middle of the text, so they fall on the blank
    // lines.
    main->setAnchorPoint(notice ? Vec2{0, 0} : Vec2{0, 0.5f});
    main->setPosition(notice ? Vec2{60 - f.width / 2, f.height / 2 - 280} : Vec2{60 - f.width / 2, f.height / 2 - 160});
    centre->addChild(main);
    const struct { const char* text; float below; } lines[] = {{BUBBLE_SUPPORT_IM, 10}, {BUBBLE_SUPPORT_MAIL, 40}};
    for (const auto& l : lines) {
        auto* label = TextLabel::create(l.text, "Helvetica", 24);
        label->setColor(kTextColour);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(main->getPosition() - Vec2{0, l.below});
        centre->addChild(label);
    }

    auto* backBtn = ControlButton::create(NineSliceSprite::createWithSpriteFrameName("backMain.png"));
    backBtn->setPreferredSize({90, 90});
    backBtn->setPosition(win.width / 10, win.height / 20);
    backBtn->setTouchPriority(-130);
    backBtn->addHandler([this](Ref*, ControlEvent) { close(); }, ControlEvent::TouchUpInside, this);
    addChild(backBtn, 1);
    auto* closeBtn = ControlButton::create(NineSliceSprite::createWithSpriteFrameName("close.png"));
    closeBtn->setPreferredSize({73, 73});
    // Measured inside the frame, its parent, whereas the back button is placed in the layer.
    closeBtn->setPosition(0.9f * f.width, 0.92f * f.height);
    closeBtn->setTouchPriority(-130);
    closeBtn->addHandler([this](Ref*, ControlEvent) { close(); }, ControlEvent::TouchUpInside, this);
    frame->addChild(closeBtn, 1);
    // The buttons' -130 has to come ahead of this, because the layer accepts and swallows the
    // touches it gets.
    setTouchPriority(-128);
    setSwallowsTouches(true);
    setKeypadEnabled(true);
    return true;
}

void BubbleAboutLayer::onEnter() {
    Layer::onEnter();
    setTouchEnabled(true);
}

void BubbleAboutLayer::close() {
    // With no opener found, the layer is just removed.
    if (Node* opener = screens::findScreen(m_enterLayer); opener && !opener->isVisible()) opener->setVisible(true);
    removeFromParent();
}
