// What a player's machine pays to play: the real desktop program (level 12, the bot playing, seed 7)
// for ten seconds of frames under the offscreen driver, and a still screen (the asset gallery). Reports
// CPU-seconds per second of play, frames a second, draw calls and screens of fill per frame (what the
// frames hold, and what was drawn of it), as the program's --frame-stats measures them; the battle
// once more with every changed frame drawn whole, and once in a window on an Xvfb server of its own
// (when Xvfb is installed). Run from a release build: make bench.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Figures {
    double fps = 0, cpu = 0, drawCalls = 0, screens = 0, drawnScreens = 0;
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
                                   "%lf screens filled a frame, %lf drawn",
                             &f.frames, &f.fps, &f.drawn, &f.cpu, &f.drawCalls, &f.screens, &f.drawnScreens) == 7;
    return pclose(p) == 0 && found;
}

void report(benchmark::State& state, const std::string& args, const std::string& video = "SDL_VIDEODRIVER=offscreen") {
    Figures f;
    for (auto _ : state)
        if (!play(args, f, video)) state.SkipWithError("the program did not run or print its figures");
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

// An X server of our own (Xvfb), for the window path: EGL on X11, presents copied to the server.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int n = 90; n < 100 && pid_ <= 0; ++n) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            pid_ = fork();
            if (pid_ == 0) {
                execlp("Xvfb", "Xvfb", (":" + std::to_string(n)).c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            display_ = n;
        }
        for (int i = 0; i < 50 && pid_ > 0 && !ready(); ++i) usleep(100000);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return pid_ > 0 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display_)); }
    std::string environment() const { return "DISPLAY=:" + std::to_string(display_) + " SDL_VIDEO_X11_FORCE_EGL=1"; }

private:
    pid_t pid_ = -1;
    int display_ = 0;
};

void BM_PlayLevel12AutoplayXvfb(benchmark::State& state) {
    VirtualDisplay x;
    if (!x.ready()) {
        state.SkipWithError("no Xvfb here");
        for (auto _ : state) {
        }
        return;
    }
    report(state, "--level 12 --autoplay --seed 7 --frames 600", x.environment());
}
BENCHMARK(BM_PlayLevel12AutoplayXvfb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StillScreen(benchmark::State& state) { report(state, "--gallery --frames 600"); }
BENCHMARK(BM_StillScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
