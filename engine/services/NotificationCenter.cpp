/*
 * Keeps one list of observers in order of registration and calls those matching a posted name
 * before the post returns. Both kinds of post end in post(), which works on a copy of the matches
 * and checks each against the current list just before its call.
 */
#include "engine/services/NotificationCenter.h"

#include <algorithm>

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* n = new NotificationCenter();
    return n;
}

void NotificationCenter::addObserver(const void* target, Callback cb, const std::string& name) {
    add(target, std::move(cb), name, nullptr);
}

void NotificationCenter::add(const void* target, Callback cb, const std::string& name, Ref* ref) {
    // The first callback stays: adding the same pair with another one has no effect until the pair
    // is removed.
    if (hasObserver(target, name)) return;
    observers_.push_back(Observer{target, name, std::move(cb), ++nextSeq_, ref});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](auto& o) { return o.target == target && o.name == name; }),
                     observers_.end());
}

int NotificationCenter::removeAllObservers(const void* target) {
    auto before = observers_.size();
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](auto& o) { return o.target == target; }),
                     observers_.end());
    return static_cast<int>(before - observers_.size());
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](auto& o) { return o.target == target && o.name == name; });
}

std::size_t NotificationCenter::observerCount() const { return observers_.size(); }

void NotificationCenter::postNotification(const std::string& name, Ref* payload) { post(nullptr, name, payload); }

void NotificationCenter::postNotificationTo(const void* target, const std::string& name, Ref* payload) {
    // For post() a null target means every observer of the name, so null has to stop here.
    if (target) post(target, name, payload);
}

void NotificationCenter::post(const void* onlyTarget, const std::string& name, Ref* payload) {
    RefPtr<Ref> keep(payload);
    // Copies, since a callback that adds or removes observers can move or destroy the elements of
    // observers_.
    std::vector<Observer> matching;
    for (auto& o : observers_)
        if (o.name == name && (!onlyTarget || o.target == onlyTarget)) matching.push_back(o);
    for (auto& o : matching) {
        // Skip observers removed by an earlier callback of this post.
        bool live = std::any_of(observers_.begin(), observers_.end(), [&](auto& x) { return x.seq == o.seq; });
        // The match is by seq, so an observer removed and added again during this post counts as
        // new and waits for the next one. This comes before o.ref is read, as a removed target may
        // already be gone.
        if (!live) continue;
        RefPtr<Ref> guard;
        if (o.ref && o.ref->getReferenceCount() > 0) guard.reset(o.ref);
        o.callback(payload);
    }
}

}  // namespace eng
