/*
 * Covers the screen with a veil that claims the touches reaching it until gotMessage or a timer
 * removes it. Both ways out are set up in onEnter, not in init, and onExit drops the observer and
 * the touches again.
 */
#include "screens/WaitingLayer.h"

#include "common/BubbleAnimations.h"
#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"

using namespace eng;

WaitingLayer* WaitingLayer::create() {
    auto* layer = new WaitingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WaitingLayer::init() {
    Size win = Director::getInstance()->getWinSize();
    if (!initWithColor(Color4B(0, 0, 0, 160), win.width, win.height)) return false;
    auto* spin = BubbleAnimations::create();
    spin->myInit(BubbleAnimations::kSkeleton, "waiting", "waiting", BubbleAnimations::kLoop, false);
    spin->setPosition(win.width / 2, win.height / 2);
    addChild(spin);
    m_animation = spin;
    return true;
}

WaitingLayer::~WaitingLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

// The extra second lets the HTTP client give up first: a time-out of 30 gives 31.
float WaitingLayer::maxWaitSeconds() { return HttpClient::getInstance()->getTimeout() + 1.f; }

void WaitingLayer::onEnter() {
    ColorLayer::onEnter();
    NotificationCenter::getInstance()->addObserver(this, &WaitingLayer::gotMessage, "GotMessage");
    setTouchEnabled(true);
    scheduleOnce([this](float) { removeFromParent(); }, "timeOut", maxWaitSeconds());
}

void WaitingLayer::onExit() {
    // Dropped here as well as in the destructor, so a veil that is off screen but still referenced
    // gets no notice, and a later onEnter does not register twice.
    NotificationCenter::getInstance()->removeAllObservers(this);
    setTouchEnabled(false);
    ColorLayer::onExit();
}

void WaitingLayer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void WaitingLayer::gotMessage(Ref*) { removeFromParent(); }
