#pragma once
// The Java side may call back from any thread, but the game runs on one. A callback that arrives
// on the game thread runs at once; one from another thread waits for the start of the next frame.
#include <functional>

namespace jnibridge {

// The calling thread becomes the game thread (the renderer's first init).
void adoptGameThread();
bool onGameThread();
// Runs now on the game thread, else queues for the next frame (also before any game thread exists).
void runOnGameThread(std::function<void()> task);
// Runs what was queued, in arrival order; the renderer calls it at the start of every frame.
void runQueuedTasks();

}  // namespace jnibridge
