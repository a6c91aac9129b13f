// The economy's costs: opening each of its screens from its layout (and one frame), and one item
// purchase with its debit, credit and commit.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Audio.h"
#include "profile/UserInfo.h"
#include "shop/BubbleBagLayer.h"
#include "shop/BubbleLipinmaLayer.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/CCarUpdateLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/CPaotaiUpdate.h"
#include "shop/CUpdateLayer.h"
#include "shop/CmodelJieSuoLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/Spending.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {

// A label for the report and a function that builds the screen; the benchmark's argument is an
// index into the table of these.
struct ScreenCase {
    const char* name;
    std::function<eng::Node*()> open;
};
const ScreenCase kScreens[] = {
    {"bag", [] {
         // A null result skips the page choice and is passed on as it is, so the caller has to
         // deal with it.
         BubbleBagLayer* bag = BubbleBagLayer::createBubbleBagLayer();
         if (bag) bag->setEnterLayer(6);
         return bag;
     }},
    {"shop items", [] {
         BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
         if (shop) shop->setEnterMenu(2);
         return shop;
     }},
    {"upgrade menu", [] { return CUpdateLayer::createUpdateLayer(); }},
    {"cat", [] { return CMyCatLayer::createCatLayer(false); }},
    {"cannon", [] { return CPaotaiUpdate::createPaotaiLayer(); }},
    {"car", [] { return CCarUpdateLayer::createCarLayer(); }},
    {"offer", [] { return TuiJianLibaoLayer::createTuiJianLibaoLayer(4); }},
    {"purchase", [] {
         NewBuyLayer* d = NewBuyLayer::create();
         d->setBuyGood(52, 2);
         return d;
     }},
    {"gift code", [] { return BubbleLipinmaLayer::createBubbleLipinmaLayer(); }},
    {"mode unlock", [] { return CmodelJieSuoLayer::createLayer(1); }},
};

// The order of the setup matters: the profile directory is set and the shared user dropped before
// the user is fetched again, and the scene has run one frame before timing starts, so the screen
// opens into a running scene.
void BM_OpenEconomyScreen(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-shop");
    const ScreenCase& c = kScreens[state.range(0)];
    state.SetLabel(c.name);
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    UserInfo::resetShared();
    UserInfo::shardUserInfo()->setUpdateTeach(true);
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    d->runFrames(1);
    bench_support::timeScreenOpening(state, scene, c.open);
    d->reset();
}
// DenseRange includes both ends, hence the minus 1: ten entries give arguments 0 to 9. A screen
// added to the table is measured without a change here.
BENCHMARK(BM_OpenEconomyScreen)->DenseRange(0, int(std::size(kScreens)) - 1)->Unit(benchmark::kMillisecond);

// Three bombs for 3,000 coins: the check, the debit, the bag count and their one commit.
void BM_BuyItemLot(benchmark::State& state) {
    bench_support::quietProfileDir("bubble-bench-shop");
    UserInfo::resetShared();
    UserInfo* user = UserInfo::shardUserInfo();
    for (auto _ : state) {
        state.PauseTiming();
        // The balance is set back before each purchase, with the clock stopped, so that each one
        // starts from the same 3000 coins. Without this the first purchase would spend the money
        // the later ones need.
        user->setGameMoney(3000);
        state.ResumeTiming();
        // Keeps the result in use, so the compiler cannot discard it.
        benchmark::DoNotOptimize(buyGoodsLot(2));
    }
}
BENCHMARK(BM_BuyItemLot)->Unit(benchmark::kMicrosecond);

}  // namespace
