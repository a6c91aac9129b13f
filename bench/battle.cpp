// The battle's hot paths: one frame on a full board with a shot in flight, and resolving a landed
// shot that clears a large group and drops what hung from it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "battle/BattleLaunch.h"
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "profile/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteBatchNode.h"

#include "BenchBattle.h"

namespace {

using bench_battle::fillTheView;
using bench_battle::startBattle;
using bench_battle::writeFormation;

constexpr int kFullBoard = 9101;
constexpr int kBigGroup = 9102;

void BM_BattleFrameFullBoardShotInFlight(benchmark::State& state) {
    writeFormation(kFullBoard, [](int r, int c) { return 1 + (r * 7 + c * 3 + (r * c) % 5) % 6; });
    MainGameLayer* b = startBattle(kFullBoard);
    if (!b) {
        state.SkipWithError("battle did not start");
        return;
    }
    fillTheView(b, 10);
    eng::Director* d = eng::Director::getInstance();
    // Fire, then keep the shot in its first frames of flight and the board where it is.
    const eng::Vec2 aim = b->m_diNode->convertToWorldSpace({320, 500});
    d->getTouchDispatcher()->touchBegan(aim);
    d->getTouchDispatcher()->touchEnded(aim);
    BoardBubbles* shot = b->m_shotBubble;
    if (!shot) {
        state.SkipWithError("no shot in flight");
        return;
    }
    const eng::Vec2 start = shot->getPosition();
    const float boardY = b->m_allBubbleNode->getPositionY();
    for (auto _ : state) {
        shot->setPosition(start);
        b->m_allBubbleNode->setPositionY(boardY);
        d->mainLoop(eng::Director::kFixedStep);
    }
    state.counters["inPlay"] = static_cast<double>(b->m_listBubble.size());
    state.counters["lost"] = b->isOver() ? 1 : 0;
    state.counters["onBoard"] = static_cast<double>(b->bubblesOnBoard());
    d->reset();
}
BENCHMARK(BM_BattleFrameFullBoardShotInFlight)->Unit(benchmark::kMicrosecond);

// Rows 0..5 red (the group), rows 6..8 blue hanging from it, all shown at once.
void BM_ResolveShotClearingLargeGroup(benchmark::State& state) {
    writeFormation(kBigGroup, [](int r, int) { return r < 6 ? 4 : r < 9 ? 3 : 0; });
    MainGameLayer* b = startBattle(kBigGroup);
    if (!b) {
        state.SkipWithError("battle did not start");
        return;
    }
    b->unscheduleUpdate();  // no creep: the board stays as built
    fillTheView(b, 9);
    const bench_battle::Layout layout = bench_battle::layoutOf(b);
    // The red shot has landed in the red block's lowest row: a group of 60, and the 30 blue
    // bubbles that hung from it fall.
    const RowCol landing{b->m_linkRow + 5, 0};
    bench_battle::ExtraNodes extra(b);
    std::size_t cleared = 0, fallen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BoardBubbles* shot = bench_battle::rebuildBoard(b, layout, landing, TYPE_RED, SKILL_NONE);
        state.ResumeTiming();
        b->execSKillBubble(shot);
        b->fallBubble();  // the next frame's step of the resolution, timed with it
        state.PauseTiming();
        cleared = static_cast<std::size_t>(b->m_clearCount);
        fallen = static_cast<std::size_t>(b->m_fallCount + b->m_shotFallen);
        b->unscheduleAllSelectors();
        b->stopAllActions();
        extra.removeAdded();
        state.ResumeTiming();
    }
    state.counters["cleared"] = static_cast<double>(cleared);
    state.counters["fallen"] = static_cast<double>(fallen);
    state.counters["lost"] = b->isOver() ? 1 : 0;
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_ResolveShotClearingLargeGroup)->Unit(benchmark::kMicrosecond);

}  // namespace
