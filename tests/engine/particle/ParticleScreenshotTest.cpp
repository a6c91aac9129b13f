// Real GL through the offscreen SDL driver: particles show as tinted squares of their size, with the
// file's straight-alpha blend pair giving the look it describes on premultiplied pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"

using namespace eng;

namespace {

// Fixture for tests that read back real pixels. SetUp clears the config and texture caches before
// the asset directory is added, so an entry left under the same file name cannot stand in for the
// one the test writes.
class ParticleScreenshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ParticleConfig::clearCache();
        TextureCache::getInstance()->removeAllTextures();
        addAssetDir(dataDir);
        if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here";
    }
    void TearDown() override {
        // gtest runs TearDown after a skipped SetUp too, so these steps must also work when no
        // window was opened. The director lets go of the scene while the host is still open.
        director()->reset();
        host.close();
        TextureCache::getInstance()->removeAllTextures();
        ParticleConfig::clearCache();
        EngineTest::TearDown();
    }
    SdlHost host;
};

TEST_F(ParticleScreenshotTest, HalfTransparentRedSquaresOverBlack) {
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    std::string error;
    ASSERT_TRUE(writePng(dataDir + "/spark.png", 8, 8, white.data(), error)) << error;
    // One particle with a 10 s life stays alive for the whole test, and equal start and finish
    // colours keep its tint constant. The white picture adds no colour of its own.
    std::ofstream(dataDir + "/red.plist") << R"(<plist><dict>
      <key>maxParticles</key><integer>1</integer><key>emissionRate</key><real>100</real>
      <key>particleLifespan</key><real>10</real><key>startParticleSize</key><real>20</real>
      <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real><key>startColorBlue</key><real>0</real>
      <key>startColorAlpha</key><real>0.5</real><key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>
      <key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>0.5</real>
      <key>textureFileName</key><string>spark.png</string></dict></plist>)";
    Scene* scene = Scene::create();
    auto* fx = QuadParticleSystem::create("red.plist");
    ASSERT_NE(fx, nullptr);
    fx->setPosition(320, 480);
    scene->addChild(fx);
    director()->runWithScene(scene);
    for (int i = 0; i < 3; ++i) host.step(Director::kFixedStep);
    ASSERT_EQ(fx->getParticleCount(), 1u);
    testing_support::Frame frame;
    ASSERT_TRUE(testing_support::readFrame(host, frame));
    // The square is centred on the emitter and spans 310..330 by 470..490, so this point lies
    // inside it. Half of 255 is 127.5, and the tolerance absorbs rounding.
    Color4B inside = frame.at(325, 485);
    EXPECT_NEAR(inside.r, 128, 3);  // half of red over black
    EXPECT_NEAR(inside.g, 0, 3);
    Color4B outside = frame.at(345, 480);  // beyond the 20-point square
    EXPECT_NEAR(outside.r, 0, 3);
}

}  // namespace
