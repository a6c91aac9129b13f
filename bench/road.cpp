// The road's share of a battle frame: a full board creeping, twenty zombies walking and biting, thirty
// shots of ammunition in flight towards them and the gun checking its queue.
#include <benchmark/benchmark.h>

#include "battle/AllZoombies.h"
#include "battle/BulletBubble.h"
#include "battle/MainGameLayer.h"
#include "battle/MyHeros.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"

#include "BenchBattle.h"

namespace {

constexpr int kFullBoard = 9201;


void BM_RoadFrame20Zombies30Bullets(benchmark::State& state) {
    bench_battle::writeFormation(kFullBoard, [](int r, int c) { return 1 + (r * 7 + c * 3 + (r * c) % 5) % 6; });
    MainGameLayer* b = bench_battle::startBattle(kFullBoard);
    if (!b || !b->getHero()) {
        state.SkipWithError("battle did not start");
        return;
    }
    b->unschedule("addNextZoomTimeUpdate");
    bench_battle::fillTheView(b, 10);
    MyHeros* hero = b->getHero();
    hero->sethp(1e9f);
    hero->setCurHp(1e9f);
    // Twenty zombies over the road, half of them biting the car; none of them dies.
    std::vector<AllZoombies*> zooms;
    for (int i = 0; i < 20; ++i) {
        auto* z = AllZoombies::createWithGame(b, static_cast<ZoomType>(1 + i % 6), 1.f, true);
        z->m_hp = z->m_maxHp = z->m_virtualHp = 1e9f;
        z->setPosition({i < 10 ? 20.f * i : 380.f + 2 * i, 0});
        b->m_zoomNode->addChild(z, 1);
        z->testSchedule();
        zooms.push_back(z);
    }
    // Thirty shots in flight, each looping over its curve to a zombie and back.
    for (int i = 0; i < 30; ++i) {
        BulletBubble* bullet = BulletBubble::create(b, static_cast<BubleType>(1 + i % 6), SKILL_PLAIN);
        bullet->setPosition({-75, 60});
        hero->addChild(bullet, -1);
        const eng::Vec2 t = hero->convertToNodeSpace(zooms[i % 20]->getWorldPosition() + eng::Vec2{20, 70});
        eng::BezierConfig path{{t.x / 2, 280}, {t.x * 0.75f, 170}, t};
        bullet->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::BezierTo::create(0.7f, path), eng::RotateBy::create(0.7f, -252)),
            eng::Place::create({-75, 60}))));
    }
    // Ammunition waits in the queue, so the gun's quarter-second check does its whole search.
    for (int i = 0; i < 50; ++i) b->m_bulletVec.emplace_back(BulletBubble::create(b, TYPE_RED, SKILL_PLAIN));
    eng::Director* d = eng::Director::getInstance();
    const float boardY = b->m_allBubbleNode->getPositionY();
    for (auto _ : state) {
        b->m_allBubbleNode->setPositionY(boardY);
        d->mainLoop(eng::Director::kFixedStep);
        if (b->m_bulletVec.size() < 10)
            for (int i = 0; i < 40; ++i) b->m_bulletVec.emplace_back(BulletBubble::create(b, TYPE_RED, SKILL_PLAIN));
    }
    state.counters["zombies"] = static_cast<double>(b->getZoomVec().size());
    state.counters["inPlay"] = static_cast<double>(b->m_listBubble.size());
    state.counters["lost"] = b->isOver() ? 1 : 0;
    d->reset();
}
BENCHMARK(BM_RoadFrame20Zombies30Bullets)->Unit(benchmark::kMicrosecond);

}  // namespace
