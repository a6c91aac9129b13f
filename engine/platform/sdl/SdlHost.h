#pragma once
// The desktop host: an SDL2 window with an OpenGL ES 2 context, the mouse as the finger, the design
// fitted into the window, Escape or Backspace as the back key, typed text to the attached text field
// (Backspace then deletes, Return closes the keyboard). Works with SDL_VIDEODRIVER=offscreen, so tests can draw with real GL.
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/sdl/Presenter.h"
#include "engine/render/GLRenderer.h"

struct SDL_Window;

namespace eng {

struct HostOptions {
    int width = 480, height = 720;  // window size in screen units
    std::string title = "Bubble";
    bool resizable = true;
    bool vsync = true;
    // run() keeps frames to the director's frame interval itself (a swap interval may pace nothing).
    bool paced = true;
    // A frame that draws what the last drawn frame drew is neither drawn nor presented.
    bool skipIdleFrames = false;
    // With idle frames skipped: a changed frame redraws only where it changed, when the window keeps
    // its picture across a swap (a pixel buffer, or a window that agrees to preserve it).
    bool partialRedraw = true;
    // run() prints its frame statistics (FrameStats) at the end.
    bool reportStats = false;
    // Threads Mesa's software rasteriser may use (LP_NUM_THREADS, unless the environment sets it):
    // every presented frame wakes and waits for all of them. -1: by the window's size (see
    // softwareRasterThreadsFor); 0: none, the drawing thread rasterises.
    int softwareRasterThreads = -1;
};

// What run() measured: frames run and drawn, wall and CPU time, drawing cost.
struct FrameStats {
    int frames = 0, drawn = 0;
    double wallSeconds = 0, cpuSeconds = 0;
    long long drawCalls = 0;  // of the drawn frames
    double pointsFilled = 0;  // of every frame, in design points
    double pointsDrawn = 0;   // the part of it that was drawn (partial and skipped frames draw less)
    double screensPresented = 0;  // drawables' worth handed to the window system
    std::string presentMethod;    // how (Presenter::methodName)
    std::string summary(float designArea) const;
};

// Where the design goes in a drawable of w x h pixels (origin bottom left). The whole design width is
// always shown; a window wider than 640:960 shows the design at 640:960 with black bars at the sides,
// a taller one shows more of the design's height.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};
Viewport fitDesignViewport(int drawableWidth, int drawableHeight);

// Rasteriser threads for a window of w x h: none below half a megapixel (a whole 480 x 720 frame draws
// in about 9 ms on the drawing thread), else one a quarter megapixel, at least two, at most eight.
int softwareRasterThreadsFor(int width, int height);

class SdlHost {
public:
    SdlHost();
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window and context, installs the renderer in the director. False (and a log line) when
    // there is no video device or no GLES2.
    bool open(const HostOptions& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    GLRenderer* renderer() { return renderer_.get(); }
    // Whether frames are redrawn in part (asked for, and the window keeps its picture).
    bool redrawsInPart() const { return partial_; }
    // How drawn frames reach the window.
    const Presenter& presenter() const { return presenter_; }
    const Viewport& viewport() const { return viewport_; }

    // Handles pending window and input events; false once the window was asked to close.
    bool pollEvents();
    // One frame of dt seconds through the director (which draws the scene), without presenting it.
    void step(float dt);
    void present();
    // The frame just drawn, as a PNG.
    bool saveScreenshot(const std::string& path);
    // Runs frames until the window closes or `frames` frames (-1: no limit) have been shown; with a
    // screenshot path, writes the last frame there (then at full speed with fixed steps, unpaced and
    // every frame drawn). Returns a process exit code.
    int run(int frames, const std::string& screenshot);
    // One pass of that loop (for a host that drives the frames itself, such as a Java activity):
    // false once the window closed or the last frame was shown; then exitCode() tells how it went.
    bool runFrame(int frames, const std::string& screenshot);
    int exitCode() const { return exitCode_; }

    // Throws the GL context away and makes a new one, as when a device loses it; every texture is
    // uploaded again on its next use. False when the new context cannot be made.
    bool recreateContext();
    const FrameStats& stats() const { return stats_; }

private:
    void updateViewport();
    bool makeContext();
    // Picks how frames are presented, and so whether they can be redrawn in part.
    void attachPresenter();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GLRenderer> renderer_;
    Viewport viewport_;
    int drawableW_ = 0, drawableH_ = 0;
    bool mouseDown_ = false;
    struct RunState;
    std::unique_ptr<RunState> run_;  // while a run of the frame loop is going
    // The last frame of a run: the stats are finished (and printed when asked). Returns false.
    bool endRun();
    int exitCode_ = 0;
    bool sdlStarted_ = false;
    bool paced_ = true, reportStats_ = false, wantPartial_ = false, partial_ = false;
    Presenter presenter_;
    FrameStats stats_;
};

}  // namespace eng
