#pragma once
// Targeted single-touch input and the back key.
//
// Handlers are served by priority, lowest value first; equal values in registration order. A handler
// claims a touch by returning true from onTouchBegan and then alone receives its moves and end; a
// claiming handler that swallows stops the touch there. Handlers may be added, removed or
// re-prioritised while a touch is being dispatched. Locations are in design coordinates.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, Vec2 location) {
        id_ = id;
        previous_ = started_ ? location_ : location;
        if (!started_) start_ = location;
        started_ = true;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
    bool started_ = false;
};

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

class TouchDispatcher {
public:
    // owner, when given, is retained while the delegate is registered.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows, Ref* owner = nullptr);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    int getPriority(const TouchDelegate* delegate) const;
    std::size_t delegateCount() const { return handlers_.size(); }

    // Feed one touch, in design coordinates.
    void touchBegan(Vec2 location);
    void touchMoved(Vec2 location);
    void touchEnded(Vec2 location);
    void touchCancelled();
    bool isTouching() const { return bool(current_); }

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        uint64_t seq;
        RefPtr<Ref> owner;
    };
    using Claim = std::pair<TouchDelegate*, uint64_t>;  // a delegate and the registration that claimed
    std::vector<Handler> sortedHandlers() const;
    bool stillRegistered(const TouchDelegate* d, uint64_t seq) const;
    void finishTouch(void (TouchDelegate::*event)(Touch*));
    // `claimers` is a copy: handlers may change the claims while they are told.
    void sendToClaimers(std::vector<Claim> claimers, Touch* touch, void (TouchDelegate::*event)(Touch*));

    std::vector<Handler> handlers_;
    uint64_t nextSeq_ = 0;
    RefPtr<Touch> current_;
    std::vector<Claim> claimers_;
    int nextTouchId_ = 0;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
};

// The back key goes to every registered delegate, in registration order; each decides for itself.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate, Ref* owner = nullptr);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates() { delegates_.clear(); }
    bool isRegistered(const KeypadDelegate* delegate) const;
    std::size_t delegateCount() const { return delegates_.size(); }
    void dispatchBackClicked();

private:
    struct Entry {
        KeypadDelegate* delegate;
        uint64_t seq;
        RefPtr<Ref> owner;
    };
    std::vector<Entry> delegates_;
    uint64_t nextSeq_ = 0;
};

}  // namespace eng
