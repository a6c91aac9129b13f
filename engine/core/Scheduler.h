#pragma once
// Timers and per-frame updates.
//
// A repeating timer fires at most once per frame: when the time accumulated since it last fired
// reaches its interval it is called with that accumulated time, and the accumulator restarts at 0
// (the remainder is dropped). The first frame after scheduling only starts the timer. An interval
// of 0 fires every frame. Callbacks may schedule or unschedule anything, including themselves.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
using TimerCallback = std::function<void(float)>;

// Turns a member-function pointer into a timer key, so the same selector always names the same timer.
template <class M>
std::string selectorKey(M member) {
    std::string key(sizeof(M), '\0');
    std::memcpy(key.data(), &member, sizeof(M));
    return "sel:" + key;
}

class Scheduler {
public:
    // A scheduler that ignores pause requests runs particle systems while their screen is paused.
    explicit Scheduler(bool pausable = true) : pausable_(pausable) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scheduling a key the target already has changes its interval, repeat and callback in place; the
    // time it has accumulated and a pending first delay stay as they are.
    // repeat = number of extra firings after the first (kRepeatForever for endless timers).
    void schedule(const void* target, const std::string& key, TimerCallback cb, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void scheduleOnce(const void* target, const std::string& key, TimerCallback cb, float delay,
                      bool paused = false);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    // Per-frame update callback, called every frame after the timers.
    void scheduleUpdate(const void* target, TimerCallback cb, bool paused = false);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target);
    // Drops every timer and update of every target (director reset between tests).
    void unscheduleAll();

    void pauseTarget(const void* target) { setTargetPaused(target, true); }
    void resumeTarget(const void* target) { setTargetPaused(target, false); }
    void setTargetPaused(const void* target, bool paused);
    bool isTargetPaused(const void* target) const;

    // Advances every timer and update by dt seconds (one frame).
    void update(float dt);
    // Number of live timers and updates (tests, benchmarks).
    std::size_t timerCount() const;

    // Scales game time for every timer of this scheduler (1 by default).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }
    bool isPausable() const { return pausable_; }

private:
    struct Timer {
        std::string key;
        std::shared_ptr<TimerCallback> callback;  // shared: a callback may replace itself while it runs
        float interval = 0, delay = 0;
        double elapsed = 0;
        unsigned repeat = kRepeatForever, fired = 0;
        bool started = false, delayDone = false, dead = false;
    };
    // The timers of one target. An entry whose target unscheduled everything is detached at once
    // (a new object at the same address gets a fresh entry) and freed after the frame.
    struct Entry {
        const void* target = nullptr;
        bool paused = false, detached = false;
        std::vector<std::unique_ptr<Timer>> timers;
        std::unique_ptr<Timer> update;
        bool hasLiveTimers() const;
    };
    Entry* find(const void* target) const;
    Entry& entry(const void* target, bool paused);
    void detach(Entry& e);
    void kill(Timer& t);
    void tickTimer(Timer& t, double dt);
    void purge();

    bool pausable_;
    float timeScale_ = 1;
    std::unordered_map<const void*, Entry*> index_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in the order targets first scheduled
    bool dirty_ = false;  // something died since the last purge
};

}  // namespace eng
