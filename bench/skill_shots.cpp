// Special shots resolved on a full board of ten rows in play: a bomb of rank 3, a magnet of rank 5
// and 30, a line clear and a colour change, each from landing to the fall it causes.
#include <benchmark/benchmark.h>

#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "engine/core/Director.h"

#include "BenchBattle.h"

namespace {

constexpr int kMixedBoard = 9201;

void resolveSpecial(benchmark::State& state, BubbleSkill skill, int rankId, float rank) {
    bench_battle::writeFormation(kMixedBoard, [](int r, int c) { return r < 12 ? 1 + (r * 7 + c * 3 + (r * c) % 5) % 6 : 0; });
    MainGameLayer* b = bench_battle::startBattle(kMixedBoard);
    if (!b) {
        state.SkipWithError("battle did not start");
        return;
    }
    b->unscheduleUpdate();  // no creep: the board stays as built
    bench_battle::fillTheView(b, 10);
    for (SKILLDATA& d : b->m_skillDataVec) d.rank = d.id == rankId ? rank : 0;
    // The shot sits in the middle of the lowest row in play, under the bubble it hit.
    const RowCol landing{b->m_allRow, 4}, hit{b->m_allRow - 1, 4};
    bench_battle::Layout layout = bench_battle::layoutOf(b);
    std::erase_if(layout.cells, [&](const auto& cell) { return cell.first == landing; });
    layout.cells.push_back({landing, TYPE_NO});
    bench_battle::ExtraNodes extra(b);
    std::size_t cleared = 0, fallen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BoardBubbles* shot = bench_battle::rebuildBoard(b, layout, landing, TYPE_NO, skill, hit);
        state.ResumeTiming();
        b->execSKillBubble(shot);
        b->fallBubble();  // the next frame's step of the resolution, timed with it
        state.PauseTiming();
        cleared = static_cast<std::size_t>(b->m_clearCount);
        fallen = static_cast<std::size_t>(b->m_fallCount + b->m_shotFallen);
        b->unscheduleAllSelectors();
        b->stopAllActions();
        b->m_linkAniVec.clear();
        extra.removeAdded();
        state.ResumeTiming();
    }
    state.counters["inPlay"] = static_cast<double>(layout.cells.size());
    state.counters["cleared"] = static_cast<double>(cleared);
    state.counters["fallen"] = static_cast<double>(fallen);
    eng::Director::getInstance()->reset();
}

void BM_ResolveBombOnFullBoard(benchmark::State& state) { resolveSpecial(state, SKILL_BOMB, 1, 3); }
// The argument is the magnet's rank: the links it makes (each one a skeleton of its own).
void BM_ResolveMagnetOnFullBoard(benchmark::State& state) {
    resolveSpecial(state, SKILL_MAGNETIC, 3, static_cast<float>(state.range(0)));
}
void BM_ResolveLineClearOnFullBoard(benchmark::State& state) { resolveSpecial(state, SKILL_LINECLEAR, 2, 1); }
void BM_ResolveColourChangeOnFullBoard(benchmark::State& state) { resolveSpecial(state, SKILL_COLORCHANGE, 4, 1); }

BENCHMARK(BM_ResolveBombOnFullBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveMagnetOnFullBoard)->Arg(5)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveLineClearOnFullBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveColourChangeOnFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
