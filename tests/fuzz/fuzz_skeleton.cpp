// Skeleton files are outside input: whatever bytes a data file and an atlas hold, loading must fail
// cleanly or give a skeleton whose every animation can be played, mixed, queued and posed.
// Input: the skeleton JSON, then optionally a NUL byte and the atlas text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietLogsOnce();
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    std::string json = input.substr(0, split);
    std::string atlasText = split == std::string::npos ? std::string() : input.substr(split + 1);

    std::string error;
    std::shared_ptr<const eng::Atlas> atlas;
    if (!atlasText.empty()) atlas = eng::Atlas::parse(atlasText, error);
    auto skeletonData = eng::SkeletonData::parse(json, error);
    if (!skeletonData) return 0;

    {
        eng::RefPtr<eng::SkeletonAnimation> node(eng::SkeletonAnimation::createWithData(skeletonData, atlas));
        if (node) {
            node->setDefaultMix(0.1f);
            const eng::Animation* previous = nullptr;
            for (const auto& a : skeletonData->animations) {
                node->setAnimation(a.name, true);
                if (previous) node->addAnimation(previous->name, false, 0);
                for (int i = 0; i < 8; ++i) {
                    node->update(0.05f);
                    node->getSkeleton();
                }
                eng::RecordingRenderer renderer;
                renderer.beginFrame({0, 0, 0, 1});
                node->draw(renderer, eng::Affine::identity());
                renderer.endFrame();
                previous = &a;
            }
            for (const auto& skin : skeletonData->skins) node->setSkin(skin.name);
            node->clearTrack();
            node->getSkeleton();
        }
    }
    eng::AutoreleasePool::instance().drain();
    return 0;
}
