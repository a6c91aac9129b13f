/*
 * Plays the intro comic as a chain of timed steps. Each panel method starts its music, adds its
 * animation through addPanel and uses the returned duration to schedule the next step, until
 * whiteOut covers the screen and goLogin replaces the scene. The skip button jumps straight to
 * goLogin, whatever step is showing.
 */
#include "screens/BubbleManhua.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "screens/BubbleLogin.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

BubbleManhua* BubbleManhua::create() {
    auto* layer = new BubbleManhua();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BubbleManhua::init() {
    if (!Layer::init()) return false;
    auto* cache = SpriteFrameCache::getInstance();
    // The sheet is loaded only when the skip button's frame is not cached yet; the button below is
    // built from that frame.
    if (!cache->getSpriteFrameByName("tiaoguo.png")) cache->addSpriteFramesWithFile("loginUI.plist");
    Size win = screens::winSize();
    auto* skip = ControlButton::create(NineSliceSprite::createWithSpriteFrameName("tiaoguo.png"));
    skip->setPreferredSize({129, 55});
    skip->setPosition(win.width - 100, 50);
    skip->addHandler([this](Ref*, ControlEvent) { goLogin(); }, ControlEvent::TouchUpInside, this);
    addChild(skip, 2);
    // Must be set before panelA, because addPanel reads it to scale the panel.
    m_k = screens::aspectFactor();
    setKeypadEnabled(true);
    panelA();
    return true;
}

float BubbleManhua::addPanel(const char* name, int mode, int tag) {
    auto* panel = BubbleAnimations::create();
    panel->myInit(BubbleAnimations::kSkeleton, name, "man", mode, false);
    Size win = screens::winSize();
    panel->setPosition(win.width / 2, win.height / 2);
    if (m_k > 1) panel->setScale(m_k);
    else if (m_k < 1) log("deg ==%f...图像出屏幕", m_k);
    addChild(panel, 1, tag);
    return panel->getSpinTime();
}

void BubbleManhua::panelA() {
    front_links::runMusic(MusicTag::kIntroA);
    const float t = addPanel("manA", BubbleAnimations::kOnceThenEnd, kTagPanelA);
    scheduleOnce([this](float) { panelB(); }, "panelB", t);
}

void BubbleManhua::panelB() {
    front_links::runMusic(MusicTag::kIntroB);
    removeChildByTag(kTagPanelA);
    const float t = addPanel("manB", BubbleAnimations::kOnceAndHold, kTagPanelB);
    // Panel B holds its last frame for two more seconds: a 3 s animation gives way to panel C
    // after 5 s.
    scheduleOnce([this](float) { panelC(); }, "panelC", t + 2.0f);
}

void BubbleManhua::panelC() {
    front_links::runMusic(MusicTag::kIntroC);
    removeChildByTag(kTagPanelB);
    const float t = addPanel("manC", BubbleAnimations::kOnceAndHold, kTagPanelC);
    // The white-out begins one second before the panel ends. A panel shorter than that, say 0.6 s,
    // would give -0.4, so the delay is held at 0.
    scheduleOnce([this](float) { whiteOut(); }, "whiteOut", std::max(0.f, t - 1.0f));
}

void BubbleManhua::whiteOut() {
    Size win = screens::winSize();
    auto* white = ColorLayer::create(Color4B(0, 0, 0, 0), win.width, win.height);
    addChild(white, 3);
    // The cover starts black and fully transparent. It fades in over 0.8 s while its colour runs
    // to white over 1.2 s, and the scene changes as the tint ends.
    white->runAction(Spawn::create(TintTo::create(1.2f, 255, 255, 255), FadeIn::create(0.8f)));
    scheduleOnce([this](float) { goLogin(); }, "login", 1.2f);
}

void BubbleManhua::goLogin() {
    // A skip during the white-out and the timer can both arrive here; the first one wins.
    if (m_left) return;
    m_left = true;
    Director::getInstance()->replaceScene(BubbleLogin::scene());
}

void BubbleManhua::keyBackClicked() { front_links::leaveGame(); }
