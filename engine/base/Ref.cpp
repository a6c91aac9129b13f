#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/base/Log.h"

namespace eng {

namespace {
std::atomic<long> g_live{0};

[[noreturn, maybe_unused]] void fail(const char* what, const void* object) {
    logError("Ref: %s %p", what, object);
    std::abort();
}
}  // namespace

long Ref::liveCount() { return g_live.load(); }

Ref::Ref() { ++g_live; }
Ref::~Ref() {
    stamp_ = 0;
    --g_live;
}

void Ref::retain() {
#if ENG_DEBUG_CHECKS
    if (stamp_ != kAliveStamp || refCount_ == 0) fail("retain of a released object", this);
#endif
    ++refCount_;
}

void Ref::release() {
#if ENG_DEBUG_CHECKS
    if (stamp_ != kAliveStamp || refCount_ == 0) fail("double release of", this);
#endif
    if (--refCount_ == 0) {
#if ENG_DEBUG_CHECKS
        // The pool still holds a reference it is going to drop: someone released one too many.
        if (AutoreleasePool::instance().contains(this)) fail("double release (still in the autorelease pool) of", this);
#endif
        delete this;
    }
}

Ref* Ref::autorelease() {
#if ENG_DEBUG_CHECKS
    if (stamp_ != kAliveStamp || refCount_ == 0) fail("autorelease of a released object", this);
#endif
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();  // outlives static teardown
    return *pool;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease new ones: loop until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace eng
