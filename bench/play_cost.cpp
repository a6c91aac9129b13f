// What a player's machine pays to play: the real desktop program (level 12, the bot playing, seed 7)
// for ten seconds of frames under the offscreen driver, and a still screen (the asset gallery). Reports
// CPU-seconds per second of play, frames a second, draw calls and screens of fill per frame (what the
// frames hold, and what was drawn of it), as the program's --frame-stats measures them; the battle
// once more with every changed frame drawn whole. Run from a release build: make bench.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Figures {
    double fps = 0, cpu = 0, drawCalls = 0, screens = 0, drawnScreens = 0;
    int frames = 0, drawn = 0;
};

bool play(const std::string& args, Figures& f) {
    const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bubble-bench-play";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " BUBBLE_PROGRAM " --offline --frame-stats --data-dir '" + dir + "' " +
                            args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, p))
        found |= std::sscanf(line, "frames %d (%lf a second), drawn %d, CPU %lf s a second of play, %lf draw calls a drawn frame, "
                                   "%lf screens filled a frame, %lf drawn",
                             &f.frames, &f.fps, &f.drawn, &f.cpu, &f.drawCalls, &f.screens, &f.drawnScreens) == 7;
    return pclose(p) == 0 && found;
}

void report(benchmark::State& state, const std::string& args) {
    Figures f;
    for (auto _ : state)
        if (!play(args, f)) state.SkipWithError("the program did not run or print its figures");
    state.counters["cpu_s_per_s"] = f.cpu;
    state.counters["fps"] = f.fps;
    state.counters["drawn_frames"] = f.drawn;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["screens_filled"] = f.screens;
    state.counters["screens_drawn"] = f.drawnScreens;
}

void BM_PlayLevel12Autoplay(benchmark::State& state) { report(state, "--level 12 --autoplay --seed 7 --frames 600"); }
BENCHMARK(BM_PlayLevel12Autoplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PlayLevel12AutoplayWholeFrames(benchmark::State& state) {
    report(state, "--level 12 --autoplay --seed 7 --frames 600 --whole-frames");
}
BENCHMARK(BM_PlayLevel12AutoplayWholeFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StillScreen(benchmark::State& state) { report(state, "--gallery --frames 600"); }
BENCHMARK(BM_StillScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
