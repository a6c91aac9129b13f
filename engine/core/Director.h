#pragma once
// Owns the running scene, the design resolution and the frame loop.
//
// One frame, in order: frame hooks (HTTP replies, platform callbacks) -> a pending scene replacement
// -> timers and per-frame updates -> the unpausable scheduler (particles) -> actions -> draw ->
// drain the autorelease pool. A replaced scene takes over at the start of the next frame.
#include <functional>
#include <map>
#include <memory>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"

namespace eng {

class Renderer;
class Scene;

class Director {
public:
    static constexpr float kDesignWidth = 640.f;
    static constexpr float kDesignHeight = 960.f;

    static Director* getInstance();

    // Device pixels of the surface. The design is fitted by width: all 640 points are shown.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    // Design size of the window: (640, 640 * frameH / frameW).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // k = (frameH / frameW) / (960 / 640): 1 on a 2:3 screen, above 1 on taller ones.
    float getAspectFactor() const;
    // Device pixels per design point.
    float getContentScale() const { return frameSize_.width / kDesignWidth; }
    // Window pixels (origin top left, y down) to design points (origin bottom left, y up).
    Vec2 convertToGL(Vec2 windowPixel) const;

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }

    // Runs one frame of dt seconds.
    void mainLoop(float dt);
    // Runs n frames of the fixed step (headless runs and tests).
    void runFrames(int n);
    static constexpr float kFixedStep = 1.f / 60.f;

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(Color4F c) { clearColor_ = c; }
    // Draws the running scene now (also part of mainLoop when a renderer is set).
    void drawScene();

    Scheduler* getScheduler() { return &scheduler_; }
    Scheduler* getUnpausableScheduler() { return &unpausable_; }
    ActionManager* getActionManager() { return &actions_; }
    TouchDispatcher* getTouchDispatcher() { return &touch_; }
    KeypadDispatcher* getKeypadDispatcher() { return &keypad_; }

    // The host stops calling mainLoop while the animation is stopped (app in the background).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    float getDeltaTime() const { return dt_; }
    uint64_t getTotalFrames() const { return frames_; }
    // Seconds of game time run so far.
    double getTotalTime() const { return totalTime_; }

    // Called at the start of every frame, in the order added. Returns an id for removal.
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);

    // Leaves and releases the running scene, drops every handler and timer, drains the pool.
    // Used between tests and at shutdown.
    void reset();

private:
    Director();
    void setNextScene();

    Size frameSize_{kDesignWidth, kDesignHeight};
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Renderer* renderer_ = nullptr;
    Color4F clearColor_{0, 0, 0, 1};
    Scheduler scheduler_;
    Scheduler unpausable_{false};
    ActionManager actions_;
    TouchDispatcher touch_;
    KeypadDispatcher keypad_;
    bool animating_ = true;
    double interval_ = 1.0 / 60.0;
    float dt_ = 0;
    uint64_t frames_ = 0;
    double totalTime_ = 0;
    std::map<int, std::function<void()>> hooks_;
    int nextHook_ = 0;
};

}  // namespace eng
