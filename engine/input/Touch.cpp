#include "engine/input/Touch.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
// A delegate that is a Ref (layers, menus, buttons) stays alive until its callback returns, even
// when the callback removes it from the scene; it is released afterwards, at a safe point.
template <class D>
RefPtr<Ref> keepAlive(D* delegate) {
    Ref* ref = dynamic_cast<Ref*>(delegate);
    return ref && ref->getReferenceCount() > 0 ? RefPtr<Ref>(ref) : RefPtr<Ref>();
}
}  // namespace

void TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows, Ref* owner) {
    if (!d) return;
    for (auto& h : handlers_) {
        if (h.delegate == d) {  // registering again updates it in place
            h.priority = priority;
            h.swallows = swallows;
            return;
        }
    }
    handlers_.push_back(Handler{d, priority, swallows, ++nextSeq_, RefPtr<Ref>(owner)});
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [d](auto& h) { return h.delegate == d; });
    if (it == handlers_.end()) return;
    RefPtr<Ref> keep = it->owner;  // the owner may be destroyed by the erase; let it go after
    handlers_.erase(it);
    claimers_.erase(std::remove_if(claimers_.begin(), claimers_.end(), [d](auto& c) { return c.first == d; }),
                    claimers_.end());
}

void TouchDispatcher::removeAllDelegates() {
    std::vector<Handler> old;
    old.swap(handlers_);
    claimers_.clear();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* d) {
    for (auto& h : handlers_)
        if (h.delegate == d) h.priority = priority;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* d) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [d](auto& h) { return h.delegate == d; });
}

int TouchDispatcher::getPriority(const TouchDelegate* d) const {
    for (auto& h : handlers_)
        if (h.delegate == d) return h.priority;
    return 0;
}

std::vector<TouchDispatcher::Handler> TouchDispatcher::sortedHandlers() const {
    std::vector<Handler> v = handlers_;
    std::stable_sort(v.begin(), v.end(), [](const Handler& a, const Handler& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.seq < b.seq;
    });
    return v;
}

bool TouchDispatcher::stillRegistered(const TouchDelegate* d, uint64_t seq) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](auto& h) { return h.delegate == d && h.seq == seq; });
}

void TouchDispatcher::touchBegan(Vec2 location) {
    if (current_) touchCancelled();  // single touch: a new one ends the old
    current_ = RefPtr<Touch>(new Touch());
    current_->release();  // RefPtr holds the only reference
    current_->setTouchInfo(nextTouchId_++, location);
    claimers_.clear();
    RefPtr<Touch> touch = current_;
    // The snapshot keeps owners alive for the whole dispatch.
    for (const Handler& h : sortedHandlers()) {
        if (!stillRegistered(h.delegate, h.seq)) continue;
        RefPtr<Ref> guard = keepAlive(h.delegate);
        if (h.delegate->onTouchBegan(touch.get())) {
            if (stillRegistered(h.delegate, h.seq)) claimers_.emplace_back(h.delegate, h.seq);
            if (h.swallows) break;
        }
    }
}

void TouchDispatcher::touchMoved(Vec2 location) {
    if (!current_) return;
    RefPtr<Touch> touch = current_;
    touch->setTouchInfo(touch->getID(), location);
    sendToClaimers(claimers_, touch.get(), &TouchDelegate::onTouchMoved);
}

void TouchDispatcher::touchEnded(Vec2 location) {
    if (!current_) return;
    current_->setTouchInfo(current_->getID(), location);
    finishTouch(&TouchDelegate::onTouchEnded);
}

void TouchDispatcher::touchCancelled() {
    if (!current_) return;
    finishTouch(&TouchDelegate::onTouchCancelled);
}

void TouchDispatcher::finishTouch(void (TouchDelegate::*event)(Touch*)) {
    // The touch is over before its claimers hear of it, so a handler may start the next one.
    RefPtr<Touch> touch = std::move(current_);
    sendToClaimers(std::exchange(claimers_, {}), touch.get(), event);
}

void TouchDispatcher::sendToClaimers(std::vector<Claim> claimers, Touch* touch, void (TouchDelegate::*event)(Touch*)) {
    std::vector<Handler> keep = handlers_;  // the snapshot keeps owners alive for the whole dispatch
    for (auto& [d, seq] : claimers)
        if (stillRegistered(d, seq)) {
            RefPtr<Ref> guard = keepAlive(d);
            (d->*event)(touch);
        }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d, Ref* owner) {
    if (!d || isRegistered(d)) return;
    delegates_.push_back(Entry{d, ++nextSeq_, RefPtr<Ref>(owner)});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    auto it = std::find_if(delegates_.begin(), delegates_.end(), [d](auto& e) { return e.delegate == d; });
    if (it == delegates_.end()) return;
    RefPtr<Ref> keep = it->owner;
    delegates_.erase(it);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* d) const {
    return std::any_of(delegates_.begin(), delegates_.end(), [d](auto& e) { return e.delegate == d; });
}

void KeypadDispatcher::dispatchBackClicked() {
    std::vector<Entry> snapshot = delegates_;
    for (auto& e : snapshot) {
        bool live = std::any_of(delegates_.begin(), delegates_.end(),
                                [&](auto& x) { return x.delegate == e.delegate && x.seq == e.seq; });
        if (live) {
            RefPtr<Ref> guard = keepAlive(e.delegate);
            e.delegate->keyBackClicked();
        }
    }
}

}  // namespace eng
