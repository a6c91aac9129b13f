#pragma once
// Intrusive reference counting. Objects start with one reference held by their creator;
// create() factories hand that reference to the autorelease pool, which drops it at frame end.
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Number of Ref objects currently alive (leak checks in tests).
    static long liveCount();

private:
    // Debug builds stamp live objects so that a release or retain of a destroyed one is caught
    // (the stamp is cleared on destruction) instead of corrupting memory.
    static constexpr unsigned kAliveStamp = 0x5AFEC0DEu;
    unsigned refCount_ = 1;
    unsigned stamp_ = kAliveStamp;
};

// Holds the autoreleased references until drain(), which the director calls at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

// Owning C++ reference to a Ref object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { if (p_) p_->release(); p_ = std::exchange(o.p_, nullptr); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

// Allocates T with its creator reference handed to the pool.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// The body of an init-checking create(): runs init(object) on a freshly allocated object and hands
// the creator reference to the pool, or deletes the object and yields null when init fails. The
// caller allocates, so classes whose constructor or init is not public can use it from create().
template <class T, class Init>
T* autoreleaseInitialized(T* object, Init&& init) {
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The same with the class's own init().
template <class T>
T* autoreleaseInitialized(T* object) {
    return autoreleaseInitialized(object, [](T* o) { return o->init(); });
}

}  // namespace eng
