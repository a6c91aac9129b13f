/*
 * Builds the body the message dialogs share and turns a button release into one call to the
 * opener. initWithText must succeed before addButton, since the buttons become children of the
 * frame it creates. A release runs finish, which calls the stored callback and takes the dialog
 * off its parent. Touches are claimed while the dialog is on stage, from onEnter to onExit.
 */
#include "screens/MessageDialog.h"

#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "screens/ScreenKit.h"

using namespace eng;

bool MessageDialog::initWithText(const std::string& text) {
    Size win = Director::getInstance()->getWinSize();
    if (!initWithColor(Color4B(0, 0, 0, 128), win.width, win.height)) return false;
    m_text = text;
    m_frame = Sprite::create("kuang_two.png");
    m_frame->setPosition(win.width / 2, win.height / 2);
    addChild(m_frame);
    Size f = m_frame->getContentSize();
    auto* label = BitmapLabel::create(text, "DescriptionZi.fnt");
    label->setScale(1.3f);
    label->setColor(screens::kInkOnCream);
    label->setPosition(f.width / 2, f.height / 2 + 50);
    m_frame->addChild(label);
    return true;
}

ControlButton* MessageDialog::addButton(const std::string& image, Vec2 centre, int tag, Node* arg) {
    auto* button = ControlButton::create(NineSliceSprite::create(image));
    button->setPreferredSize({175, 87});
    button->setPosition(centre);
    button->setTag(tag);
    button->setTouchPriority(kButtonPriority);
    // arg is captured as a plain pointer and not retained here, so it must live as long as the
    // button can be pressed.
    button->addHandler([this, arg](Ref* sender, ControlEvent) { finish(arg ? arg : static_cast<Node*>(sender)); },
                       ControlEvent::TouchUpInside, this);
    m_frame->addChild(button);
    return button;
}

void MessageDialog::setCallbackFunc(Ref* target, Callback callback) {
    m_target = target;
    m_selector = std::move(callback);
}

void MessageDialog::finish(Node* arg) {
    RefPtr<Ref> keep(this);  // the callback may remove the dialog's parent
    RefPtr<Ref> target = std::move(m_target);
    Callback callback = std::move(m_selector);
    // Cleared before the call, so a second release during the callback finds nothing to run; a
    // moved-from function is not guaranteed to be empty.
    m_target = nullptr;
    m_selector = nullptr;
    if (callback) callback(arg);
    removeFromParent();
}

void MessageDialog::onEnter() {
    ColorLayer::onEnter();
    setTouchEnabled(true);
}

void MessageDialog::onExit() {
    setTouchEnabled(false);
    ColorLayer::onExit();
}

void MessageDialog::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
