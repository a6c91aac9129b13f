// What presenting a frame costs in a window: a still backdrop with one small square moving across it,
// so each frame changes two small rectangles, drawn and presented in a 480 x 720 window on an Xvfb
// server of our own (through GLX and through EGL, redrawn in part or whole), and under the offscreen
// driver, which presents nothing. Reports the process's CPU per frame (the driver's threads included)
// and the X server's, the share of frames drawn whole and of the window handed over per frame; the
// label says how frames were presented.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/sprite/Sprite.h"
#include "tests/support/VirtualDisplay.h"

using namespace eng;

namespace {

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

testing_support::VirtualDisplay& virtualDisplay() {
    static testing_support::VirtualDisplay display;
    return display;
}

enum Path { Offscreen, Glx, Egl };

// Points the next SDL video start at the path's driver.
void selectPath(Path path) {
    if (path == Offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return;
    }
    setenv("DISPLAY", virtualDisplay().name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (path == Egl) setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 1);
    else unsetenv("SDL_VIDEO_X11_FORCE_EGL");
}

Sprite* movingSquare(Scene* scene) {
    scene->addChild(ColorLayer::create({40, 60, 90, 255}));
    Sprite* square = Sprite::create();
    square->setContentSize({48, 48});
    square->setColor({250, 200, 60});
    scene->addChild(square);
    return square;
}

void BM_PresentAMovingSquare(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    const bool inPart = state.range(1) != 0;
    if (path != Offscreen && !virtualDisplay().ready()) {
        state.SkipWithError("no Xvfb here");
        for (auto _ : state) {
        }
        return;
    }
    selectPath(path);
    SdlHost host;
    HostOptions o;
    o.resizable = false;
    o.vsync = false;
    o.skipIdleFrames = true;
    o.partialRedraw = inPart;
    if (!host.open(o)) {
        state.SkipWithError("no GLES2 window");
        for (auto _ : state) {
        }
        return;
    }
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    Sprite* square = movingSquare(scene);
    d->runWithScene(scene);
    for (int i = 0; i < 10; ++i) {  // the first frames load programs and draw whole
        host.step(Director::kFixedStep);
        host.present();
    }
    const double cpuBefore = processCpuSeconds(), serverBefore = virtualDisplay().cpuSeconds();
    const double presentedBefore = host.stats().screensPresented;
    double wholeFrames = 0;
    int frame = 0;
    for (auto _ : state) {
        square->setPosition(40.f + (frame++ * 3) % 560, 400.f);
        host.pollEvents();
        host.step(Director::kFixedStep);
        wholeFrames += host.renderer()->lastFrameRegions().empty() ? 1.0 : 0.0;
        host.present();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_a_frame"] = (processCpuSeconds() - cpuBefore) * 1000 / frames;
    if (path != Offscreen) state.counters["server_ms_a_frame"] = (virtualDisplay().cpuSeconds() - serverBefore) * 1000 / frames;
    state.counters["whole_frames"] = wholeFrames / frames;
    state.counters["screens_presented"] = (host.stats().screensPresented - presentedBefore) / frames;
    state.SetLabel(std::string(host.presenter().methodName()) + (host.redrawsInPart() ? ", redrawn in part" : ", redrawn whole"));
    d->reset();
    host.close();
}
BENCHMARK(BM_PresentAMovingSquare)
    ->ArgNames({"path", "in_part"})
    ->Args({Offscreen, 1})
    ->Args({Glx, 1})
    ->Args({Glx, 0})
    ->Args({Egl, 1})
    ->Args({Egl, 0})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
