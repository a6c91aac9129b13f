/*
 * Checks what a skeleton node hands to the renderer: batches, quads, blends, colours and texture
 * coordinates. SetUp puts the robot at (200, 300) in a running scene, and the expected positions
 * are counted from there. draw() lends the recording renderer to the director for one scene and
 * returns its colour calls, whose vertices are read four per attachment, in slot order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SkeletonFixture.h"
#include "engine/render/Image.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace eng;

namespace {

class SkeletonDrawTest : public SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        std::vector<uint8_t> pixels(128 * 64 * 4, 255);
        std::string error;
        // create already looks for the page picture, and logs a missing one, so the PNG must be on
        // disk first. Its 128 x 64 pixels match the page line of the atlas.
        ASSERT_TRUE(writePng(assetDir + "/robot.png", 128, 64, pixels.data(), error)) << error;
        scene = runScene();
        robot = SkeletonAnimation::create("robot.json", "robot.txt");
        ASSERT_NE(robot, nullptr);
        robot->setPosition(200, 300);
        scene->addChild(robot);
    }
    void TearDown() override {
        // The renderer is a member of this fixture, so the director must not keep a pointer to it
        // after the test.
        director()->setRenderer(nullptr);
        SkeletonTest::TearDown();
    }
    // The returned pointers refer to calls held by the renderer, so read them before drawing
    // again.
    std::vector<const RecordingRenderer::Call*> draw() {
        director()->setRenderer(&renderer);
        director()->drawScene();
        director()->setRenderer(nullptr);
        return renderer.colorCalls();
    }
    // Box around one quad. Quad k of a batch starts at vertex 4k, so 4 selects the arm in the
    // setup pose.
    static Rect bounds(const RecordingRenderer::Call& c, std::size_t firstVertex) {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (std::size_t i = firstVertex; i < firstVertex + 4; ++i) {
            minX = std::min(minX, c.vertices[i].pos.x);
            maxX = std::max(maxX, c.vertices[i].pos.x);
            minY = std::min(minY, c.vertices[i].pos.y);
            maxY = std::max(maxY, c.vertices[i].pos.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    RecordingRenderer renderer;
    Scene* scene = nullptr;
    SkeletonAnimation* robot = nullptr;
};

TEST_F(SkeletonDrawTest, SetupPoseDrawsEachShownAttachmentInSlotOrder) {
    auto calls = draw();
    // body and arm share the page and blend: one batch of two quads; the glow slot shows nothing.
    ASSERT_EQ(calls.size(), 1u);
    const auto& c = *calls[0];
    ASSERT_EQ(c.vertices.size(), 8u);
    EXPECT_EQ(c.texture->getPixelsWide(), 128);
    EXPECT_EQ(c.blend, BlendFunc::alphaPremultiplied());

    EXPECT_EQ(bounds(c, 0), Rect(150, 275, 100, 50));  // body around the root at the node's position
    Rect arm = bounds(c, 4);                            // 20 x 4 turned upright by its bone, centred 30 up
    // The arm bone sits at (10, 0) turned 90 degrees, which takes the attachment's x of 30 to 30
    // up: 200 + 10 and 300 + 30.
    EXPECT_NEAR(arm.getMidX(), 210, 1e-3);
    EXPECT_NEAR(arm.getMidY(), 330, 1e-3);
    EXPECT_NEAR(arm.size.width, 4, 1e-3);
    EXPECT_NEAR(arm.size.height, 20, 1e-3);
    // The slot's colour ff000080, premultiplied.
    EXPECT_EQ(c.vertices[4].color, (Color4B{128, 0, 0, 128}));

    // Texture coordinates: body's top-left picture corner is the page's (0, 0); the arm is stored
    // turned, so its picture's top-left corner is the region's top-right (104, 0).
    EXPECT_FLOAT_EQ(c.vertices[2].u, 0);
    EXPECT_FLOAT_EQ(c.vertices[2].v, 0);
    EXPECT_FLOAT_EQ(c.vertices[1].u, 100 / 128.f);
    EXPECT_FLOAT_EQ(c.vertices[1].v, 50 / 64.f);
    // Vertex 6 is vertex 2 of the second quad, the same picture corner as checked for the body.
    EXPECT_FLOAT_EQ(c.vertices[6].u, 104 / 128.f);
    EXPECT_FLOAT_EQ(c.vertices[6].v, 0);
}

TEST_F(SkeletonDrawTest, AdditiveSlotsAndTheSkeletonWideBlend) {
    robot->setAnimation("jump", false);  // shows the glow for its first quarter second
    auto calls = draw();
    // The additive glow cannot join the batch of body and arm, so it gets a call of its own.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1]->blend, (BlendFunc{blend::ONE, blend::ONE}));

    BlendFunc rings{blend::SRC_COLOR, blend::ONE};
    robot->setBlendFunc(rings);
    calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->blend, rings);
    // One blend for the whole skeleton removes that split: three quads of four vertices in one
    // batch.
    EXPECT_EQ(calls[0]->vertices.size(), 12u);
}

TEST_F(SkeletonDrawTest, MirroredSkeletonDrawsTurnedAboutItsRoot) {
    robot->setMirrored(true);
    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    // The arm's middle was 10 right of the root and is now 10 left of it: 200 - 10.
    EXPECT_NEAR(bounds(*calls[0], 4).getMidX(), 190, 1e-3);
    robot->setOpacity(0);
    calls = draw();
    // Zero opacity does not skip the draw; the batch is still sent, with alpha 0.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->vertices[0].color.a, 0);
}

TEST_F(SkeletonDrawTest, AMissingPagePictureShowsThePlaceholder) {
    write("nopng.txt", "page absent.png\nregion body 0 0 100 50\n");
    auto* ghost = SkeletonAnimation::create("robot.json", "nopng.txt");
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(logged("absent.png"));
    // With the robot gone, the single call below belongs to the ghost. The robot pointer may
    // dangle from here on.
    scene->removeAllChildren();
    scene->addChild(ghost);
    auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->texture.get(), TextureCache::getInstance()->getPlaceholder());
}

}  // namespace
