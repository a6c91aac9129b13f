// Real GL through the offscreen SDL driver: a skeleton's pictures, plain and stored turned in the atlas,
// come out upright with their colours where a person would look.
#include <gtest/gtest.h>

#include <vector>

#include "SkeletonFixture.h"
#include "engine/core/Layer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/Screenshot.h"

using namespace eng;

namespace {

constexpr Color3B kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// A 64 x 32 page: on the left a 32 x 32 picture with quadrants red (top left), green (top right),
// blue (bottom left) and yellow (bottom right); on the right the same picture stored turned 90 degrees
// clockwise.
void writePage(const std::string& path) {
    const int w = 64, h = 32;
    std::vector<uint8_t> rgba(w * h * 4, 255);
    auto quadrant = [](int x, int y) {  // picture coordinates from the top left
        return y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Stored turned clockwise: page pixel (x', y') of the region shows picture (y', 31 - x').
            Color3B c = x < 32 ? quadrant(x, y) : quadrant(y, 31 - (x - 32));
            uint8_t* p = &rgba[(y * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    std::string error;
    ASSERT_TRUE(writePng(path, w, h, rgba.data(), error)) << error;
}

class SkeletonScreenshotTest : public SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        TextureCache::getInstance()->removeAllTextures();
        if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here";
    }
    void TearDown() override {
        director()->reset();
        host.close();
        TextureCache::getInstance()->removeAllTextures();
        SkeletonTest::TearDown();
    }
    SdlHost host;
};

TEST_F(SkeletonScreenshotTest, PlainAndTurnedRegionsShowUpright) {
    writePage(assetDir + "/quads.png");
    write("quads.txt", "page quads.png 64 32\nregion plain 0 0 32 32\nregion turned 32 0 32 32 rotated\n");
    write("quads.json", R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root", "attachment": "plain" }, { "name": "b", "bone": "root", "attachment": "turned" } ],
      "skins": { "default": { "a": { "plain": { "x": -100, "width": 64, "height": 64 } },
                              "b": { "turned": { "x": 100, "width": 64, "height": 64 } } } } })");
    Scene* scene = Scene::create();
    auto* node = SkeletonAnimation::create("quads.json", "quads.txt");
    ASSERT_NE(node, nullptr);
    node->setPosition(320, 480);
    scene->addChild(node);
    director()->runWithScene(scene);
    host.step(Director::kFixedStep);
    host.step(Director::kFixedStep);
    testing_support::Frame frame;
    ASSERT_TRUE(testing_support::readFrame(host, frame));
    for (int cx : {220, 420}) {
        SCOPED_TRACE(cx);
        EXPECT_EQ(frame.rgbAt(cx - 16, 496), kRed);
        EXPECT_EQ(frame.rgbAt(cx + 16, 496), kGreen);
        EXPECT_EQ(frame.rgbAt(cx - 16, 464), kBlue);
        EXPECT_EQ(frame.rgbAt(cx + 16, 464), kYellow);
    }
}

}  // namespace
