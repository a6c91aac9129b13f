// Drawing 2,000 sprites: the engine's side (scene walk, quads, batching) with the recording renderer,
// and the whole path through GLES2 on the offscreen driver (Mesa llvmpipe here). The "interleaved"
// variants alternate two textures sprite by sprite, which defeats batching: the worst case.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/render/AssetFixtures.h"

using namespace eng;

namespace {

constexpr int kSprites = 2000;

void prepareAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string dir = (std::filesystem::temp_directory_path() / "bubble-bench-render").string();
    std::filesystem::create_directories(dir);
    fixtures::writeSheet(dir);
    fixtures::writeCircle(dir);
    fixtures::writeBitmapFont(dir);
    FileUtils::getInstance()->addSearchPath(dir, true);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
}

// 2,000 sprites in a 40 x 50 grid, turned a little so each quad really is transformed.
Scene* spriteScene(bool interleaved) {
    prepareAssets();
    Scene* scene = Scene::create();
    auto* batch = SpriteBatchNode::create("sheet.png", kSprites);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = interleaved && i % 2 ? Sprite::create("circle.png") : Sprite::createWithSpriteFrameName(i % 3 ? "red.png" : "green.png");
        s->setPosition(8.f + (i % 40) * 16.f, 10.f + (i / 40) * 19.f);
        s->setScale(0.5f);
        s->setRotation(static_cast<float>(i % 7));
        batch->addChild(s);
    }
    scene->addChild(batch);
    return scene;
}

void report(benchmark::State& state, Renderer& r) {
    state.counters["draw_calls"] = r.drawCallsLastFrame();
    state.counters["sprites"] = kSprites;
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_Recording2000Sprites(benchmark::State& state) {
    Director* d = Director::getInstance();
    RecordingRenderer recorder;
    d->setRenderer(&recorder);
    d->runWithScene(spriteScene(state.range(0) != 0));
    d->runFrames(1);
    for (auto _ : state) {
        d->drawScene();
        benchmark::DoNotOptimize(recorder.calls().data());
    }
    report(state, recorder);
    d->reset();
    d->setRenderer(nullptr);
}
BENCHMARK(BM_Recording2000Sprites)->ArgName("interleaved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GLOffscreen2000Sprites(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlHost host;
    HostOptions o;
    o.width = 640;
    o.height = 960;
    o.vsync = false;
    if (!host.open(o)) {
        state.SkipWithError("no offscreen GLES2 window");
        return;
    }
    Director* d = Director::getInstance();
    d->runWithScene(spriteScene(state.range(0) != 0));
    d->runFrames(1);
    for (auto _ : state) {
        d->drawScene();
        glFinish();  // count the rasterising, not just the queueing
    }
    report(state, *host.renderer());
    d->reset();
    host.close();
}
BENCHMARK(BM_GLOffscreen2000Sprites)->ArgName("interleaved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A countdown or score label changing its text: layout plus rasterising (system font) or rebuilding
// the glyph sprites (bitmap font).
void BM_TextLabelSetString(benchmark::State& state) {
    prepareAssets();
    RefPtr<TextLabel> label(TextLabel::create("", "Helvetica-Bold", 24, {300, 0}, TextHAlign::Center));
    int n = 0;
    for (auto _ : state) {
        label->setString(eng::format("体力恢复还需 %d 分 %02d 秒", n / 60 % 60, n % 60));
        benchmark::DoNotOptimize(label->getTexture());
        ++n;
    }
}
BENCHMARK(BM_TextLabelSetString)->Unit(benchmark::kMicrosecond);

void BM_BitmapLabelSetString(benchmark::State& state) {
    prepareAssets();
    RefPtr<BitmapLabel> label(BitmapLabel::create("", "font.fnt"));
    const char* texts[2] = {"ABC ABC ABC", "CBA CBA CBA"};
    int n = 0;
    for (auto _ : state) {
        label->setString(texts[n++ % 2]);
        benchmark::DoNotOptimize(label->getChildrenCount());
        AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BitmapLabelSetString)->Unit(benchmark::kMicrosecond);

}  // namespace
