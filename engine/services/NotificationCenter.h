#pragma once
// Named notifications with an optional payload. Observers are not retained: an object removes its
// observers before it goes (removeAllObservers). Observers may be added or removed during a post;
// one removed by an earlier callback of the same post is skipped. An observer that is a Ref stays
// alive until its callback returns, even when the callback removes it from the scene.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* payload)>;
    static NotificationCenter* getInstance();

    // One observer per (target, name); adding it again is ignored.
    void addObserver(const void* target, Callback cb, const std::string& name);
    // `addObserver(this, &MyLayer::onHp, "HERO_HP")`.
    template <class T, class U>
    void addObserver(T* target, void (U::*selector)(Ref*), const std::string& name) {
        U* self = target;
        Ref* ref = nullptr;
        if constexpr (std::is_base_of_v<Ref, T>) ref = target;
        add(static_cast<const void*>(target), [self, selector](Ref* p) { (self->*selector)(p); }, name, ref);
    }
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;
    void postNotification(const std::string& name, Ref* payload = nullptr);
    // Delivers to the one observer `target` registered for the name (nobody when it has none).
    void postNotificationTo(const void* target, const std::string& name, Ref* payload = nullptr);
    std::size_t observerCount() const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        uint64_t seq;
        Ref* ref;  // the target when it is a Ref (not retained while registered)
    };
    void add(const void* target, Callback cb, const std::string& name, Ref* ref);
    void post(const void* onlyTarget, const std::string& name, Ref* payload);
    std::vector<Observer> observers_;
    uint64_t nextSeq_ = 0;
};

}  // namespace eng
