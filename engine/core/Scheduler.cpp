#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Entry& Scheduler::entry(const void* target, bool paused) {
    auto it = entries_.find(target);
    if (it != entries_.end()) return it->second;
    order_.push_back(target);
    Entry& e = entries_[target];
    e.paused = paused && pausable_;
    return e;
}

void Scheduler::schedule(const void* target, const std::string& key, TimerCallback cb, float interval,
                         unsigned repeat, float delay, bool paused) {
    Entry& e = entry(target, paused);
    for (auto& t : e.timers) {
        if (!t->dead && t->key == key) {
            t->interval = interval;
            t->repeat = repeat;
            t->callback = std::move(cb);
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->callback = std::move(cb);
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
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& t : it->second.timers)
        if (t->key == key) t->dead = true;
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return false;
    for (auto& t : it->second.timers)
        if (!t->dead && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(const void* target, TimerCallback cb, bool paused) {
    Entry& e = entry(target, paused);
    if (e.update && !e.update->dead) {
        e.update->callback = std::move(cb);
        return;
    }
    e.update = std::make_shared<Timer>();
    e.update->callback = std::move(cb);
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = entries_.find(target);
    if (it == entries_.end() || !it->second.update) return;
    it->second.update->dead = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& t : it->second.timers) t->dead = true;
    if (it->second.update) it->second.update->dead = true;
    if (!updating_) purge();
}

void Scheduler::setTargetPaused(const void* target, bool paused) {
    if (!pausable_) return;
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = paused;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = entries_.find(target);
    return it != entries_.end() && it->second.paused;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (auto& [target, e] : entries_) {
        for (auto& t : e.timers) n += !t->dead;
        n += e.update && !e.update->dead;
    }
    return n;
}

void Scheduler::tickTimer(Timer& t, float dt) {
    if (!t.started) {  // the first frame only starts the timer
        t.started = true;
        return;
    }
    t.elapsed += dt;
    if (!t.delayDone) {
        if (t.elapsed < t.delay) return;
        t.delayDone = true;
        float passed = t.elapsed;
        t.elapsed = 0;
        ++t.fired;
        if (t.repeat != kRepeatForever && t.fired > t.repeat) t.dead = true;
        auto cb = t.callback;  // the callback may reschedule and replace itself
        cb(passed * timeScale_);
        return;
    }
    if (t.elapsed < t.interval) return;
    float passed = t.elapsed;
    t.elapsed = 0;
    ++t.fired;
    if (t.repeat != kRepeatForever && t.fired > t.repeat) t.dead = true;
    auto cb = t.callback;
    cb(passed * timeScale_);
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Iterate by index over a snapshot of targets: callbacks may add targets and timers.
    std::vector<const void*> targets = order_;
    for (const void* target : targets) {
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused) continue;
        std::vector<std::shared_ptr<Timer>> timers = it->second.timers;
        for (auto& t : timers) {
            if (t->dead) continue;
            auto again = entries_.find(target);
            if (again == entries_.end() || again->second.paused) break;
            tickTimer(*t, dt);
        }
    }
    for (const void* target : targets) {
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused || !it->second.update || it->second.update->dead)
            continue;
        auto u = it->second.update;
        auto cb = u->callback;
        cb(dt * timeScale_);
    }
    updating_ = false;
    purge();
}

void Scheduler::purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        e.timers.erase(std::remove_if(e.timers.begin(), e.timers.end(), [](auto& t) { return t->dead; }),
                       e.timers.end());
        if (e.update && e.update->dead) e.update.reset();
        if (e.timers.empty() && !e.update) {
            order_.erase(std::find(order_.begin(), order_.end(), it->first));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
