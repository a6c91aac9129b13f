#pragma once
// Named notifications with an optional payload. Observers are not retained: an object removes its
// observers before it goes (removeAllObservers). Observers may be added or removed during a post.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* payload)>;
    static NotificationCenter* getInstance();

    // One observer per (target, name); adding it again is ignored.
    void addObserver(const void* target, Callback cb, const std::string& name);
    template <class T>
    void addObserver(T* target, void (T::*selector)(Ref*), const std::string& name) {
        addObserver(static_cast<const void*>(target), [target, selector](Ref* p) { (target->*selector)(p); }, name);
    }
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;
    void postNotification(const std::string& name, Ref* payload = nullptr);
    std::size_t observerCount() const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        uint64_t seq;
    };
    std::vector<Observer> observers_;
    uint64_t nextSeq_ = 0;
};

}  // namespace eng
