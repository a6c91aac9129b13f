/*
 * Checks how clipping nodes drive the renderer, using recorded draw calls and clip events instead
 * of pixels. Node trees are drawn for one frame, then the tests compare the order of scissor and
 * stencil events and the clip state stored with each call. The last test skips the nodes and calls
 * the recorder directly with unbalanced pushes and pops.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Layer.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

class ClippingTest : public RenderFixture {};

TEST_F(ClippingTest, StencilClipWritesTheMaskThenDrawsItsChildrenThroughIt) {
    fixtures::writeCircle(dataDir);
    Sprite* hole = Sprite::create("circle.png");
    hole->setPosition(320, 480);
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(ColorLayer::create(Color4B(0, 0, 0, 160)));
    drawFrameWith(clip);

    // The mask has to come first, because the veil is tested against the stencil it leaves. The
    // veil's depth of 1 means one mask is in force.
    ASSERT_EQ(recorder.calls().size(), 2u);
    const auto& mask = recorder.calls()[0];
    EXPECT_TRUE(mask.clip.writingStencil);
    EXPECT_FLOAT_EQ(mask.clip.alphaThreshold, 0.5f);
    EXPECT_EQ(mask.texture.get(), hole->getTexture());
    const auto& veil = recorder.calls()[1];
    EXPECT_FALSE(veil.clip.writingStencil);
    EXPECT_EQ(veil.clip.stencilDepth, 1);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"stencil mask 0", "stencil test inverted", "stencil off"}));
}

// The outer clip covers x 40..460, y 864..884 in world space. The inner one starts at 40 + 400 =
// 440 and 864 - 10 = 854, so only 440..460 by 864..884 is shared, a 20x20 rectangle.
TEST_F(ClippingTest, ClipsNestAndRectangleClipsIntersect) {
    ClippingRectNode* outer = ClippingRectNode::create({0, 0, 420, 20});
    outer->setPosition(40, 864);
    ClippingRectNode* inner = ClippingRectNode::create({400, -10, 100, 100});
    auto* shape = DrawNode::create();
    shape->drawRect({0, 0}, {230, 200}, {1, 1, 1, 1});
    ClippingNode* carousel = ClippingNode::create(shape);
    Sprite* content = Sprite::create();
    content->setContentSize({50, 50});
    ClippingNode* hole = ClippingNode::create(DrawNode::create());
    hole->setInverted(true);
    hole->addChild(content);
    carousel->addChild(hole);
    inner->addChild(carousel);
    outer->addChild(inner);
    drawFrameWith(outer);

    // Clips unwind in reverse order. Leaving the hole restores the carousel's test, and leaving
    // the inner rectangle restores the outer scissor instead of turning it off.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{
                                     "scissor on 40,864 420x20", "scissor on 440,864 20x20", "stencil mask 0",
                                     "stencil test normal", "stencil mask 1", "stencil test normal inverted",
                                     "stencil test normal", "stencil off", "scissor on 40,864 420x20", "scissor off"}));
    const auto colour = recorder.colorCalls();
    // Mask drawing is not among the colour calls, so the content sprite is the only one, under two
    // stencil levels.
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0]->clip.stencilDepth, 2);
    EXPECT_EQ(colour[0]->clip.scissorRect, Rect(440, 864, 20, 20));
}

TEST_F(ClippingTest, StencilFollowsTheClipIntoAndOutOfTheTree) {
    // References held here keep both nodes valid after the clip leaves its parent.
    RefPtr<Sprite> stencil(Sprite::create());
    RefPtr<ClippingNode> clip(ClippingNode::create(stencil.get()));
    EXPECT_FALSE(stencil->isRunning());
    drawFrameWith(clip.get());
    EXPECT_TRUE(stencil->isRunning()) << "actions on the stencil (a growing hole) run";
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

TEST_F(ClippingTest, UnbalancedOrTooDeepClipsAreReportedNotFatal) {
    recorder.beginFrame({});
    recorder.popScissor();
    recorder.popStencil();
    // Goes two levels past the limit, then commits and pops as many times as it pushed, so the
    // calls stay paired even for levels that could not be applied.
    for (int i = 0; i < Renderer::kMaxStencilDepth + 2; ++i) recorder.pushStencil(1);
    for (int i = 0; i < Renderer::kMaxStencilDepth + 2; ++i) recorder.commitStencil(false), recorder.popStencil();
    recorder.pushScissor({0, 0, 10, 10});
    recorder.endFrame();
    EXPECT_TRUE(logged("popScissor without"));
    EXPECT_TRUE(logged("nested stencil clips"));
    // The count of 1 also shows that the stray popScissor at the start did not push the scissor
    // count below zero.
    EXPECT_TRUE(logged("frame ended with 1 scissor"));
}
