/*
 * Scrolls a container by moving its position inside a clipping node, from three sources: touch
 * drags, a deceleration step after release, and a timed animation. All three end in applyOffset,
 * which moves the container and then tells the subclass hook and the delegate. A touch runs began,
 * moved, ended; the end either schedules decelerate or lets relocateIfOutside animate the content
 * back into range. The two scheduled steps have separate keys, so each can be stopped and queried
 * alone, and a new touch stops both.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/ui/ViewClip.h"

namespace eng {

namespace {
const char* const kDecelerateKey = "ScrollView.decelerate";
const char* const kAnimateKey = "ScrollView.animate";
}  // namespace

ScrollView* ScrollView::create() { return create(Director::getInstance()->getWinSize(), nullptr); }

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return autoreleaseInitialized(new ScrollView(),
                                  [&](ScrollView* v) { return v->initWithViewSize(viewSize, container); });
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    Layer::init();
    touchPriority_ = kScrollViewTouchPriority;
    touchEnabled_ = true;
    swallows_ = false;
    clipper_ = createViewClip();
    // The clipper must exist before setContainer and setViewSize, since both use it.
    Layer::addChild(clipper_);
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    return true;
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    Node::setContentSize(size);
    setViewClipRect(clipper_, Rect(0, 0, size.width, size.height));
}

void ScrollView::setClippingToBounds(bool clip) {
    clipping_ = clip;
    setViewClipEnabled(clipper_, clip);
}

void ScrollView::setContentSize(Size size) {
    // Layer::init sizes the layer before the container exists; that size is the view's.
    if (!container_) {
        Node::setContentSize(size);
        return;
    }
    container_->setContentSize(size);
}

const Size& ScrollView::getContentSize() const { return container_->getContentSize(); }

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) clipper_->removeChild(container_, true);
    // With the anchor at the lower-left corner, the container's position is the offset itself,
    // which the range arithmetic relies on.
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint({0, 0});
    clipper_->addChild(container_);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // The clipper is the one child that belongs to the layer itself; sent on to the container, it
    // would be dropped during setup, when there is no container yet.
    if (child && child == clipper_) Layer::addChild(child, zOrder, tag);
    else if (container_) container_->addChild(child, zOrder, tag);
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size& c = container_->getContentSize();
    // The scaled size counts: a view 300 high over content 1000 high gives -700, and at scale 2 it
    // gives -1700.
    return {viewSize_.width - c.width * container_->getScaleX(), viewSize_.height - c.height * container_->getScaleY()};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    // A container smaller than the view rests at the minimum offset: its top edge at the view's top.
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // The outer max decides when the limits cross: content 200 high in a view of 300 gives lo 100
    // and hi 0, so any offset becomes 100.
    return {std::max(lo.x, std::min(hi.x, o.x)), std::max(lo.y, std::min(hi.y, o.y))};
}

Vec2 ScrollView::restrictToDirection(Vec2 v) const {
    switch (direction_) {
        case ScrollDirection::Horizontal: return {v.x, 0};
        case ScrollDirection::Vertical: return {0, v.y};
        // A zero vector never reaches the drag threshold, so with None a touch stays a tap.
        case ScrollDirection::None: return {};
        case ScrollDirection::Both: break;
    }
    return v;
}

void ScrollView::applyOffset(Vec2 offset) {
    container_->setPosition(offset);
    onScrolled();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!bounceable_) offset = clampOffset(offset);
    if (animated) {
        startAnimation(offset, kAnimationDuration);
        return;
    }
    // A running animation would overwrite this offset on its next step.
    stopAnimatedContentOffset();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
    // animate divides by the duration, so zero or less is applied at once instead.
    if (duration <= 0) {
        setContentOffset(offset, false);
        return;
    }
    startAnimation(offset, duration);
}

void ScrollView::startAnimation(Vec2 target, float duration) {
    animFrom_ = getContentOffset();
    animTo_ = target;
    animDuration_ = duration;
    animElapsed_ = 0;
    schedule([this](float dt) { animate(dt); }, kAnimateKey, 0);
}

void ScrollView::animate(float dt) {
    animElapsed_ += dt;
    float t = std::min(1.f, animElapsed_ / animDuration_);
    // Unscheduled before the offset is applied, so a callback that starts a new animation from
    // there does not have it cancelled here. As t is capped at 1, the last step lands on the
    // target.
    if (t >= 1) unschedule(kAnimateKey);
    applyOffset(lerp(animFrom_, animTo_, t));
}

bool ScrollView::isAnimating() const { return isScheduled(kAnimateKey); }
void ScrollView::stopAnimatedContentOffset() { unschedule(kAnimateKey); }
bool ScrollView::isDecelerating() const { return isScheduled(kDecelerateKey); }
void ScrollView::stopDeceleration() { unschedule(kDecelerateKey); }

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, false);
}

void ScrollView::onExit() {
    stopDeceleration();
    stopAnimatedContentOffset();
    // A flag left set would make onTouchBegan refuse every later touch.
    dragging_ = false;
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused while the first is dragging.
    if (dragging_ || !isTouchableInTree(this)) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    stopDeceleration();
    stopAnimatedContentOffset();
    dragging_ = true;
    touchMoved_ = false;
    lastPoint_ = touch->getLocation();
    velocity_ = {};
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!dragging_) return;
    Vec2 p = touch->getLocation();
    if (!touchMoved_) {
        // Only travel along the allowed direction counts: in a vertical view a move of (20, 3)
        // measures 3, below the threshold of 7.
        if (restrictToDirection(p - touch->getStartLocation()).length() < kDragThreshold) return;
        // The drag starts here; the travel below the threshold is not applied.
        touchMoved_ = true;
        lastPoint_ = p;
        return;
    }
    Vec2 delta = restrictToDirection(p - lastPoint_);
    lastPoint_ = p;
    // The last move's delta is kept as the speed, which decelerate then adds once per step.
    velocity_ = delta;
    Vec2 offset = getContentOffset() + delta;
    applyOffset(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!dragging_) return;
    dragging_ = false;
    if (touchMoved_ && velocity_.length() > kStopSpeed) {
        schedule([this](float dt) { decelerate(dt); }, kDecelerateKey, 0);
        return;
    }
    relocateIfOutside();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    dragging_ = false;
    relocateIfOutside();
}

// Each step adds the velocity and then shrinks it. Starting at 20 points, it runs 59 steps and
// covers about 380 points, unless it meets an edge first.
void ScrollView::decelerate(float dt) {
    Vec2 offset = getContentOffset() + velocity_;
    velocity_ *= kDecelerationRate;
    Vec2 clamped = clampOffset(offset);
    // Compared before the clamp below, so a view without bouncing also stops at the edge. A
    // bouncing one shows the overshoot of this step and is then animated back.
    bool outside = clamped != offset;
    if (!bounceable_) offset = clamped;
    applyOffset(offset);
    if (velocity_.length() <= kStopSpeed || outside) {
        stopDeceleration();
        relocateIfOutside();
    }
}

void ScrollView::relocateIfOutside() {
    Vec2 offset = getContentOffset();
    Vec2 clamped = clampOffset(offset);
    if (clamped != offset) setContentOffset(clamped, true);
}

}  // namespace eng
