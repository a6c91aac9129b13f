/*
 * Sizes scenes and layers to the window and keeps a layer's touch and key registrations in step
 * with the running tree. The setters store a switch and reach the dispatchers only while the layer
 * is running. onEnter() registers whatever is switched on, and onExit() unregisters but leaves the
 * switches alone, so a layer that enters again gets its handlers back.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// Scenes and layers cover the window, placed by their bottom-left corner.
bool coverWindow(Node* node) {
    // Position refers to the bottom-left corner, while the centre anchor remains the pivot for
    // rotation and scale: (320, 480) in a 640x960 window. The size is read once here and does not
    // follow a later frame size.
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize(Director::getInstance()->getWinSize());
    return true;
}
}  // namespace

Scene* Scene::create() { return autoreleaseInitialized(new Scene()); }

bool Scene::init() { return coverWindow(this); }

Layer* Layer::create() { return autoreleaseInitialized(new Layer()); }

bool Layer::init() { return coverWindow(this); }

// The touch registration holds no reference to the layer, so a leftover entry would point to freed
// memory.
Layer::~Layer() {
    Director* d = Director::getInstance();
    d->getTouchDispatcher()->removeDelegate(this);
    d->getKeypadDispatcher()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    // No owner retain: the layer unregisters itself on exit.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallows_);
}

void Layer::unregisterTouch() { Director::getInstance()->getTouchDispatcher()->removeDelegate(this); }

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    auto* td = Director::getInstance()->getTouchDispatcher();
    // An unregistered layer only stores the value; registerWithTouchDispatcher() passes it on
    // later.
    if (td->isRegistered(this)) td->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    swallows_ = swallows;
    // Registering again updates the handler in place, keeping its place among equal priorities.
    if (running_ && touchEnabled_) registerWithTouchDispatcher();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (!running_) return;
    auto* kd = Director::getInstance()->getKeypadDispatcher();
    if (enabled) kd->addDelegate(this);
    else kd->removeDelegate(this);
}

void Layer::onEnter() {
    // Registers before Node::onEnter() reaches the children, so a parent layer is registered ahead
    // of the child layers that enter with it.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouch();
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

ColorLayer* ColorLayer::create(Color4B color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(Color4B color, float w, float h) {
    return autoreleaseInitialized(new ColorLayer(), [&](ColorLayer* l) { return l->initWithColor(color, w, h); });
}

bool ColorLayer::initWithColor(Color4B color, float w, float h) {
    // Must run first: it sets the window size, which setContentSize() below then replaces.
    Layer::init();
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    setContentSize({w, h});
    return true;
}

}  // namespace eng
