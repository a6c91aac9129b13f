#pragma once
// Controls: touchable widgets that report what the finger does as control events to their handlers.
// A control claims a touch that begins inside its content rectangle while it is enabled and it and
// every ancestor are visible; it swallows the touches it claims.
#include <functional>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/TouchPriority.h"

namespace eng {

enum class ControlEvent : unsigned {
    None = 0,
    TouchDown = 1 << 0,
    TouchDragInside = 1 << 1,
    TouchDragOutside = 1 << 2,
    TouchDragEnter = 1 << 3,
    TouchDragExit = 1 << 4,
    TouchUpInside = 1 << 5,
    TouchUpOutside = 1 << 6,
    TouchCancel = 1 << 7,
    ValueChanged = 1 << 8,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return ControlEvent(unsigned(a) | unsigned(b));
}
constexpr bool hasEvent(ControlEvent set, ControlEvent e) { return (unsigned(set) & unsigned(e)) != 0; }

using ControlCallback = std::function<void(Ref* sender, ControlEvent event)>;

// `controlSelector(this, &MyLayer::buyButton)` binds a member function as a control callback.
template <class T>
ControlCallback controlSelector(T* target, void (T::*method)(Ref*, ControlEvent)) {
    return [target, method](Ref* sender, ControlEvent e) { (target->*method)(sender, e); };
}

enum class ControlState { Normal, Highlighted, Disabled, Selected };

class Control : public Layer {
public:
    bool init() override;

    // Calls the callback for any of the events; `target` only serves to remove it again.
    void addHandler(ControlCallback callback, ControlEvent events, const void* target = nullptr);
    template <class T>
    void addTargetWithActionForControlEvents(T* target, void (T::*method)(Ref*, ControlEvent), ControlEvent events) {
        addHandler(controlSelector(target, method), events, target);
    }
    void removeHandlersForTarget(const void* target);
    void removeAllHandlers() { handlers_.clear(); }
    // Runs the handlers of each event in the set; the control stays alive while they remove it.
    void sendActionsForControlEvents(ControlEvent events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    ControlState getState() const;
    bool isPushed() const { return pushed_; }

    // True when the touch is inside the content rectangle (and not clipped away by a scroll view).
    bool isTouchInside(Touch* touch) const;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    // Called whenever the look depends on a changed state.
    virtual void needsLayout() {}

    struct Handler {
        ControlCallback callback;
        ControlEvent events;
        const void* target;
    };
    std::vector<Handler> handlers_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool pushed_ = false;
};

}  // namespace eng
