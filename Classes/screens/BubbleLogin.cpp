/*
 * Runs the title scene. init places the logo animation over a backdrop and schedules
 * showStartButton for when the logo has played; the button's handler leads to startGame, which
 * replaces the scene with the main menu. m_start and m_started guard those two steps, so a second
 * call to either returns at once. The profile is touched on the way to record the device and to
 * report a new player.
 */
#include "screens/BubbleLogin.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/BubbleWelcome.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

BubbleLogin* BubbleLogin::create() {
    auto* layer = new BubbleLogin();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Scene* BubbleLogin::scene() {
    Scene* scene = Scene::create();
    scene->addChild(create());
    return scene;
}

bool BubbleLogin::init() {
    if (!Layer::init()) return false;
    front_links::playEffect("zoomgotodie.mp3");
    Size win = screens::winSize();
    const float k = screens::aspectFactor();
    auto* logo = BubbleAnimations::create(BubbleAnimations::kSkeleton, "logo", BubbleAnimations::kOnceAndHold);
    logo->setPosition(0.55f * win.width, 0.5f * win.height);
    addChild(logo, 1);
    auto* backdrop = Sprite::create("logo.png");
    backdrop->setPosition(win.width / 2, win.height / 2);
    // Only a factor above 1 enlarges the backdrop, for example 1.2 draws it at 1.2 times its size.
    // Below 1 it keeps its size and the logo drops from 0.5 to 0.4 of the window height.
    if (k > 1) {
        backdrop->setScale(k);
    } else if (k < 1) {
        log("图像出屏幕");
        logo->setPosition(0.55f * win.width, 0.4f * win.height);
    }
    addChild(backdrop, 0);
    scheduleOnce([this](float) { showStartButton(); }, "startButton", logo->getSpinTime());

    UserInfo* user = UserInfo::shardUserInfo();
    user->setMacAdress(front_links::deviceIdentifier());
    // The flag is set straight after the event, so a later visit to this screen with the same
    // profile does not report the player as new again.
    if (!user->getFirstIntoGame()) {
        front_links::sendEvent(1, "NewPlayer");
        user->setFirstIntoGame(true);
    }
    setKeypadEnabled(true);
    return true;
}

void BubbleLogin::onEnter() {
    Layer::onEnter();
    front_links::runMusic(MusicTag::kMenu);
}

void BubbleLogin::showStartButton() {
    if (m_start) return;
    Size win = screens::winSize();
    m_start = ControlButton::create(NineSliceSprite::createWithSpriteFrameName("start.png"));
    m_start->setPreferredSize({331, 107});
    m_start->setPosition(0.5f * win.width, 0.13f * win.height);
    m_start->addHandler([this](Ref*, ControlEvent) { startGame(); }, ControlEvent::TouchUpInside, this);
    addChild(m_start, 2);
    m_start->setScale(0.3f);
    ControlButton* button = m_start;
    // The button overshoots from 0.3 to 1.2 and settles at 1.0 after 0.30 s. Only then is the glow
    // added, as a child at depth -1, so it sits behind the button and moves with it.
    m_start->runAction(Sequence::create(ScaleTo::create(0.17f, 1.2f), ScaleTo::create(0.13f, 1.0f), CallFunc::create([button] {
        auto* glow = BubbleAnimations::create();
        glow->myInit(BubbleAnimations::kSkeleton, "daanniu", "anniu", BubbleAnimations::kLoop, false);
        glow->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(glow, -1);
    })));
}

void BubbleLogin::startGame() {
    if (m_started) return;
    m_started = true;
    UserInfo* user = UserInfo::shardUserInfo();
    // Stage 1 becomes 2 here, so the first-start event is not sent again once the profile has
    // moved on.
    if (user->getSaveStage() == 1) {
        front_links::sendEvent(11, "首次点击LOGO开始游戏");
        user->setSaveStage(2);
    }
    front_links::sendEvent(2, "LogIn");
    front_links::playEffect("start.mp3");
    Director::getInstance()->replaceScene(BubbleWelcome::createMainMenuScene(31));
    log("点击开始游戏！");
}

void BubbleLogin::keyBackClicked() { front_links::leaveGame(); }
