// Real GL through the offscreen SDL driver: particles show as tinted squares of their size, with the
// file's straight-alpha blend pair giving the look it describes on premultiplied pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class ParticleScreenshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ParticleConfig::clearCache();
        TextureCache::getInstance()->removeAllTextures();
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(dataDir, true);
        HostOptions o;
        o.width = 640;
        o.height = 960;
        o.resizable = false;
        o.vsync = false;
        if (!host.open(o)) GTEST_SKIP() << "no offscreen GLES2 window here";
    }
    void TearDown() override {
        director()->reset();
        host.close();
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        TextureCache::getInstance()->removeAllTextures();
        ParticleConfig::clearCache();
        EngineTest::TearDown();
    }
    SdlHost host;

private:
    std::vector<std::string> savedPaths_;
};

TEST_F(ParticleScreenshotTest, HalfTransparentRedSquaresOverBlack) {
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    std::string error;
    ASSERT_TRUE(writePng(dataDir + "/spark.png", 8, 8, white.data(), error)) << error;
    std::ofstream(dataDir + "/red.plist") << R"(<plist><dict>
      <key>maxParticles</key><integer>1</integer><key>emissionRate</key><real>100</real>
      <key>particleLifespan</key><real>10</real><key>startParticleSize</key><real>20</real>
      <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real><key>startColorBlue</key><real>0</real>
      <key>startColorAlpha</key><real>0.5</real><key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>
      <key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>0.5</real>
      <key>textureFileName</key><string>spark.png</string></dict></plist>)";
    Scene* scene = Scene::create();
    auto* fx = ParticleSystemQuad::create("red.plist");
    ASSERT_NE(fx, nullptr);
    fx->setPosition(320, 480);
    scene->addChild(fx);
    director()->runWithScene(scene);
    for (int i = 0; i < 3; ++i) host.step(Director::kFixedStep);
    ASSERT_EQ(fx->getParticleCount(), 1u);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(host.renderer()->readPixels(w, h, rgba));
    auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4]; };
    const uint8_t* inside = at(325, 485);
    EXPECT_NEAR(inside[0], 128, 3);  // half of red over black
    EXPECT_NEAR(inside[1], 0, 3);
    const uint8_t* outside = at(345, 480);  // beyond the 20-point square
    EXPECT_NEAR(outside[0], 0, 3);
}

}  // namespace
