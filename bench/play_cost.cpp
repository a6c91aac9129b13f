// What a player's machine pays to play: the real desktop program (level 12, the bot playing, seed 7)
// for ten seconds of frames under the offscreen driver, and a still screen (the asset gallery). Reports
// CPU-seconds per second of play, frames a second, draw calls and screens of fill per frame (what the
// frames hold, and what was drawn and presented of it), as the program's --frame-stats measures them;
// the battle once more with every changed frame drawn whole, and in a window on an Xvfb server of its
// own (when Xvfb is installed) through GLX and through EGL, with the server's CPU per second of play.
// Run from a release build: make bench.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/VirtualDisplay.h"

namespace {

struct Figures {
    double fps = 0, cpu = 0, drawCalls = 0, screens = 0, drawnScreens = 0, presentedScreens = 0;
    int frames = 0, drawn = 0;
};

// The video driver's environment: the offscreen driver by default.
bool play(const std::string& args, Figures& f, const std::string& video = "SDL_VIDEODRIVER=offscreen") {
    const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bubble-bench-play";
    const std::string cmd = video + " " BUBBLE_PROGRAM " --offline --frame-stats --data-dir '" + dir + "' " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, p))
        found |= std::sscanf(line, "frames %d (%lf a second), drawn %d, CPU %lf s a second of play, %lf draw calls a drawn frame, "
                                   "%lf screens filled a frame, %lf drawn, %lf presented",
                             &f.frames, &f.fps, &f.drawn, &f.cpu, &f.drawCalls, &f.screens, &f.drawnScreens,
                             &f.presentedScreens) == 8;
    return pclose(p) == 0 && found;
}

// With a virtual display, its server's CPU per second of play is reported too.
void report(benchmark::State& state, const std::string& args, const std::string& video = "SDL_VIDEODRIVER=offscreen",
            const testing_support::VirtualDisplay* display = nullptr) {
    Figures f;
    double serverCpu = 0;
    for (auto _ : state) {
        const double before = display ? display->cpuSeconds() : 0;
        if (!play(args, f, video)) state.SkipWithError("the program did not run or print its figures");
        if (display && f.fps > 0) serverCpu = (display->cpuSeconds() - before) / (f.frames / f.fps);
    }
    if (display) state.counters["server_cpu_s_per_s"] = serverCpu;
    state.counters["cpu_s_per_s"] = f.cpu;
    state.counters["fps"] = f.fps;
    state.counters["drawn_frames"] = f.drawn;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["screens_filled"] = f.screens;
    state.counters["screens_drawn"] = f.drawnScreens;
    state.counters["screens_presented"] = f.presentedScreens;
}

void BM_PlayLevel12Autoplay(benchmark::State& state) { report(state, "--level 12 --autoplay --seed 7 --frames 600"); }
BENCHMARK(BM_PlayLevel12Autoplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PlayLevel12AutoplayWholeFrames(benchmark::State& state) {
    report(state, "--level 12 --autoplay --seed 7 --frames 600 --whole-frames");
}
BENCHMARK(BM_PlayLevel12AutoplayWholeFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// In a window on an Xvfb server of our own: GLX (SDL's choice on X11), and EGL on X11.
void playInVirtualDisplay(benchmark::State& state, const std::string& video) {
    testing_support::VirtualDisplay x;
    if (!x.ready()) {
        state.SkipWithError("no Xvfb here");
        for (auto _ : state) {
        }
        return;
    }
    report(state, "--level 12 --autoplay --seed 7 --frames 600", "DISPLAY=" + x.name() + " " + video, &x);
}

void BM_PlayLevel12AutoplayXvfb(benchmark::State& state) { playInVirtualDisplay(state, "SDL_VIDEODRIVER=x11"); }
BENCHMARK(BM_PlayLevel12AutoplayXvfb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PlayLevel12AutoplayXvfbEgl(benchmark::State& state) {
    playInVirtualDisplay(state, "SDL_VIDEODRIVER=x11 SDL_VIDEO_X11_FORCE_EGL=1");
}
BENCHMARK(BM_PlayLevel12AutoplayXvfbEgl)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StillScreen(benchmark::State& state) { report(state, "--gallery --frames 600"); }
BENCHMARK(BM_StillScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
