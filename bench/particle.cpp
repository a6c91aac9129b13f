// Particle costs: a frame of simulation and of drawing for a busy trail.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/RecordingRenderer.h"

namespace {

// Measures simulating and drawing a particle system separately, at several sizes. Both benchmarks
// build their system from a plist generated here, with the benchmark argument as the particle
// limit, and run it to a settled state before timing. The first then times updates alone; the
// second stops updating and draws the same frozen particles into a recording renderer, so no GPU
// work is counted.
std::shared_ptr<const eng::ParticleConfig> trail(int count) {
    std::string xml = "<plist><dict><key>maxParticles</key><integer>" + std::to_string(count) +
                      "</integer><key>particleLifespan</key><real>1</real><key>angleVariance</key><real>180</real>"
                      "<key>speed</key><real>60</real><key>gravityy</key><real>-50</real>"
                      "<key>radialAcceleration</key><real>5</real><key>finishColorAlpha</key><real>0</real>"
                      "<key>rotationEnd</key><real>90</real></dict></plist>";
    std::string error;
    return eng::ParticleConfig::parse(xml, error);
}

void BM_ParticleFrame(benchmark::State& state) {
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::RefPtr<eng::QuadParticleSystem> fx(eng::QuadParticleSystem::createWithConfig(trail(static_cast<int>(state.range(0)))));
    fx->onEnter();
    // 120 steps of 1/60 s make 2 s, twice the 1 s lifespan, so the particles present at the start
    // of timing are not the first ones emitted.
    for (int i = 0; i < 120; ++i) fx->update(1.f / 60);  // steady state
    for (auto _ : state) fx->update(1.f / 60);
    // Reports the live count at the end, which can differ from the configured maximum.
    state.counters["particles"] = static_cast<double>(fx->getParticleCount());
    fx->onExit();
    eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_ParticleFrame)->Arg(50)->Arg(200)->Arg(1000);

void BM_ParticleDraw(benchmark::State& state) {
    eng::RefPtr<eng::QuadParticleSystem> fx(eng::QuadParticleSystem::createWithConfig(trail(static_cast<int>(state.range(0)))));
    fx->onEnter();
    for (int i = 0; i < 120; ++i) fx->update(1.f / 60);
    eng::RecordingRenderer renderer;
    for (auto _ : state) {
        // The begin and end calls are inside the loop, so each iteration is one complete frame and
        // its bookkeeping is timed too.
        renderer.beginFrame({0, 0, 0, 1});
        fx->draw(renderer, eng::Affine::identity());
        renderer.endFrame();
    }
    fx->onExit();
    eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_ParticleDraw)->Arg(50)->Arg(200)->Arg(1000);

}  // namespace
