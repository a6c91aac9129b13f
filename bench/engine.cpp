// One frame of the engine core (Director::mainLoop) with many nodes running actions and timers,
// as a busy battle screen does: moves, spins, pulses and fades, plus per-tick and slower timers.
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {

FiniteTimeAction* someAction(int i) {
    switch (i % 4) {
        case 0: {
            auto* bob = MoveBy::create(0.5f, {0, 10});
            return RepeatForever::create(Sequence::create(bob, bob->reverse()));
        }
        case 1: return RepeatForever::create(RotateBy::create(1, 360));
        case 2: return RepeatForever::create(Sequence::create(EaseSineIn::create(ScaleTo::create(0.3f, 1.2f)),
                                                              EaseSineOut::create(ScaleTo::create(0.3f, 1.0f))));
        default: return RepeatForever::create(Sequence::create(FadeOut::create(0.4f), FadeIn::create(0.4f),
                                                               CallFunc::create([] {})));
    }
}

// Builds a running scene of `count` nodes, each with one endless action and one timer
// (every other node ticks every frame, the rest every 0.1 s).
void buildScene(int count) {
    Director* d = Director::getInstance();
    d->reset();
    Random::instance().seed(1);
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setPosition({static_cast<float>(Random::instance().below(640)), static_cast<float>(Random::instance().below(960))});
        n->runAction(someAction(i));
        float interval = i % 2 ? 0.1f : 0.01f;
        n->schedule([n](float dt) { n->setPositionX(n->getPositionX() + dt); }, "tick", interval);
        scene->addChild(n, i % 7);
    }
    d->runWithScene(scene);
    d->runFrames(2);
}

void BM_FrameWithNodesRunningActionsAndTimers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    buildScene(count);
    Director* d = Director::getInstance();
    for (auto _ : state) d->mainLoop(Director::kFixedStep);
    state.counters["actions"] = static_cast<double>(d->getActionManager()->actionCount());
    state.counters["timers"] = static_cast<double>(d->getScheduler()->timerCount());
    d->reset();
}
BENCHMARK(BM_FrameWithNodesRunningActionsAndTimers)->Arg(2000)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
