#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Game time adds up in float steps; a timer due at exactly k frames must not slip to k + 1.
constexpr double kTimeTolerance = 1e-6;
}

// A dead timer lets go of its callback (and what it captured) at once; a callback that is running
// is held by the caller until it returns.
void Scheduler::kill(Timer& t) {
    t.dead = true;
    t.callback.reset();
    dirty_ = true;
}

bool Scheduler::Entry::hasLiveTimers() const {
    if (update && !update->dead) return true;
    return std::any_of(timers.begin(), timers.end(), [](auto& t) { return !t->dead; });
}

Scheduler::Entry* Scheduler::find(const void* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

Scheduler::Entry& Scheduler::entry(const void* target, bool paused) {
    if (Entry* e = find(target)) return *e;
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->paused = paused && pausable_;
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    index_[target] = raw;
    return *raw;
}

void Scheduler::detach(Entry& e) {
    for (auto& t : e.timers) kill(*t);
    if (e.update) kill(*e.update);
    index_.erase(e.target);
    dirty_ = true;
    e.detached = true;
}

void Scheduler::schedule(const void* target, const std::string& key, TimerCallback cb, float interval,
                         unsigned repeat, float delay, bool paused) {
    Entry& e = entry(target, paused);
    for (auto& t : e.timers) {
        if (!t->dead && t->key == key) {
            t->interval = interval;
            t->repeat = repeat;
            t->callback = std::make_shared<TimerCallback>(std::move(cb));
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->callback = std::make_shared<TimerCallback>(std::move(cb));
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->delayDone = delay <= 0;
    e.timers.push_back(std::move(t));
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, TimerCallback cb, float delay,
                             bool paused) {
    // A one-shot timer is a timer with no repeats whose interval is its delay.
    schedule(target, key, std::move(cb), delay, 0, 0, paused);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    Entry* e = find(target);
    if (!e) return;
    for (auto& t : e->timers)
        if (t->key == key) kill(*t);
    if (!e->hasLiveTimers()) detach(*e);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    Entry* e = find(target);
    if (!e) return false;
    return std::any_of(e->timers.begin(), e->timers.end(), [&](auto& t) { return !t->dead && t->key == key; });
}

void Scheduler::scheduleUpdate(const void* target, TimerCallback cb, bool paused) {
    Entry& e = entry(target, paused);
    if (e.update && !e.update->dead) {
        e.update->callback = std::make_shared<TimerCallback>(std::move(cb));
        return;
    }
    e.update = std::make_unique<Timer>();
    e.update->callback = std::make_shared<TimerCallback>(std::move(cb));
}

void Scheduler::unscheduleUpdate(const void* target) {
    Entry* e = find(target);
    if (!e || !e->update) return;
    kill(*e->update);
    if (!e->hasLiveTimers()) detach(*e);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    Entry* e = find(target);
    if (e) detach(*e);
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_)
        if (!e->detached) detach(*e);
}

void Scheduler::setTargetPaused(const void* target, bool paused) {
    if (!pausable_) return;
    if (Entry* e = find(target)) e->paused = paused;
}

bool Scheduler::isTargetPaused(const void* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (auto& e : entries_) {
        if (e->detached) continue;
        for (auto& t : e->timers) n += !t->dead;
        n += e->update && !e->update->dead;
    }
    return n;
}

void Scheduler::tickTimer(Timer& t, double dt) {
    if (!t.started) {  // the first frame only starts the timer
        t.started = true;
        return;
    }
    t.elapsed += dt;
    double due = t.delayDone ? t.interval : t.delay;
    if (t.elapsed + kTimeTolerance < due) return;
    t.delayDone = true;
    float passed = static_cast<float>(t.elapsed);
    t.elapsed = 0;  // the remainder is dropped: at most one firing a frame
    ++t.fired;
    std::shared_ptr<TimerCallback> cb = t.callback;
    if (t.repeat != kRepeatForever && t.fired > t.repeat) kill(t);
    (*cb)(passed);
}

void Scheduler::update(float frameDt) {
    const double dt = static_cast<double>(frameDt) * timeScale_;
    // Only what existed when the frame began runs in it. Indexes stay valid: nothing is erased
    // until purge(), and entries and timers are held by pointer.
    const std::size_t targets = entries_.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Entry* e = entries_[i].get();
        const std::size_t count = e->timers.size();
        for (std::size_t j = 0; j < count && !e->detached && !e->paused; ++j) {
            Timer* t = e->timers[j].get();
            if (!t->dead) tickTimer(*t, dt);
        }
    }
    for (std::size_t i = 0; i < targets; ++i) {
        Entry* e = entries_[i].get();
        if (e->detached || e->paused || !e->update || e->update->dead) continue;
        std::shared_ptr<TimerCallback> cb = e->update->callback;
        (*cb)(static_cast<float>(dt));
    }
    if (dirty_) purge();
}

// Frees dead timers and detached entries; runs after a frame, never while callbacks run.
void Scheduler::purge() {
    for (auto& e : entries_) {
        if (e->detached) continue;
        e->timers.erase(std::remove_if(e->timers.begin(), e->timers.end(), [](auto& t) { return t->dead; }),
                        e->timers.end());
        if (e->update && e->update->dead) e->update.reset();
        if (e->timers.empty() && !e->update) detach(*e);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->detached; }),
                   entries_.end());
    dirty_ = false;
}

}  // namespace eng
