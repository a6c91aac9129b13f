// Skeleton costs: reading a data file, a frame of playback (headless and posed) and drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// A zombie-sized skeleton: a chain of 12 bones, one picture each, a walk keying every bone.
std::string zombieJson() {
    // The root has no parent and is written apart, so each bone in the loop can start with a
    // comma. Parent (i - 1) / 2 makes a branching tree: b1 and b2 hang from b0, b3 and b4 from b1,
    // and b11 from b5, at most three steps below the root.
    std::string bones = "{ \"name\": \"b0\" }", slots, skin, timelines;
    for (int i = 1; i < 12; ++i)
        bones += ", { \"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string((i - 1) / 2) +
                 "\", \"x\": 10, \"rotation\": 15 }";
    for (int i = 0; i < 12; ++i) {
        std::string n = std::to_string(i);
        slots += std::string(i ? ", " : "") + "{ \"name\": \"s" + n + "\", \"bone\": \"b" + n + "\", \"attachment\": \"p\" }";
        skin += std::string(i ? ", " : "") + "\"s" + n + "\": { \"p\": { \"width\": 20, \"height\": 30 } }";
        // Rotation returns to its starting angle at 0.8 seconds, while translation ends at (2, 1)
        // and so jumps back when the walk loops.
        timelines += std::string(i ? ", " : "") + "\"b" + n +
                     "\": { \"rotate\": [ { \"time\": 0, \"angle\": 0 }, { \"time\": 0.4, \"angle\": 20 }, { \"time\": 0.8, \"angle\": 0 } ],"
                     " \"translate\": [ { \"time\": 0, \"x\": 0, \"y\": 0 }, { \"time\": 0.8, \"x\": 2, \"y\": 1 } ] }";
    }
    return "{ \"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": { \"default\": {" + skin +
           "} }, \"animations\": { \"walk\": { \"bones\": {" + timelines + "} }, \"hit\": { \"duration\": 0.3 } } }";
}

std::shared_ptr<const eng::SkeletonData> zombieData() {
    // The static local is parsed on the first call; later calls copy the shared pointer, so all
    // skeletons use one set of data.
    static auto data = [] {
        std::string error;
        return eng::SkeletonData::parse(zombieJson(), error);
    }();
    return data;
}

std::shared_ptr<const eng::Atlas> zombieAtlas() {
    static auto atlas = [] {
        std::string error;
        // The region name has to match the attachment name "p" in the skeleton's slots and skin;
        // its 20 by 30 size is the same as there.
        return eng::Atlas::parse("page zombie.png 64 64\nregion p 0 0 20 30\n", error);
    }();
    return atlas;
}

void BM_SkeletonParse(benchmark::State& state) {
    std::string json = zombieJson();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(eng::SkeletonData::parse(json, error));
    }
}
BENCHMARK(BM_SkeletonParse);

void BM_SkeletonCreate(benchmark::State& state) {
    // Silences the log so that writing messages does not enter the timing.
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    for (auto _ : state) {
        eng::RefPtr<eng::SkeletonAnimation> node(eng::SkeletonAnimation::createWithData(zombieData(), zombieAtlas()));
        benchmark::DoNotOptimize(node.get());
        // Empties the pool in each iteration so that autoreleased objects do not pile up over the
        // run. The RefPtr keeps the node alive until the iteration ends.
        eng::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_SkeletonCreate);

// One frame of 30 walking zombies without drawing: only the clocks advance.
void BM_SkeletonFrameHeadless30(benchmark::State& state) {
    std::vector<eng::RefPtr<eng::SkeletonAnimation>> zombies;
    for (int i = 0; i < 30; ++i) {
        // No atlas is passed, since nothing is drawn here. The RefPtr in the vector holds each
        // node for the whole run.
        zombies.emplace_back(eng::SkeletonAnimation::createWithData(zombieData(), nullptr));
        zombies.back()->setAnimation("walk", true);
    }
    // One iteration is a frame for all 30 skeletons, so the reported time is for the group. At
    // 1/60 second a step, the 0.8 second walk repeats every 48 iterations.
    for (auto _ : state)
        for (auto& z : zombies) z->update(1.f / 60);
    eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_SkeletonFrameHeadless30);

// One frame of one skeleton posed and drawn (what a visible skeleton costs).
void BM_SkeletonFramePoseAndDraw(benchmark::State& state) {
    eng::RefPtr<eng::SkeletonAnimation> node(eng::SkeletonAnimation::createWithData(zombieData(), zombieAtlas()));
    node->setAnimation("walk", true);
    eng::RecordingRenderer renderer;
    for (auto _ : state) {
        // The clock moves before each draw, so every frame is drawn at a new time in the walk and
        // not from an unchanged pose.
        node->update(1.f / 60);
        renderer.beginFrame({0, 0, 0, 1});
        node->draw(renderer, eng::Affine::identity());
        renderer.endFrame();
    }
    eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_SkeletonFramePoseAndDraw);

}  // namespace
