// Frames redrawn only where they changed look exactly like frames drawn whole: the bot plays a real
// battle in an offscreen window that keeps its picture, and every few frames the picture built up
// from partial redraws is compared, pixel by pixel, with the same frame drawn whole.
#include <gtest/gtest.h>

#include "battle/BattleLaunch.h"
#include "engine/base/Random.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"

namespace {

using Frame = testing_support::Frame;

class PartialRedrawTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        eng::HostOptions o;
        o.width = 480;  // not the design size: regions snap to pixels of another scale
        o.height = 720;
        o.resizable = false;
        o.vsync = false;
        o.skipIdleFrames = true;
        if (!host.open(o)) GTEST_SKIP() << "no offscreen GLES2 window here";
        if (!host.redrawsInPart()) GTEST_SKIP() << "this window does not keep its picture across a swap";
    }
    void TearDown() override {
        director()->reset();
        host.close();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    eng::SdlHost host;
};

TEST_F(PartialRedrawTest, ABattleDrawnInPartLooksLikeItDrawnWholeInTheWindow) {
    eng::Random::instance().seed(7);
    eng::Scene* scene = createStartBattleScene(12, "story", true);
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    eng::GLRenderer* renderer = host.renderer();
    int partial = 0;
    for (int frame = 1; frame <= 900; ++frame) {
        host.step(eng::Director::kFixedStep);
        partial += !renderer->lastFrameRegions().empty();
        if (frame % 6) continue;
        Frame inPart, whole;
        ASSERT_TRUE(testing_support::readFrame(host, inPart));
        renderer->forceNextFrame();
        director()->drawScene();  // the same frame again, drawn whole
        ASSERT_TRUE(testing_support::readFrame(host, whole));
        ASSERT_TRUE(testing_support::samePicture(inPart, whole)) << "frame " << frame;
    }
    EXPECT_GT(partial, 600) << "most frames of a battle change in part only";
}

}  // namespace
