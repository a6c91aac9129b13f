/*
 * Checks what sprites and related nodes hand to the renderer, down to corner positions, texture
 * coordinates, colours and the number of draw calls. The fixture writes a 128x64 sheet and loads
 * its frames by name before each test, so tests can build nodes at once. Geometry is read in one
 * of two ways: from a LocalQuad without drawing, or from the recorder after drawFrameWith has put
 * the node in a scene and run it. Tests that load and unload sheets depend on the exact order of
 * those calls.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Layer.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/ProgressBar.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using namespace eng;

class SpriteTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        fixtures::writeSheet(dataDir);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }
    static Vec2 uvPixels(const Vertex& v) { return {v.u * 128, v.v * 64}; }
};

TEST_F(SpriteTest, SheetFramesKnowTheirRectanglesSizesAndTextureWithoutDecoding) {
    auto* cache = SpriteFrameCache::getInstance();
    SpriteFrame* flag = cache->getSpriteFrameByName("flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isRotated());
    // The rectangle keeps the picture's upright size, 24 wide and 16 high, although the turned
    // picture covers 16 by 24 texels of the sheet: x 64 to 80, y 0 to 24.
    EXPECT_EQ(flag->getRect(), Rect(64, 0, 24, 16));
    EXPECT_EQ(flag->getTexture()->getContentSize(), Size(128, 64));
    EXPECT_EQ(flag->getTexture()->pixels(), nullptr) << "headless runs only probe the header";
    EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);

    Sprite* dot = Sprite::createWithSpriteFrameName("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getContentSize(), Size(32, 32)) << "content is the untrimmed source size";

    cache->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), nullptr);
    cache->addSpriteFramesWithFile("sheet.plist");
    EXPECT_NE(cache->getSpriteFrameByName("red.png"), nullptr);
}

TEST_F(SpriteTest, UnloadingAnOlderSheetKeepsTheFramesANewerSheetGaveTheSameNames) {
    // Bubble sheets share frame names: load 01, then 06 over it, then unload 01.
    fixtures::writeSheet(dataDir, "sheet.pvr.ccz");
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet_pvr.plist");
    Texture2D* newer = cache->getSpriteFrameByName("red.png")->getTexture();
    EXPECT_NE(newer, TextureCache::getInstance()->addImage("sheet.png"));
    // Removal by file must spare a name that another sheet has since taken: dropping every name
    // listed in sheet.plist would also delete the newer red.png.
    cache->removeSpriteFramesFromFile("sheet.plist");
    ASSERT_NE(cache->getSpriteFrameByName("red.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("red.png")->getTexture(), newer);
    cache->removeSpriteFramesFromFile("sheet_pvr.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), nullptr);
    cache->addSpriteFramesWithFile("sheet.plist");
    EXPECT_NE(cache->getSpriteFrameByName("red.png"), nullptr) << "a removed sheet loads again";

    // The other order: the newer sheet goes, the older one is asked for again.
    cache->addSpriteFramesWithFile("sheet_pvr.plist");
    // After this call sheet.plist has been loaded and not removed, yet red.png is gone with the
    // newer sheet. If the cache skipped the older file as already loaded, the lookup below would
    // return null.
    cache->removeSpriteFramesFromFile("sheet_pvr.plist");
    cache->addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(cache->getSpriteFrameByName("red.png"), nullptr) << "its names were taken, so it reads again";
    EXPECT_EQ(cache->getSpriteFrameByName("red.png")->getTexture(), TextureCache::getInstance()->addImage("sheet.png"));
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheSourceSize) {
    Sprite* dot = Sprite::createWithSpriteFrameName("dot.png");
    LocalQuad q = dot->localQuad();
    // 16x16 centred in 32x32 is at (8,8); the offset (4,-2) moves it.
    EXPECT_EQ(q.pos[0], Vec2(12, 6));
    EXPECT_EQ(q.pos[3], Vec2(28, 22));
}

TEST_F(SpriteTest, RotatedFrameMapsEachCornerOfThePictureToTheTurnedTexture) {
    Sprite* flag = Sprite::createWithSpriteFrameName("flag.png");
    ASSERT_EQ(flag->getContentSize(), Size(24, 16));
    // Corners are numbered bottom-left, bottom-right, top-left, top-right. Going along the
    // picture's top edge from left to right means going down the region's right edge: y runs from
    // 0 to 24 while x stays at 80.
    LocalQuad q = flag->localQuad();
    // The picture's top-left is stored at the region's top-right (x 64+16, y 0).
    EXPECT_EQ(Vec2(q.uv[2].x * 128, q.uv[2].y * 64), Vec2(80, 0));   // top-left
    EXPECT_EQ(Vec2(q.uv[3].x * 128, q.uv[3].y * 64), Vec2(80, 24));  // top-right
    EXPECT_EQ(Vec2(q.uv[0].x * 128, q.uv[0].y * 64), Vec2(64, 0));   // bottom-left
    EXPECT_EQ(Vec2(q.uv[1].x * 128, q.uv[1].y * 64), Vec2(64, 24));  // bottom-right

    flag->setFlipX(true);
    LocalQuad m = flag->localQuad();
    // In a turned frame the picture's left and right differ only in v, as u is the same at both
    // top corners. The y check is therefore the one that shows the mirroring: the top-left moves
    // from texel row 0 to row 24.
    EXPECT_EQ(m.uv[2].x, q.uv[3].x) << "mirroring swaps left and right of the picture";
    EXPECT_EQ(m.uv[2].y, q.uv[3].y);
}

TEST_F(SpriteTest, BoardOfOneHundredBubblesFromOneSheetIsOneDrawCall) {
    auto* batch = SpriteBatchNode::create("sheet.png", 29);
    const char* names[2] = {"red.png", "green.png"};
    for (int i = 0; i < 100; ++i) {
        Sprite* b = Sprite::createWithSpriteFrameName(names[i % 2]);
        b->setPosition(20.f + (i % 10) * 60.f, 100.f + (i / 10) * 52.f);
        batch->addChild(b);
    }
    drawFrameWith(batch);
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].triangles(), 200u);
    EXPECT_EQ(recorder.calls()[0].texture.get(), batch->getTexture());
    EXPECT_EQ(recorder.drawCallsLastFrame(), 1);
}

TEST_F(SpriteTest, AnotherTextureOrBlendBetweenSpritesStartsANewDrawCall) {
    Node* root = Node::create();
    Sprite* a = Sprite::createWithSpriteFrameName("red.png");
    Sprite* glow = Sprite::createWithSpriteFrameName("green.png");
    glow->setBlendFunc({blend::SRC_COLOR, blend::ONE});
    Sprite* c = Sprite::createWithSpriteFrameName("red.png");
    Sprite* solid = Sprite::create();
    solid->setContentSize({10, 100});
    solid->setColor({209, 209, 209});
    root->addChild(a);
    root->addChild(glow);
    root->addChild(c);
    root->addChild(solid);
    drawFrameWith(root);
    // The red sprites a and c share texture and blend, but glow is drawn between them. Merging
    // them would change the drawing order, so each gets its own call, and the untextured solid
    // makes the fourth.
    ASSERT_EQ(recorder.calls().size(), 4u);
    EXPECT_EQ(recorder.calls()[1].blend, BlendFunc({blend::SRC_COLOR, blend::ONE}));
    EXPECT_EQ(recorder.calls()[3].texture.get(), nullptr) << "a sprite without picture is a solid rectangle";
    EXPECT_EQ(recorder.calls()[3].vertices[0].color, Color4B(209, 209, 209, 255));
}

TEST_F(SpriteTest, OpacityAndColourArePremultipliedIntoTheVertices) {
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    drawFrameWith(s);
    ASSERT_EQ(recorder.calls().size(), 1u);
    // Each channel is scaled by alpha / 255: 255 * 128 / 255 = 128, and 128 * 128 / 255 = 64.25,
    // stored as 64.
    EXPECT_EQ(recorder.calls()[0].vertices[0].color, Color4B(128, 64, 0, 128));
}

TEST_F(SpriteTest, ProgressBarCropsItsSpriteFromTheStartOfItsAxis) {
    struct Case {
        ProgressBar::Type type;
        bool reverse;
        float percent;
        Rect expected;  // visible rectangle in the bar's space
    };
    // The frame is 32x32, so 25 % is 8 wide, starting at 0 or, reversed, at 32 - 8 = 24. Vertical
    // 50 % shows the lower 16, and 150 % is clamped to the full width.
    const Case cases[] = {
        {ProgressBar::Type::Horizontal, false, 25, {0, 0, 8, 32}},
        {ProgressBar::Type::Horizontal, true, 25, {24, 0, 8, 32}},
        {ProgressBar::Type::Vertical, false, 50, {0, 0, 32, 16}},
        {ProgressBar::Type::Horizontal, false, 150, {0, 0, 32, 32}},
    };
    for (const Case& c : cases) {
        ProgressBar* bar = ProgressBar::create(Sprite::createWithSpriteFrameName("green.png"));
        bar->setType(c.type);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        LocalQuad q;
        ASSERT_TRUE(bar->croppedQuad(q));
        EXPECT_EQ(Rect(q.pos[0], Size(q.pos[3].x - q.pos[0].x, q.pos[3].y - q.pos[0].y)), c.expected) << c.percent;
        // The texture is cropped with it: green.png spans u 32..64 of the sheet.
        float u0 = 32 + c.expected.getMinX(), u1 = 32 + c.expected.getMaxX();
        // Reversed at 25 %, u must run from 32 + 24 = 56 to 32 + 32 = 64; otherwise the whole
        // picture would be squeezed into the visible part.
        EXPECT_FLOAT_EQ(q.uv[0].x * 128, u0);
        EXPECT_FLOAT_EQ(q.uv[3].x * 128, u1);
    }
    ProgressBar* empty = ProgressBar::create(Sprite::createWithSpriteFrameName("green.png"));
    drawFrameWith(empty);
    EXPECT_TRUE(recorder.calls().empty()) << "0 % draws nothing";
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("red.png", Rect(10, 10, 12, 12));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("nope.png"), nullptr);
    panel->setPreferredSize({300, 100});
    panel->setAnchorPoint({0, 0});
    drawFrameWith(panel);
    ASSERT_EQ(recorder.calls().size(), 1u);
    const auto& v = recorder.calls()[0].vertices;
    // Nine slices of four vertices each, row by row from the bottom, which makes slice 4 the
    // centre and 4 * 4 the index of its first vertex.
    ASSERT_EQ(v.size(), 36u);
    // Bottom-left corner: 10 x 10 in the node, texels (0..10, 22..32) of the frame.
    EXPECT_EQ(v[0].pos, Vec2(0, 0));
    EXPECT_EQ(v[3].pos, Vec2(10, 10));
    // v grows downwards in the texture, so the node's lower edge reads texel row 32 and the cap's
    // upper edge row 22.
    EXPECT_FLOAT_EQ(v[0].v * 64, 32);
    EXPECT_FLOAT_EQ(v[3].v * 64, 22);
    // The centre stretches to 280 x 80.
    EXPECT_EQ(v[4 * 4].pos, Vec2(10, 10));
    EXPECT_EQ(v[4 * 4 + 3].pos, Vec2(290, 90));
    // Smaller than its caps: the caps shrink, nothing is inverted.
    panel->setPreferredSize({10, 10});
    frames(1);
    // calls() has to hold the newest frame only: vertices left from the first draw reach x = 300
    // and would fail here.
    for (const auto& call : recorder.calls())
        for (const auto& vert : call.vertices) EXPECT_TRUE(vert.pos.x >= 0 && vert.pos.x <= 10);
}

TEST_F(SpriteTest, ColourLayerAndDrawNodeDrawSolidPremultipliedTriangles) {
    Node* root = Node::create();
    root->addChild(ColorLayer::create(Color4B(0, 0, 0, 160), 640, 960));
    root->addChild(ColorLayer::create(Color4B(255, 0, 0, 0), 640, 960));  // invisible: no draw
    auto* d = DrawNode::create();
    d->drawRect({-16, 9}, {36, 21}, {0, 0, 0, 1});
    d->drawDot({100, 100}, 5, {0, 1, 0, 0.5f});
    d->setPosition(50, 60);
    root->addChild(d);
    drawFrameWith(root);
    ASSERT_EQ(recorder.calls().size(), 1u) << "layers and shapes share the solid batch";
    const auto& v = recorder.calls()[0].vertices;
    EXPECT_EQ(v[0].color, Color4B(0, 0, 0, 160));
    EXPECT_EQ(v[3].pos, Vec2(640, 960));
    // The transparent layer adds no vertices, so index 4 follows the first layer's four and
    // belongs to the rectangle: 50 - 16 = 34, 60 + 9 = 69.
    EXPECT_EQ(v[4].pos, Vec2(34, 69)) << "shapes are drawn in their node's space";
    EXPECT_EQ(v.back().color, Color4B(0, 128, 0, 128));
}

namespace {
// A zombie-style health bar drawn afresh in the node's own draw step.
class HpBar : public Node {
public:
    // Expected from 0 to 1, since draw() does not clamp it: at 1 the green ends at -15 + 50 = 35,
    // one unit inside the black border's 36.
    float fraction = 0.5f;
    void draw(Renderer& r, const Affine& m) override {
        drawSolidRect(r, m, {-16, 9}, {36, 21}, {0, 0, 0, 1});
        drawSolidRect(r, m, {-15, 10}, {-15 + 50 * fraction, 20}, {0, 1, 0, 1});
    }
};
}  // namespace

TEST_F(SpriteTest, CustomDrawStepDrawsShapesInItsNodesSpace) {
    auto* bar = makeAutoreleased<HpBar>();
    bar->setPosition(100, 200);
    bar->setScale(2);
    drawFrameWith(bar);
    ASSERT_EQ(recorder.calls().size(), 1u);
    const auto& v = recorder.calls()[0].vertices;
    // Six vertices per rectangle here, so the green one starts at index 6 and index 8 is its
    // upper-right corner. Scale applies before position: the first vertex is at 100 - 2 * 16 = 68,
    // 200 + 2 * 9 = 218.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].pos, Vec2(100 - 32, 200 + 18));
    EXPECT_EQ(v[8].pos, Vec2(100 + 2 * 10, 200 + 40)) << "green ends at -15 + 25";
    EXPECT_EQ(v[8].color, Color4B(0, 255, 0, 255));
}
