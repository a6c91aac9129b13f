// The teaching mask drawn for real: dim everywhere but in its hole.
#include <gtest/gtest.h>

#include "common/zhezhaoLayer.h"
#include "engine/core/Layer.h"
#include "engine/platform/sdl/SdlHost.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"

namespace {

// Lays the teaching mask over a plain white layer, draws one frame and samples one pixel inside
// the hole and one far from it. White underneath makes any darkening show directly in the red
// channel.
class MaskScreenshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here";
    }
    void TearDown() override {
        director()->reset();
        host.close();
        EngineTest::TearDown();
    }
    eng::SdlHost host;
};

TEST_F(MaskScreenshotTest, DimsAllButTheHole) {
    eng::Scene* scene = runScene();
    scene->addChild(eng::ColorLayer::create(eng::Color4B(255, 255, 255, 255)));
    scene->addChild(zhezhaoLayer::createZheZhaoLayer({320, 600}, 0.6f, 32), 1);
    host.step(eng::Director::kFixedStep);
    testing_support::Frame f;
    ASSERT_TRUE(testing_support::readFrame(host, f));
    // The first point is 18 right of and 15 below the hole's position, about 23 points away and so
    // within 32. White under 60% black comes to 102, below the limit of 120.
    const eng::Color3B hole = f.rgbAt(338, 585), dim = f.rgbAt(320, 800);
    EXPECT_GT(hole.r, 240) << "the hole shows the screen as it is";
    EXPECT_LT(dim.r, 120) << "outside the hole the screen is dimmed";
}

}  // namespace
