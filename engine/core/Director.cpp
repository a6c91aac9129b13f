/*
 * Runs the frame loop and hands the screen from one scene to the next. replaceScene() only stores
 * a retained scene; mainLoop() makes the switch through setNextScene(), after the hooks and before
 * the timers. A scene requested by a hook therefore takes over in the same frame, one requested by
 * a timer or action in the next.
 */
#include "engine/core/Director.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace eng {

Director* Director::getInstance() {
    static Director* d = new Director();  // never destroyed: nodes may outlive static teardown
    return d;
}

Director::Director() = default;

void Director::setFrameSize(Size pixels) {
    // Both sides act as divisors or factors in the conversions below, so a zero width must never
    // be stored.
    if (pixels.width <= 0 || pixels.height <= 0) {
        logError("Director: ignoring frame size %gx%g", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
}

Size Director::getWinSize() const {
    return {kDesignWidth, kDesignWidth * frameSize_.height / frameSize_.width};
}

float Director::getAspectFactor() const {
    return (frameSize_.height / frameSize_.width) / (kDesignHeight / kDesignWidth);
}

// With a 1280x1920 frame the scale is 0.5, so pixel (200, 100) becomes (100, 910).
Vec2 Director::convertToGL(Vec2 px) const {
    float s = kDesignWidth / frameSize_.width;
    return {px.x * s, (frameSize_.height - px.y) * s};
}

void Director::runWithScene(Scene* scene) {
    if (running_ || next_) {
        logWarn("Director::runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logError("Director::replaceScene: null scene");
        return;
    }
    // Retained before the pending scene is released, so passing the same scene twice does not
    // destroy it.
    scene->retain();
    if (next_) next_->release();  // a second replacement in the same frame wins
    next_ = scene;
}

void Director::setNextScene() {
    if (!next_) return;
    Scene* old = running_;
    // The reference taken in replaceScene() moves along with the pointer. Clearing next_ before
    // the callbacks lets onExit() or onEnter() queue another scene for the following frame.
    running_ = next_;
    next_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    running_->onEnter();
}

int Director::addFrameHook(std::function<void()> hook) {
    hooks_[++nextHook_] = std::move(hook);
    return nextHook_;
}

void Director::removeFrameHook(int id) { hooks_.erase(id); }

void Director::mainLoop(float dt) {
    dt_ = dt;
    // Copy: a hook may add or remove hooks.
    auto hooks = hooks_;
    for (auto& [id, hook] : hooks)
        if (hooks_.count(id)) hook();
    setNextScene();
    scheduler_.update(dt);
    unpausable_.update(dt);
    actions_.update(dt);
    if (renderer_) drawScene();
    // Drained after drawing, so autoreleased objects made during the frame last until it has been
    // drawn.
    AutoreleasePool::instance().drain();
    ++frames_;
    totalTime_ += dt;
}

void Director::runFrames(int n) {
    for (int i = 0; i < n; ++i) mainLoop(kFixedStep);
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame(clearColor_);
    if (running_) running_->visit(*renderer_, Affine::identity());
    renderer_->endFrame();
}

void Director::reset() {
    touch_.touchCancelled();
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        Scene* old = running_;
        // Cleared before onExit(), so callbacks that ask for the running scene get null.
        running_ = nullptr;
        old->onExit();
        old->cleanup();
        old->release();
    }
    scheduler_.unscheduleAll();
    unpausable_.unscheduleAll();
    actions_.removeAllActions();
    AutoreleasePool::instance().drain();
    touch_.removeAllDelegates();
    keypad_.removeAllDelegates();
    frames_ = 0;
    totalTime_ = 0;
    dt_ = 0;
    animating_ = true;
    frameSize_ = {kDesignWidth, kDesignHeight};
}

}  // namespace eng
