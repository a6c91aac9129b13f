/*
 * Tracks one finger on a touchable widget and reports its progress as control events. A touch
 * accepted in onTouchBegan sets pushed_; later moves and the end are ignored unless it is set.
 * Each state setter calls needsLayout(), through which a subclass redraws itself from getState().
 * Events reach the handlers through sendActionsForControlEvents().
 */
#include "engine/ui/Control.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace eng {

bool Control::init() {
    Layer::init();
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({});
    touchPriority_ = kControlTouchPriority;
    touchEnabled_ = true;
    swallows_ = true;
    return true;
}

void Control::addHandler(ControlCallback callback, ControlEvent events, const void* target) {
    // An empty callback is dropped here because calling an empty std::function throws.
    if (callback) handlers_.push_back({std::move(callback), events, target});
}

void Control::removeHandlersForTarget(const void* target) {
    std::erase_if(handlers_, [target](const Handler& h) { return h.target == target; });
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    RefPtr<Control> keepAlive(this);
    // A copy: handlers may add or remove handlers, or the control itself.
    std::vector<Handler> handlers = handlers_;
    // Goes through the bits from 1 up to 256, so events of a set fire in enum order. A handler
    // registered for several of them is called once for each, with that single event.
    for (unsigned bit = 1; bit <= unsigned(ControlEvent::ValueChanged); bit <<= 1) {
        auto event = ControlEvent(bit);
        if (!hasEvent(events, event)) continue;
        for (const Handler& h : handlers)
            if (hasEvent(h.events, event)) h.callback(this, event);
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

// Disabled wins over highlighted, and highlighted over selected: a selected control reports
// Highlighted while it is held.
ControlState Control::getState() const {
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

bool Control::isTouchInside(Touch* touch) const {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local) &&
           isPointInsideClippingAncestors(this, touch->getLocation());
}

void Control::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, true);
}

void Control::onExit() {
    // Leaving the scene during a touch ends the hold quietly: no event is sent.
    if (pushed_) {
        pushed_ = false;
        setHighlighted(false);
    }
    Layer::onExit();
}

bool Control::onTouchBegan(Touch* touch) {
    // The pushed_ test refuses a second finger while the first one holds the control.
    if (pushed_ || !acceptsTouches(this, enabled_) || !isTouchInside(touch)) return false;
    pushed_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void Control::onTouchMoved(Touch* touch) {
    if (!pushed_) return;
    bool inside = isTouchInside(touch);
    // highlighted_ doubles as the memory of whether the finger was inside at the last move, so
    // enter and exit fire only on a crossing.
    if (inside && !highlighted_) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::TouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::TouchDragInside);
    } else if (highlighted_) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::TouchDragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::TouchDragOutside);
    }
}

void Control::onTouchEnded(Touch* touch) {
    if (!pushed_) return;
    pushed_ = false;
    setHighlighted(false);
    // A control disabled or hidden during the hold reports TouchUpOutside, even with the finger
    // still over it.
    bool fires = isTouchInside(touch) && acceptsTouches(this, enabled_);
    sendActionsForControlEvents(fires ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::onTouchCancelled(Touch* touch) {
    if (!pushed_) return;
    pushed_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace eng
