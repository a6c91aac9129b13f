#pragma once
// The renderer entry the Java side drives: the surface is ready (the first time the app starts,
// later the GL context was made again), a frame, touches in surface pixels, the back key, and the
// app going to the background and coming back.
#include <functional>

namespace eng {
class Scene;
}

namespace jnibridge {

// The scene the app starts with; hosts may replace it before the first surfaceReady.
void setFirstSceneFactory(std::function<eng::Scene*()> factory);

void surfaceReady(int width, int height);
// One frame of dt seconds; callbacks queued from other threads run first.
void drawFrame(float dt);
void touchDown(float x, float y);
void touchMove(float x, float y);
void touchUp(float x, float y);
void backKey();
void pauseApp();
void resumeApp();
bool started();

}  // namespace jnibridge
