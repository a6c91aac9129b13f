// Particle plists are outside input: whatever bytes they hold, loading must fail cleanly or give a
// system that can run its emitter for a while.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/particle/ParticleSystem.h"
#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietLogsOnce();
    std::string error;
    auto config = eng::ParticleConfig::parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!config) return 0;
    {
        eng::RefPtr<eng::QuadParticleSystem> fx(eng::QuadParticleSystem::createWithConfig(config));
        if (fx) {
            fx->onEnter();  // simulate as if in a running scene
            for (int i = 0; i < 20; ++i) fx->update(1.f / 30);
            for (const auto& p : fx->getParticles()) fx->worldPositionOf(p);
            eng::RecordingRenderer renderer;
            renderer.beginFrame({0, 0, 0, 1});
            fx->draw(renderer, eng::Affine::identity());
            renderer.endFrame();
            fx->onExit();
        }
    }
    eng::AutoreleasePool::instance().drain();
    return 0;
}
