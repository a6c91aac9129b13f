// Real GL through the offscreen SDL driver: the scene is drawn, read back and checked where a person
// would look.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AssetFixtures.h"
#include "engine/core/Layer.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"

using namespace eng;

namespace {

// Draws scenes through real GL, reads the frame back and compares chosen pixels with colours
// worked out by hand. The fixture opens a window of the design's size, so a design point is a
// pixel and y runs upwards in the checks. Tests write their pictures into the data directory
// first, build a scene that loads them by name, then draw and sample. Besides one large mixed
// scene, they cover blending, a lost context, window shapes and the desktop program run as a
// separate process.
Color3B rgb(Color4B c) { return {c.r, c.g, c.b}; }

using Shot = testing_support::Frame;

::testing::AssertionResult near(Color4B got, Color3B want, int tolerance = 3) {
    // Channels are compared one by one and alpha is left out. The small default tolerance absorbs
    // rounding in blending.
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

}  // namespace

class ScreenshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tests reuse names such as "sheet.png" with their own files, so a texture cached earlier
        // must not answer for them.
        purgeGraphicsCaches();
        addAssetDir(dataDir);
        if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here (SDL_VIDEODRIVER=offscreen)";
        // The sample coordinates below rely on this one-to-one size; with another scale they would
        // hit the wrong pixels.
        ASSERT_EQ(host.viewport().width, 640);
        ASSERT_EQ(director()->getWinSize(), Size(640, 960));
    }
    void TearDown() override {
        director()->reset();
        host.close();
        EngineTest::TearDown();
        purgeGraphicsCaches();
    }
    // Advances one fixed step and reads the result. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    Shot draw() {
        host.step(Director::kFixedStep);
        Shot s;
        EXPECT_TRUE(testing_support::readFrame(host, s));
        return s;
    }
    // Kept in the build tree so a person can look at it.
    static std::string keepPath(const std::string& name) {
        const char* bin = std::getenv("BUBBLE_BINARY_DIR");
        std::string dir = (bin ? std::string(bin) : std::filesystem::current_path().string()) + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }

    SdlHost host;
};

namespace {
constexpr Color3B kGrey{50, 50, 50};

Scene* buildTestScene() {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(kGrey)));

    // Sprite sheet: frames of one texture, batched.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    auto* batch = SpriteBatchNode::create("sheet.png");
    const char* names[2] = {"red.png", "green.png"};
    for (int i = 0; i < 2; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(names[i]);
        // A 32-pixel frame becomes 64 points wide, so red covers x 48 to 112 and green 128 to 192.
        s->setScale(2);
        s->setPosition(80.f + 80 * i, 880);
        batch->addChild(s);
    }
    // The flag is stored turned in the sheet; drawn upright, mirrored, and turned by its node.
    Sprite* flag = Sprite::createWithSpriteFrameName("flag.png");
    flag->setScale(4);
    flag->setPosition(320, 880);
    batch->addChild(flag);
    Sprite* mirrored = Sprite::createWithSpriteFrameName("flag.png");
    mirrored->setScale(4);
    mirrored->setFlipX(true);
    mirrored->setPosition(500, 880);
    batch->addChild(mirrored);
    Sprite* turned = Sprite::createWithSpriteFrameName("flag.png");
    turned->setScale(4);
    // Positive rotation is clockwise. The 96 x 64 flag then stands 64 wide and 96 high around
    // (560, 700).
    turned->setRotation(90);
    turned->setPosition(560, 700);
    batch->addChild(turned);
    scene->addChild(batch);

    // A colour layer with alpha.
    auto* veil = ColorLayer::create(Color4B(0, 0, 255, 128), 200, 100);
    // The layer covers x 20 to 220 and y 600 to 700. Over the grey, alpha 128 leaves 50 x 127 /
    // 255, about 25, in red and green, and adds 128 to that in blue for 153.
    veil->setPosition(20, 600);
    scene->addChild(veil);

    // An inverted stencil clip: a dim square with a round hole over a yellow square.
    auto* under = DrawNode::create();
    under->drawRect({320, 550}, {520, 750}, Color4F(rgb(fixtures::kYellow)));
    scene->addChild(under);
    // The file must exist before the sprite asks for it, and the first search path is where it
    // will be found.
    fixtures::writeCircle(FileUtils::getInstance()->getSearchPaths()[0]);
    Sprite* hole = Sprite::create("circle.png");
    // The disc's radius of 24 becomes 48, inside a sprite 128 points wide, centred on the yellow
    // square.
    hole->setScale(2);
    hole->setPosition(420, 650);
    auto* mask = ClippingNode::create(hole);
    // Inverted, the clip draws its child everywhere except under the disc. The threshold then
    // makes only pixels with enough alpha count as stencil, so the sprite's transparent corners do
    // not widen the hole.
    mask->setInverted(true);
    mask->setAlphaThreshold(0.5f);
    auto* dim = ColorLayer::create(Color4B(0, 0, 0, 200), 200, 200);
    dim->setPosition(320, 550);
    mask->addChild(dim);
    scene->addChild(mask);

    // A rectangle clip around a larger green shape.
    auto* rectClip = ClippingRectNode::create({0, 0, 100, 40});
    // The rectangle is in the node's own space, so on screen it covers x 40 to 140 and y 450 to
    // 490. The green shape reaches past it on all four sides.
    rectClip->setPosition(40, 450);
    auto* big = DrawNode::create();
    big->drawRect({-50, -50}, {200, 100}, {0, 1, 0, 1});
    rectClip->addChild(big);
    scene->addChild(rectClip);

    // A Chinese system-font label wrapped in a box.
    auto* text = TextLabel::create("消除三个以上同色的泡泡，打败追来的僵尸，坚持到终点！", "Helvetica-Bold", 28,
                                  {240, 150}, TextHAlign::Left, TextVAlign::Top);
    // Anchored at its bottom left, the box covers x 40 to 280 and y 200 to 350, the bounds the ink
    // count uses.
    text->setAnchorPoint({0, 0});
    text->setPosition(40, 200);
    text->setColor({255, 220, 80});
    scene->addChild(text);

    // A bitmap-font label with one glyph recoloured, and a digit label.
    auto* bm = BitmapLabel::create("ABC", "font.fnt");
    bm->setScale(2);
    bm->setPosition(460, 300);
    bm->setColor({0, 255, 255});
    // Letter 1 is the B. It is coloured after the label as a whole, so its own red is the last one
    // set.
    bm->getLetter(1)->setColor({255, 0, 0});
    scene->addChild(bm);
    // Cells are found by distance from '0', so "307" uses cells 3, 0 and 7. At scale 2 each is 24
    // points wide.
    auto* digits = DigitLabel::create("307", "digits.png", 12, 16, '0');
    digits->setScale(2);
    digits->setPosition(400, 180);
    scene->addChild(digits);
    return scene;
}
}  // namespace

TEST_F(ScreenshotTest, TestSceneLooksRight) {
    // The files come before the scene, which opens them while it is being built.
    fixtures::writeSheet(dataDir);
    fixtures::writeBitmapFont(dataDir);
    fixtures::writeDigits(dataDir);
    director()->runWithScene(buildTestScene());
    Shot s = draw();
    ASSERT_EQ(s.w, 640);
    ASSERT_EQ(s.h, 960);
    host.saveScreenshot(keepPath("test_scene.png"));

    // Sheet frames.
    EXPECT_TRUE(near(s.at(80, 880), rgb(fixtures::kRed)));
    EXPECT_TRUE(near(s.at(160, 880), rgb(fixtures::kGreen)));
    EXPECT_TRUE(near(s.at(80, 930), kGrey)) << "a 64-point sprite ends 32 points from its centre";
    // Upright flag (96 x 64 on screen): corners by quadrant.
    EXPECT_TRUE(near(s.at(320 - 24, 880 + 16), rgb(fixtures::kBlue)));
    EXPECT_TRUE(near(s.at(320 + 24, 880 + 16), rgb(fixtures::kYellow)));
    EXPECT_TRUE(near(s.at(320 - 24, 880 - 16), rgb(fixtures::kCyan)));
    EXPECT_TRUE(near(s.at(320 + 24, 880 - 16), rgb(fixtures::kOrange)));
    // Mirrored: left and right swap.
    EXPECT_TRUE(near(s.at(500 - 24, 880 + 16), rgb(fixtures::kYellow)));
    EXPECT_TRUE(near(s.at(500 + 24, 880 + 16), rgb(fixtures::kBlue)));
    // Turned 90 degrees clockwise: the picture's top-left ends at the top-right, and it stands 96 high.
    EXPECT_TRUE(near(s.at(560 + 16, 700 + 24), rgb(fixtures::kBlue)));
    EXPECT_TRUE(near(s.at(560 + 16, 700 - 24), rgb(fixtures::kYellow)));
    EXPECT_TRUE(near(s.at(560 - 16, 700 - 24), rgb(fixtures::kOrange)));
    EXPECT_TRUE(near(s.at(560 - 16, 700 + 24), rgb(fixtures::kCyan)));
    // This point is 44 above the centre: inside the turned flag, which reaches 48, but beyond the
    // 32 of an upright one. Being anything but grey is what counts.
    EXPECT_TRUE(near(s.at(560, 700 + 44), rgb(fixtures::kCyan), 255) && !near(s.at(560, 700 + 44), kGrey));

    // Half-transparent blue over grey.
    EXPECT_TRUE(near(s.at(120, 650), {25, 25, 153}));
    EXPECT_TRUE(near(s.at(230, 650), kGrey)) << "the layer ends at its width";

    // The hole is clear, the rest of the square dimmed, the disc's transparent corners too.
    EXPECT_TRUE(near(s.at(420, 650), rgb(fixtures::kYellow))) << "centre of the hole";
    EXPECT_TRUE(near(s.at(420 + 40, 650), rgb(fixtures::kYellow))) << "inside the disc's radius of 48";
    Color3B dimmed{57, 57, 0};  // yellow under black at 200/255
    EXPECT_TRUE(near(s.at(330, 560), dimmed));
    // About 78 points from the centre, this lies outside the disc's 48 but still inside the
    // sprite's square, whose half side is 64.
    EXPECT_TRUE(near(s.at(420 + 55, 650 + 55), dimmed)) << "alpha threshold: the sprite's corners make no hole";
    EXPECT_TRUE(near(s.at(300, 650), kGrey)) << "outside the clip nothing changed";

    // Rectangle clip.
    EXPECT_TRUE(near(s.at(90, 470), rgb(fixtures::kGreen)));
    // Unclipped, the green shape would cover x -10 to 240 and y 400 to 550, so this point and the
    // next two would all be green.
    EXPECT_TRUE(near(s.at(150, 470), kGrey));
    EXPECT_TRUE(near(s.at(90, 500), kGrey));
    EXPECT_TRUE(near(s.at(30, 470), kGrey));

    // The Chinese label: ink only inside its 240 x 150 box at (40, 200), over several lines.
    int inkInside = 0, inkOutside = 0, top = -1, bottom = 10000;
    for (int y = 160; y < 390; ++y)
        for (int x = 0; x < 330; ++x) {
            Color4B c = s.at(x, y);
            // The grey background fails on red with 50, while the label's 255, 220, 80 passes.
            // Faint edge pixels of the letters are left out too.
            if (c.r < 120 || c.b > 100) continue;  // not the label's yellow
            bool inside = x >= 40 && x < 280 && y >= 200 && y < 350;
            (inside ? inkInside : inkOutside)++;
            // The starting values of -1 and 10000 let the first ink pixel set both. As y runs
            // upwards, top is the highest inked row.
            if (inside) top = std::max(top, y), bottom = std::min(bottom, y);
        }
    EXPECT_GT(inkInside, 1000);
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(top - bottom, 2 * 28) << "the text wrapped onto at least three lines";
    EXPECT_GT(top, 320) << "top-aligned";

    // Bitmap-font label: A cyan, B recoloured red, C cyan (glyphs 32 x 40 on screen, 36 apart).
    float left = 460 - 52 * 2 / 2.f;  // content width 52 at scale 2, centred
    // An advance of 18, less 2 of kerning between A and B, puts the letters at 0, 16 and 34, and
    // the last advance gives the width of 52. Doubled, they start at 0, 32 and 68; the offset adds
    // 2 and half a glyph 16, so the samples are at x 426, 458 and 494.
    EXPECT_TRUE(near(s.at(int(left + 2 + 16), 300), {0, 255, 255}));
    EXPECT_TRUE(near(s.at(int(left + 32 + 2 + 16), 300), {255, 0, 0}));
    EXPECT_TRUE(near(s.at(int(left + 68 + 2 + 16), 300), {0, 255, 255}));

    // Digit label "307": each cell's marked first column shows which cell was drawn.
    EXPECT_TRUE(near(s.at(401, 190), {60, 0, 0}, 6));
    // The mark is 4 points wide on screen and its red is 20 times the cell index: 60 for the 3, 0
    // for the 0 and 140 for the 7.
    EXPECT_TRUE(near(s.at(401 + 24, 190), {0, 0, 0}, 6));
    EXPECT_TRUE(near(s.at(401 + 48, 190), {140, 0, 0}, 6));
    // Twelve points in is past the mark, so the body of the first cell shows.
    EXPECT_TRUE(near(s.at(400 + 12, 190), rgb(fixtures::kWhite)));
}

// A white square (alpha 1) or a half-grey one drawn over a known background with each pair.
TEST_F(ScreenshotTest, AnyBlendPairGivesItsFormulaOnPremultipliedColours) {
    struct Case {
        const char* what;
        BlendFunc blend;
        Color4B src;   // straight colour of the drawn square
        Color3B want;  // over (100, 50, 200)
    };
    // Sources are multiplied by their alpha before the formula applies, and the background's alpha
    // is 1. Half red gives 128 + 100 x 127 / 255 = 178. Source colour with one gives 128 x 128 /
    // 255 + 100 = 164, and blue stops at 255.
    const Case cases[] = {
        {"normal, opaque", BlendFunc::alphaPremultiplied(), {255, 0, 0, 255}, {255, 0, 0}},
        {"normal, half", BlendFunc::alphaPremultiplied(), {255, 0, 0, 128}, {178, 25, 100}},
        {"source colour, one (glows)", {blend::SRC_COLOR, blend::ONE}, {128, 128, 128, 255}, {164, 114, 255}},
        {"destination alpha, one minus source alpha", {blend::DST_ALPHA, blend::ONE_MINUS_SRC_ALPHA},
         {0, 255, 0, 128}, {50, 153, 100}},
        {"additive", BlendFunc::additive(), {0, 100, 0, 255}, {100, 150, 200}},
        {"replace", BlendFunc::disable(), {10, 20, 30, 255}, {10, 20, 30}},
    };
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(100, 50, 200, 255)));
    int i = 0;
    for (const Case& c : cases) {
        Sprite* s = Sprite::create();
        s->setContentSize({40, 40});
        s->setColor({c.src.r, c.src.g, c.src.b});
        s->setOpacity(c.src.a);
        s->setBlendFunc(c.blend);
        // Squares 40 wide stand 60 apart, so none overlaps its neighbour. The checking loop walks
        // the cases in the same order to find each centre again.
        s->setPosition(40.f + 60 * i++, 100);
        scene->addChild(s);
    }
    director()->runWithScene(scene);
    Shot shot = draw();
    i = 0;
    for (const Case& c : cases) EXPECT_TRUE(near(shot.at(40 + 60 * i++, 100), c.want, 4)) << c.what;
}

TEST_F(ScreenshotTest, TexturesComeBackAfterTheContextIsLostAndMissingPicturesShowTheChecker) {
    fixtures::writeSheet(dataDir);
    fixtures::writeSheet(dataDir, "sheet.pvr.ccz");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Scene* scene = Scene::create();
    Sprite* png = Sprite::createWithSpriteFrameName("green.png");
    png->setPosition(100, 100);
    scene->addChild(png);
    // Both sheets use the same frame names. Dropping the first one's frames makes "flag.png" below
    // come from the compressed sheet, while the green sprite already has its frame.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("sheet.plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_pvr.plist");
    Sprite* pvr = Sprite::createWithSpriteFrameName("flag.png");
    ASSERT_NE(pvr, nullptr);
    pvr->setScale(4);
    pvr->setPosition(300, 100);
    scene->addChild(pvr);
    TextLabel* label = TextLabel::create("字", "", 60);
    label->setPosition(500, 100);
    scene->addChild(label);
    Sprite* missing = Sprite::create("not-there.png");
    missing->setPosition(100, 300);
    scene->addChild(missing);
    director()->runWithScene(scene);

    Shot before = draw();
    EXPECT_TRUE(near(before.at(100, 100), rgb(fixtures::kGreen)));
    EXPECT_TRUE(near(before.at(300 - 24, 100 + 16), rgb(fixtures::kBlue))) << ".pvr.ccz sheet";
    // The checker: magenta and black cells of 8.
    EXPECT_TRUE(near(before.at(100 - 32 + 4, 300 + 32 - 4), {255, 0, 255}));
    // The 64-point checker has its top left corner at (68, 332). Four points in hits the first
    // cell and twelve the second.
    EXPECT_TRUE(near(before.at(100 - 32 + 12, 300 + 32 - 4), {0, 0, 0}));

    ASSERT_TRUE(host.recreateContext());
    Shot after = draw();
    // Nothing in the scene moves, so the extra step changes no pixel and the frames can be
    // compared byte for byte. This covers the PNG, the compressed sheet, the text and the checker
    // together.
    EXPECT_EQ(after.rgba, before.rgba) << "every texture was uploaded again";
}

TEST_F(ScreenshotTest, WideWindowsPillarboxTheDesignAndTallOnesShowMoreHeight) {
    struct Case { int w, h; Viewport want; };
    // At 960 x 720 the height decides: 720 x 2 / 3 = 480 wide, with (960 - 480) / 2 = 240 on each
    // side. At 400 x 900 the whole window is used. The 1 x 1 case makes sure rounding never yields
    // an empty viewport.
    for (const Case& c : {Case{480, 720, {0, 0, 480, 720}}, Case{960, 720, {240, 0, 480, 720}},
                          Case{400, 900, {0, 0, 400, 900}}, Case{1, 1, {0, 0, 1, 1}}}) {
        Viewport v = fitDesignViewport(c.w, c.h);
        EXPECT_EQ(std::vector<int>({v.x, v.y, v.width, v.height}),
                  std::vector<int>({c.want.x, c.want.y, c.want.width, c.want.height}))
            << c.w << "x" << c.h;
    }
    // Drawn for real: the bars stay black around a red design.
    host.close();
    HostOptions o;
    o.width = 960;
    o.height = 720;
    o.vsync = false;
    ASSERT_TRUE(host.open(o));
    EXPECT_EQ(director()->getWinSize(), Size(640, 960));
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(255, 0, 0, 255)));
    director()->runWithScene(scene);
    host.step(Director::kFixedStep);
    uint8_t px[4] = {};
    // The coordinates are window pixels, not design points. The design covers x 240 to 720, so 100
    // is in the left bar and 480 in the middle.
    glReadPixels(100, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(std::vector<int>({px[0], px[1], px[2]}), std::vector<int>({0, 0, 0})) << "left bar";
    glReadPixels(480, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(std::vector<int>({px[0], px[1], px[2]}), std::vector<int>({255, 0, 0})) << "the design";

    // Resizing to a tall window: the viewport fills it and the design grows taller.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 480, 960);
    // The new size takes effect when the host handles the queued resize event. The width fixes the
    // scale at 480 / 640 = 0.75, so the height becomes 960 / 0.75 = 1280.
    host.pollEvents();
    EXPECT_EQ(host.viewport().width, 480);
    EXPECT_EQ(host.viewport().height, 960);
    EXPECT_EQ(director()->getWinSize(), Size(640, 1280));
}

TEST_F(ScreenshotTest, DesktopProgramWritesTheFrameAfterNFrames) {
    // ctest runs the tests in the build directory, where the program is.
    const char* env = std::getenv("BUBBLE_BINARY_DIR");
    std::string bin = env ? env : std::filesystem::current_path().string();
    if (!std::filesystem::exists(bin + "/bubble")) GTEST_SKIP() << "no desktop program in " << bin;
    std::string out = dataDir + "/desktop.png";
    // The variables before the command apply only to the child process, which then needs no
    // display or sound device. Quotes keep paths with spaces whole.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + bin + "/bubble' --frames 3 --screenshot '" + out +
                      "' --data-dir '" + dataDir + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> bytes = fixtures::readBytes(out);
    Image img;
    std::string error;
    ASSERT_TRUE(decodePng(bytes, img, error)) << error;
    // No size is passed on the command line, so these are the program's own default window
    // dimensions.
    EXPECT_EQ(img.width, 480);
    EXPECT_EQ(img.height, 720);
}
