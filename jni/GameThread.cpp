/*
 * Passes tasks to the game thread through one queue, with a mutex guarding both the queue and the
 * thread's id.
 */
#include "GameThread.h"

#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace jnibridge {

namespace {
std::mutex g_mutex;
std::optional<std::thread::id> g_gameThread;
std::deque<std::function<void()>> g_tasks;
}  // namespace

void adoptGameThread() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_gameThread = std::this_thread::get_id();
}

bool onGameThread() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_gameThread && *g_gameThread == std::this_thread::get_id();
}

void runOnGameThread(std::function<void()> task) {
    if (onGameThread()) {
        // onGameThread has released the mutex, so the task may itself call runOnGameThread.
        task();
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tasks.push_back(std::move(task));
}

void runQueuedTasks() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Swapped out so tasks run unlocked; what arrives meanwhile waits for the next call.
        tasks.swap(g_tasks);
    }
    for (auto& task : tasks) task();
}

}  // namespace jnibridge
