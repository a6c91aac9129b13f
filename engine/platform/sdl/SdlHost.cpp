/*
 * Runs the game in an SDL window: events go in, the director draws a frame, and the presenter
 * hands it to the window. open() builds SDL, window, context, renderer and presenter in that
 * order, and close() takes down whatever of them exists, so a half-finished open() can use it too.
 * runFrame() is one pass of the loop and run() repeats it. Mouse mapping, drawing and presenting
 * share the sizes that updateViewport() stores, so these must be refreshed when the window changes
 * size.
 */
#include "engine/platform/sdl/SdlHost.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FramePacer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/TextField.h"

namespace eng {

namespace {
// CPU time of the whole process (every thread, the GL driver's included).
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User and system time together: 2 s and 1 s with 300000 and 200000 microseconds give 3.5.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

Viewport fitDesignViewport(int w, int h) {
    // A zero or negative size becomes 1, so the aspect division below never divides by zero.
    Viewport v{0, 0, w > 0 ? w : 1, h > 0 ? h : 1};
    const float designAspect = Director::kDesignHeight / Director::kDesignWidth;
    // With the 640:960 design the aspect is 1.5. A 1280 x 720 drawable has 0.5625, so the width
    // becomes 720 / 1.5 = 480 and x = (1280 - 480) / 2 = 400. A 480 x 900 drawable has 1.875 and
    // is used whole.
    if (static_cast<float>(v.height) / v.width < designAspect) {
        // Too wide: pillarbox to the design's own aspect.
        v.width = std::max(1, static_cast<int>(std::lround(v.height / designAspect)));
        v.x = (w - v.width) / 2;
    }
    return v;
}

int softwareRasterThreadsFor(int w, int h) {
    // Widened before multiplying, so large sizes cannot overflow an int.
    const long long pixels = static_cast<long long>(std::max(w, 1)) * std::max(h, 1);
    // Below half a megapixel handing the work to threads costs more than it saves.
    if (pixels < 500'000) return 0;
    // Rounds up to whole quarter megapixels: 1280 x 720 is 921600 pixels and gives 4 threads; 1920
    // x 1080 would give 9 and is held to 8.
    return static_cast<int>(std::clamp((pixels + 249'999) / 250'000, 2LL, 8LL));
}

// The state of one run of the frame loop, from its first frame to its last.
struct SdlHost::RunState {
    explicit RunState(double interval) : pacer(interval) {}
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    FramePacer pacer;
    int shown = 0;
    // When the previous frame began, in seconds since start; the first frame's dt therefore counts
    // from the creation of this state.
    double last = 0;
    double cpuAtStart = processCpuSeconds();
};

SdlHost::SdlHost() = default;

SdlHost::~SdlHost() { close(); }

// Used by open() and recreateContext(). The attributes open() set remain in SDL, so a recreated
// context is asked for with the same ones.
bool SdlHost::makeContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        logError("host: cannot create an OpenGL ES 2 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    return true;
}

bool SdlHost::open(const HostOptions& o) {
    // Opening twice succeeds but ignores the new options; call close() first to apply them.
    if (window_) return true;
    // Read when the driver starts; other drivers ignore it.
    const int rasterThreads = o.softwareRasterThreads < 0 ? softwareRasterThreadsFor(o.width, o.height) : o.softwareRasterThreads;
    // The last argument 0 lets a value already in the environment win.
    if (rasterThreads >= 0) setenv("LP_NUM_THREADS", std::to_string(rasterThreads).c_str(), 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError("host: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // Set only after SDL started, so that close() matches one start with one quit.
    sdlStarted_ = true;
    // The attributes must be set before the window is created, because SDL chooses its pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // No depth or stencil buffer: the engine never tests depth, and the renderer clips with the stencil
    // offscreen in the few frames that need one. Without them the software renderer draws a fifth cheaper.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        logError("host: cannot open a window: %s", SDL_GetError());
        close();
        return false;
    }
    if (!makeContext()) {
        close();
        return false;
    }
    // Text input only while a text field holds the keyboard.
    SDL_StopTextInput();
    TextInput::instance().setKeyboardHook([](bool shown) { shown ? SDL_StartTextInput() : SDL_StopTextInput(); });
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    renderer_ = std::make_unique<GLRenderer>();
    if (!renderer_->isReady()) {
        close();
        return false;
    }
    Director::getInstance()->setRenderer(renderer_.get());
    renderer_->setSkipUnchangedFrames(o.skipIdleFrames);
    // Partial redraw builds on skipping idle frames, so turning either option off disables it.
    wantPartial_ = o.skipIdleFrames && o.partialRedraw;
    attachPresenter();
    paced_ = o.paced;
    reportStats_ = o.reportStats;
    updateViewport();
    return true;
}

// What was wanted and what the surface grants are kept apart: wantPartial_ survives a new context,
// while partial_ is worked out again each time from the presenter's answer.
void SdlHost::attachPresenter() {
    presenter_.attach(window_, wantPartial_);
    partial_ = wantPartial_ && presenter_.keepsPicture();
    renderer_->setPartialRedraw(partial_);
}

// May be called twice or after a partial open(), since each step checks what exists. The order
// matters: GL objects go while their context still exists, then the context, the window and SDL.
void SdlHost::close() {
    Director* d = Director::getInstance();
    presenter_.detach();
    if (window_) TextInput::instance().setKeyboardHook(nullptr);
    if (renderer_) {
        // Another renderer may have been installed since; that one is left alone.
        if (d->getRenderer() == renderer_.get()) d->setRenderer(nullptr);
        renderer_->releaseGL();
        renderer_.reset();
    }
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}

// The drawable can have more pixels than the window has units on high-density screens. The
// director gets the viewport's size rather than the drawable's, so side bars lie outside its
// frame.
void SdlHost::updateViewport() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    viewport_ = fitDesignViewport(drawableW_, drawableH_);
    renderer_->setViewport(drawableW_, drawableH_, viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    Director::getInstance()->setFrameSize({static_cast<float>(viewport_.width), static_cast<float>(viewport_.height)});
}

bool SdlHost::pollEvents() {
    Director* d = Director::getInstance();
    bool keepGoing = true;
    // Mouse positions come in window units, top-left origin; the design lives in the viewport.
    auto design = [&](int x, int y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Example: a 640 x 360 window with a 1280 x 720 drawable and the viewport at x = 400. A
        // click at (320, 90) is pixel (640, 180), and convertToGL gets (240, 180). The viewport's
        // y counts from the bottom, so top turns it into a distance from the upper edge.
        float px = ww > 0 ? x * static_cast<float>(drawableW_) / ww : static_cast<float>(x);
        float py = wh > 0 ? y * static_cast<float>(drawableH_) / wh : static_cast<float>(y);
        float top = static_cast<float>(drawableH_ - viewport_.y - viewport_.height);
        return d->convertToGL({px - viewport_.x, py - top});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: keepGoing = false; break;
            // Quitting only marks the result; the events still queued are handled before
            // returning.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    d->getTouchDispatcher()->touchBegan(design(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // A finger has no hover, so motion counts only between a press and its release.
                if (mouseDown_) d->getTouchDispatcher()->touchMoved(design(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    d->getTouchDispatcher()->touchEnded(design(e.button.x, e.button.y));
                }
                break;
            case SDL_TEXTINPUT: TextInput::instance().insertText(e.text.text); break;
            case SDL_KEYDOWN:
                if (TextInput::instance().isKeyboardShown()) {
                    // Typing: backspace and return edit the field instead of meaning "back".
                    if (e.key.keysym.sym == SDLK_BACKSPACE) TextInput::instance().deleteBackward();
                    else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                        TextInput::instance().insertText("\n");
                    else if (e.key.keysym.sym == SDLK_ESCAPE)
                        TextInput::instance().getAttachedField()->detachWithIME();
                    // Leaves the case for every key while typing, so none of them also triggers
                    // the back action.
                    break;
                }
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_AC_BACK)
                    d->getKeypadDispatcher()->dispatchBackClicked();
                break;
            case SDL_WINDOWEVENT:
                // Stopping the animation makes runFrame() idle until the window is restored.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) d->stopAnimation();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) d->startAnimation();
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateViewport();
                // Whatever the window showed may be gone: the next frame is drawn even if unchanged.
                if (renderer_) renderer_->forceNextFrame();
                break;
            default: break;
        }
    }
    return keepGoing;
}

void SdlHost::step(float dt) {
    if (!window_) return;
    Director::getInstance()->mainLoop(dt);
}

void SdlHost::present() {
    if (!window_) return;
    // An empty list makes the presenter hand over the whole drawable.
    std::vector<PixelRect> changed;
    for (const Rect& r : renderer_->lastFrameRegions()) {
        int px[4];
        renderer_->regionToPixels(r, px);
        changed.push_back({px[0], px[1], px[2], px[3]});
    }
    // present() returns a share of the drawable: a quarter handed over adds 0.25.
    stats_.screensPresented += presenter_.present(changed, drawableW_, drawableH_);
}

bool SdlHost::saveScreenshot(const std::string& path) { return renderer_ && renderer_->saveScreenshot(path); }

int SdlHost::run(int frames, const std::string& screenshot) {
    if (!window_) return 1;
    while (runFrame(frames, screenshot)) {
    }
    return exitCode_;
}

bool SdlHost::runFrame(int frames, const std::string& screenshot) {
    if (!window_) return false;
    Director* d = Director::getInstance();
    // Screenshots are reproducible: fixed steps at full speed, every frame drawn.
    const bool wantShot = !screenshot.empty();
    // An existing run_ means a run is under way. endRun() clears it, so the next call starts
    // afresh with new statistics and exit code.
    if (!run_) {
        run_ = std::make_unique<RunState>(d->getAnimationInterval());
        exitCode_ = 0;
        stats_ = FrameStats();
        if (wantShot) renderer_->setSkipUnchangedFrames(false);
    }
    RunState& r = *run_;
    if (!pollEvents()) return endRun();
    // While paused, passes only poll and sleep, and do not count as frames. Resetting the pacer
    // and the last time keeps the pause out of the next dt.
    if (!d->isAnimating()) {
        SDL_Delay(16);
        r.pacer.reset();
        r.last = r.seconds();
        return true;
    }
    if (paced_ && !wantShot) {
        const double start = r.pacer.nextStart(r.seconds());
        const double wait = start - r.seconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    const double now = r.seconds();
    float dt = static_cast<float>(now - r.last);
    r.last = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall (debugger, drag) must not teleport the game
    // Replaces the measured time, so the same frame count advances the game by the same amount on
    // any machine.
    if (wantShot) dt = Director::kFixedStep;
    step(dt);
    ++r.shown;
    ++stats_.frames;
    stats_.pointsFilled += renderer_->pointsFilledLastFrame();
    stats_.pointsDrawn += renderer_->pointsDrawnLastFrame();
    if (renderer_->lastFrameDrawn()) {
        ++stats_.drawn;
        stats_.drawCalls += renderer_->drawCallsLastFrame();
    }
    // Tested after the step, so a limit of 0 still runs one frame; a negative limit never ends the
    // run.
    const bool done = frames >= 0 && r.shown >= frames;
    // Saved before presenting, because a swap may leave the back buffer undefined.
    if (done && wantShot && !saveScreenshot(screenshot)) {
        exitCode_ = 1;
        return endRun();
    }
    if (renderer_->lastFrameDrawn()) present();
    return done ? endRun() : true;
}

// Reads the clocks before run_ is dropped, since the starting values live there. Needs a run under
// way.
bool SdlHost::endRun() {
    stats_.wallSeconds = run_->seconds();
    stats_.cpuSeconds = processCpuSeconds() - run_->cpuAtStart;
    stats_.presentMethod = presenter_.methodName();
    run_.reset();
    if (reportStats_) {
        const Size win = Director::getInstance()->getWinSize();
        std::printf("%s\n", stats_.summary(win.width * win.height).c_str());
    }
    return false;
}

std::string FrameStats::summary(float designArea) const {
    // Zero time, frames or area give zeros instead of a division by zero. For 120 frames in 2 s
    // with 0.5 s of CPU, perSecond is 0.5: 60 frames a second and 0.25 s of CPU a second.
    const double perSecond = wallSeconds > 0 ? 1.0 / wallSeconds : 0;
    const double screens = frames && designArea > 0 ? 1.0 / frames / designArea : 0.0;
    return format("frames %d (%.1f a second), drawn %d, CPU %.3f s a second of play, %.1f draw calls a drawn frame, "
                  "%.2f screens filled a frame, %.2f drawn, %.2f presented by %s",
                  frames, frames * perSecond, drawn, cpuSeconds * perSecond, drawn ? double(drawCalls) / drawn : 0.0,
                  pointsFilled * screens, pointsDrawn * screens, frames ? screensPresented / frames : 0.0,
                  presentMethod.c_str());
}
bool SdlHost::recreateContext() {
    if (!window_) return false;
    // The old context's objects are gone with it; nothing may delete them afterwards.
    renderer_->releaseGL();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    // On failure the window stays open without a context, a state close() can still take down.
    if (!makeContext()) return false;
    renderer_->contextRecreated();
    // The new context holds no earlier picture, so the next frame must be drawn even if nothing
    // changed.
    renderer_->forceNextFrame();
    // The presenter keeps handles and functions looked up under the old context, so it has to look
    // them up again.
    attachPresenter();
    TextureCache::getInstance()->reloadAll();
    return renderer_->isReady();
}

}  // namespace eng
