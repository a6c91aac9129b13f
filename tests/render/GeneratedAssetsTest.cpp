// The generated game assets go through the same readers the game uses: every sheet, picture and
// bitmap font must load and decode without a single error line, and a sample of them is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Layer.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/BitmapLabel.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Plist.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// Walks the directory of built game assets through the engine's own loaders and fails on a null
// result, a placeholder texture or a log line that sounds like an error. The suffix search
// supplies file names to the fixture and to both tests, and an empty plist list skips a test
// instead of failing it. One test loads and decodes whatever is there; the other opens a window
// and puts a grid of frames and one label per font into a screenshot. The graphics caches are
// shared by the process, so the fixture empties them around each test.
std::vector<std::string> assetsWithSuffix(const std::string& suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(BUBBLE_BUILD_ASSETS, ec)) {
        std::string name = e.path().filename().string();
        // The length test is strict, so a file named just ".plist" is not listed and the
        // subtraction cannot wrap. With the error code passed in, a directory that cannot be
        // opened gives an empty list rather than an exception.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(name);
    }
    // Directory order is unspecified. Sorting keeps the load order, and with it the layout of the
    // screenshot, the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

class GeneratedAssetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (assetsWithSuffix(".plist").empty()) GTEST_SKIP() << "no generated assets in " << BUBBLE_BUILD_ASSETS;
        purgeGraphicsCaches();
    }
    void TearDown() override {
        EngineTest::TearDown();
        purgeGraphicsCaches();
    }
    // Picks out log lines by wording alone, so a loader message phrased without these words goes
    // unnoticed here. The space in "not " keeps words such as "nothing" from matching.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : logLines)
            if (l.find("missing") != std::string::npos || l.find("cannot") != std::string::npos ||
                l.find("skipped") != std::string::npos || l.find("not ") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(GeneratedAssetsTest, EverySheetPictureAndFontLoadsAndDecodes) {
    int sheets = 0, frames = 0;
    for (const std::string& plist : assetsWithSuffix(".plist")) {
        PlistValue root = loadPlistFile(plist);
        if (!root["frames"].isDict()) continue;  // particles, not sheets
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        // The bubble sheets share frame names; each sheet's own frames are there right after it loads.
        for (const std::string& name : root["frames"].keys()) {
            SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            ASSERT_NE(f, nullptr) << plist << ": " << name;
            EXPECT_FALSE(f->getTexture()->isPlaceholder()) << plist;
            ++frames;
        }
        ++sheets;
    }
    EXPECT_GT(sheets, 5);
    for (const char* suffix : {".png", ".pvr.ccz"})
        for (const std::string& picture : assetsWithSuffix(suffix)) {
            Texture2D* t = TextureCache::getInstance()->addImage(picture);
            ASSERT_NE(t, nullptr) << picture;
            Size probed = t->getContentSize();
            // The size is taken before the pixels are decoded and compared afterwards, so a header
            // that disagrees with its picture fails.
            EXPECT_TRUE(t->loadPixels()) << picture;
            EXPECT_EQ(t->getContentSize(), probed) << picture << ": the header told the truth";
            t->dropPixelsIfReloadable();
        }
    for (const std::string& fnt : assetsWithSuffix(".fnt")) {
        const BitmapFont* font = BitmapFont::get(fnt);
        ASSERT_NE(font, nullptr) << fnt;
        EXPECT_FALSE(font->page(0)->isPlaceholder()) << fnt;
    }
    EXPECT_EQ(errors(), std::vector<std::string>()) << frames << " frames read";
}

TEST_F(GeneratedAssetsTest, ASampleOfTheArtDraws) {
    SdlHost host;
    HostOptions o;
    o.width = 640;
    o.height = 960;
    o.vsync = false;
    if (!host.open(o)) GTEST_SKIP() << "no offscreen GLES2 window here";
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(40, 60, 90, 255)));
    int x = 0, y = 0;
    for (const std::string& plist : assetsWithSuffix(".plist")) {
        PlistValue root = loadPlistFile(plist);
        if (!root["frames"].isDict()) continue;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        for (const std::string& name : root["frames"].keys()) {
            Sprite* s = Sprite::createWithSpriteFrameName(name);
            ASSERT_NE(s, nullptr) << name;
            // Shrinks the longer side to 56 points and never enlarges: a 112 x 40 frame gets scale
            // 0.5, a 30 x 20 one stays at 1. In cells of 64 points that leaves a gap between
            // neighbours.
            float fit = 56.f / std::max(s->getContentSize().width, s->getContentSize().height);
            s->setScale(std::min(1.f, fit));
            s->setPosition(32.f + 64 * x, 928.f - 64 * y);
            scene->addChild(s);
            // Ten frames fill a row, from x = 32 to 608. Eleven rows end at y = 288, above the
            // labels that start at 200, and both loops have to stop there.
            if (++x == 10) x = 0, ++y;
            if (y == 11) break;
        }
        if (y == 11) break;
    }
    int row = 0;
    for (const std::string& fnt : assetsWithSuffix(".fnt")) {
        auto* l = BitmapLabel::create("消除泡泡 123 x30", fnt);
        l->setAnchorPoint({0, 0.5f});
        l->setPosition(20, 200.f - 40 * row++);
        scene->addChild(l);
    }
    director()->runWithScene(scene);
    host.step(Director::kFixedStep);
    const char* bin = std::getenv("BUBBLE_BINARY_DIR");
    std::string dir = (bin ? std::string(bin) : fs::current_path().string()) + "/screenshots";
    fs::create_directories(dir);
    EXPECT_TRUE(host.saveScreenshot(dir + "/generated_assets.png"));
    EXPECT_EQ(errors(), std::vector<std::string>());
    // The host is a local and is gone before TearDown runs, so the scene is dropped here while the
    // window still exists.
    director()->reset();
}
