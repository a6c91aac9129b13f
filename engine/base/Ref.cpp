#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/base/Log.h"

namespace eng {

namespace {
std::atomic<long> g_live{0};
}

long Ref::liveCount() { return g_live.load(); }

Ref::Ref() { ++g_live; }
Ref::~Ref() { --g_live; }

void Ref::retain() {
#if ENG_DEBUG_CHECKS
    if (refCount_ == 0) {
        logError("Ref: retain of a released object %p", static_cast<void*>(this));
        std::abort();
    }
#endif
    ++refCount_;
}

void Ref::release() {
#if ENG_DEBUG_CHECKS
    if (refCount_ == 0) {
        logError("Ref: double release of %p", static_cast<void*>(this));
        std::abort();
    }
#endif
    if (--refCount_ == 0) {
#if ENG_DEBUG_CHECKS
        if (AutoreleasePool::instance().contains(this)) {
            logError("Ref: %p destroyed while still in the autorelease pool", static_cast<void*>(this));
            std::abort();
        }
#endif
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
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
