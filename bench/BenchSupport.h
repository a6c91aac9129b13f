#pragma once
// What the screen and load benchmarks share: a quiet private profile, cold caches, and the timing
// of opening one screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapFont.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Audio.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace bench_support {

// Once per program: a fresh writable directory of this name under the temporary folder, logs
// swallowed, and no audio device.
inline void quietProfileDir(const std::string& name) {
    static const bool once = [&name] {
        auto dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
        return true;
    }();
    (void)once;
}

// Nothing loaded: the next screen reads its sheets, pictures and fonts again.
inline void purgeCaches() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::BitmapFont::purgeCache();
}

// Times building a screen onto the running `scene` and its first frame; the screen goes again after.
inline void timeScreenOpening(benchmark::State& state, eng::Scene* scene, const std::function<eng::Node*()>& open) {
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) {
        eng::Node* screen = open();
        if (!screen) {
            state.SkipWithError("the screen did not build");
            return;
        }
        scene->addChild(screen);
        d->runFrames(1);
        scene->removeAllChildren();
    }
}

}  // namespace bench_support
