// Building a battle from its layout and level files, and what one drawn battle frame costs the
// renderer: the load time, the draw calls a frame takes and the process's resident memory.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "battle/BattleLaunch.h"
#include "battle/MainGameLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapFont.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace {

constexpr int kLevel = 12;

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// From nothing cached to the battle scene's first frame: layout, tables, formation, sheets, labels.
void BM_LoadBattle(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-battle-load");
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        d->reset();
        bench_support::purgeCaches();
        eng::Random::instance().seed(12345);
        state.ResumeTiming();
        BattleStart start;
        start.level = kLevel;
        eng::Scene* scene = createBattleScene(start);
        if (!scene) {
            state.SkipWithError("battle did not build");
            return;
        }
        d->runWithScene(scene);
        d->runFrames(1);
    }
    state.counters["rss_mb"] = residentMegabytes();
    d->reset();
}
BENCHMARK(BM_LoadBattle)->Unit(benchmark::kMillisecond);

// One frame of a battle ready to shoot, drawn through the recording renderer.
void BM_DrawnBattleFrame(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-battle-load");
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    eng::Random::instance().seed(12345);
    BattleStart start;
    start.level = kLevel;
    start.skipIntro = true;
    MainGameLayer* battle = nullptr;
    eng::Scene* scene = createBattleScene(start, &battle);
    if (!scene) {
        state.SkipWithError("battle did not build");
        return;
    }
    d->runWithScene(scene);
    for (int i = 0; i < 600 && !battle->isReadyToShoot(); ++i) d->runFrames(1);
    eng::RecordingRenderer renderer;
    d->setRenderer(&renderer);
    for (auto _ : state) d->mainLoop(eng::Director::kFixedStep);
    state.counters["draw_calls"] = static_cast<double>(renderer.drawCallsLastFrame());
    state.counters["rss_mb"] = residentMegabytes();
    d->setRenderer(nullptr);
    d->reset();
}
BENCHMARK(BM_DrawnBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
