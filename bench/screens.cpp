// The front end's costs: from start-up to the main menu's first frame, opening each screen from its
// layout, and one drawn frame of the level map while it scrolls.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapFont.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Audio.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "profile/UserInfo.h"
#include "screens/AppStart.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/BubbleLogin.h"
#include "screens/BubbleMenuSet.h"
#include "screens/BubbleNotiliLayer.h"
#include "screens/BubbleQianLayer.h"
#include "screens/BubbleRankScene.h"
#include "screens/BubbleWelcome.h"
#include "screens/ChoujiangOKLayer.h"
#include "screens/CZhuanpan.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"

namespace {

// Nothing cached to the main menu's first frame: the intro's scene and frame, the title's, then the
// menu scene (backdrop, menu, header) and its frame. The waits of the animations are not counted.
void BM_StartToMainMenu(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-screens");
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        d->reset();
        UserInfo::resetShared();
        bench_support::purgeCaches();
        eng::Random::instance().seed(12345);
        state.ResumeTiming();
        d->runWithScene(createAppFirstScene());
        d->runFrames(1);
        d->replaceScene(BubbleLogin::scene());
        d->runFrames(1);
        d->replaceScene(BubbleWelcome::createMainMenuScene());
        d->runFrames(2);
    }
    d->reset();
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

struct ScreenCase {
    const char* name;
    std::function<eng::Node*()> open;
};
const ScreenCase kScreens[] = {
    {"header", [] { return BubbleHeadNodeLayer::createBubbleHeadNodeLayer(); }},
    {"menu", [] { return BubbleWelcome::createBubbleWelcome(nullptr); }},
    {"stamina", [] { return BubbleNotiliLayer::createLayer(); }},
    {"signin", [] { return BubbleQianLayer::createBubbleQianLayer(); }},
    {"lottery", [] { return CZhuanpan::createZhuanLayer(); }},
    {"reward", [] { return ChoujiangOKLayer::createChoujiangOKLayer(); }},
    {"ranking", [] { return BubbleRankScene::createBubbleRankLayer(); }},
    {"settings", [] { return BubbleMenuSet::createBubbleMenuSet(); }},
    {"map", [] { return LevelMapScene::create(); }},
};

// A screen read from its layout and shown for one frame, its sheets already loaded (as when the
// player opens it from a running game).
void BM_OpenScreen(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-screens");
    const ScreenCase& c = kScreens[state.range(0)];
    state.SetLabel(c.name);
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    UserInfo::resetShared();
    UserInfo::shardUserInfo()->setGameLevel(30);
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    d->runFrames(1);
    bench_support::timeScreenOpening(state, scene, c.open);
    d->reset();
}
BENCHMARK(BM_OpenScreen)->DenseRange(0, int(std::size(kScreens)) - 1)->Unit(benchmark::kMillisecond);

// One drawn frame of the map (at level 30) while a finger drags it.
void BM_MapFrameWhileScrolling(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-screens");
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    UserInfo::resetShared();
    UserInfo::shardUserInfo()->setGameLevel(30);
    d->runWithScene(LevelMapScene::scene());
    d->runFrames(2);
    auto* map = LevelMapScene::fromScene(d->getRunningScene());
    eng::RecordingRenderer renderer;
    d->setRenderer(&renderer);
    auto* touch = d->getTouchDispatcher();
    float y = 300;
    touch->touchBegan({320, y});
    for (auto _ : state) {
        y = y > 800 ? 300 : y + 7;
        touch->touchMoved({320, y});
        d->mainLoop(eng::Director::kFixedStep);
    }
    touch->touchEnded({320, y});
    state.counters["draw_calls"] = static_cast<double>(renderer.drawCallsLastFrame());
    state.counters["offset"] = map ? map->getScrollView()->getContentOffset().y : 0;
    d->setRenderer(nullptr);
    d->reset();
}
BENCHMARK(BM_MapFrameWhileScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
