/*
 * Exercises picture loading from the file up to the sprite or label that shows it, with sound
 * files and damaged ones. Textures load in two stages: addImage finds the size and caches the
 * object, and loadPixels decodes on demand. A broken header is therefore caught at the first
 * stage, while damaged pixel data shows up only at the second. The table of bad inputs treats each
 * case alike, writing files, using them, then looking for a log line, and its cases share one set
 * of caches.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/render/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using namespace eng;

class TextureTest : public RenderFixture {};

TEST_F(TextureTest, PngAndPvrCczSizesAreProbedAndTheirPixelsDecodePremultiplied) {
    fixtures::Canvas c(3, 2);
    c.set(0, 0, {255, 0, 0, 128});
    c.set(2, 1, {10, 200, 30, 255});
    fixtures::writePng(path("half.png"), c);
    fixtures::writeBytes(path("half.pvr.ccz"), encodePvrCcz(3, 2, c.rgba.data(), false));

    for (const char* name : {"half.png", "half.pvr.ccz"}) {
        Texture2D* t = TextureCache::getInstance()->addImage(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->getContentSize(), Size(3, 2)) << name;
        EXPECT_EQ(t->pixels(), nullptr) << name << ": no decoding until something needs the pixels";
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), t) << "cached";
        ASSERT_TRUE(t->loadPixels()) << name;
        const auto& px = t->pixels()->rgba;
        EXPECT_EQ(px[0], 128) << name << ": red premultiplied by alpha 128";
        EXPECT_EQ(px[3], 128);
        // Row 1, column 2 of a picture 3 wide is pixel 5, so its green byte is at 5 * 4 + 1 = 21.
        // The pixel is opaque, so premultiplying leaves 200 as it was.
        EXPECT_EQ(px[(1 * 3 + 2) * 4 + 1], 200) << name;
        EXPECT_FALSE(t->isPlaceholder());
    }
}

TEST_F(TextureTest, PvrPixelFormatsOtherThanRgba8888AreRead) {
    // RGBA4444 and RGB565 written by hand: one pixel each, 0xF00F (red, opaque) and 0x07E0 (green).
    auto build = [](const uint8_t fmt[8], uint16_t pixel) {
        // A 52-byte header followed directly by one 16-bit pixel. The buffer starts as zeros, so a
        // field not written below, such as the metadata size at offset 48, reads as 0.
        std::vector<uint8_t> pvr(52 + 2, 0);
        auto le32 = [&](int at, uint32_t v) { for (int k = 0; k < 4; ++k) pvr[at + k] = uint8_t(v >> (8 * k)); };
        le32(0, 0x03525650);
        // The pixel format takes eight bytes: four channel letters, then the bit width of each. A
        // zero letter with zero width is an absent channel, which is why the RGB565 pixel must
        // come out with alpha 255.
        for (int k = 0; k < 8; ++k) pvr[8 + k] = fmt[k];
        le32(24, 1), le32(28, 1), le32(32, 1), le32(36, 1), le32(40, 1), le32(44, 1);
        pvr[52] = uint8_t(pixel), pvr[53] = uint8_t(pixel >> 8);
        return pvr;
    };
    const uint8_t f4444[8] = {'r', 'g', 'b', 'a', 4, 4, 4, 4};
    const uint8_t f565[8] = {'r', 'g', 'b', 0, 5, 6, 5, 0};
    struct Case { const uint8_t* fmt; uint16_t pixel; Color4B expected; };
    for (const Case& c : {Case{f4444, 0xF00F, {255, 0, 0, 255}}, Case{f565, 0x07E0, {0, 255, 0, 255}}}) {
        std::vector<uint8_t> pvr = build(c.fmt, c.pixel);
        std::vector<uint8_t> file = fixtures::cczWrap(pvr);
        Image img;
        std::string error;
        ASSERT_TRUE(decodePvrCcz(file, img, error)) << error;
        EXPECT_EQ(Color4B(img.rgba[0], img.rgba[1], img.rgba[2], img.rgba[3]), c.expected);
    }
}

// Every broken input logs and shows something; nothing crashes.
TEST_F(TextureTest, BadInputLogsAndDegradesToAPlaceholder) {
    fixtures::writeSheet(dataDir);
    fixtures::writeBitmapFont(dataDir);
    std::vector<uint8_t> png = fixtures::readBytes(path("sheet.png"));
    std::vector<uint8_t> noise(64 * 64 * 4);
    // Uneven bytes keep the packed file long. The cut-short case copies its first 400 bytes, and a
    // flat picture could pack into fewer than that, which would put the copy's end iterator past
    // the buffer.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    // The CCZ header holds its magic in bytes 0 to 3 and the unpacked length, high byte first, in
    // bytes 12 to 15. Flipping 0x10 in byte 15 therefore shifts the stated length by 16 and leaves
    // the packed data as it is.
    std::vector<uint8_t> pvr = encodePvrCcz(64, 64, noise.data(), true);

    // write creates the case's files, check uses them, and logged is a piece of text that must be
    // in the log afterwards. An ASSERT that fails inside check leaves only that lambda, so the
    // later cases still run.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<void()> check;
        const char* logged;
    };
    const Case cases[] = {
        {"truncated PNG (header intact): size known, checker once decoded",
         [&] { fixtures::writeBytes(path("cut.png"), std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)); },
         [&] {
             Texture2D* t = TextureCache::getInstance()->addImage("cut.png");
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->getContentSize(), Size(128, 64));
             EXPECT_FALSE(t->loadPixels());
             EXPECT_TRUE(t->isPlaceholder());
             // The checker that replaces the pixels must fill the same 128x64 that the header
             // gave, because nodes may already have been laid out from that size before anything
             // was decoded.
             EXPECT_EQ(t->pixels()->rgba.size(), 128u * 64 * 4);
             EXPECT_EQ(t->pixels()->rgba[0], 255);  // magenta
             EXPECT_EQ(t->pixels()->rgba[1], 0);
         },
         "cannot decode"},
        {"not a PNG at all",
         [&] { fixtures::writeFile(path("text.png"), "hello, I am not a picture"); },
         [&] { EXPECT_TRUE(TextureCache::getInstance()->addImage("text.png")->isPlaceholder()); },
         "not a PNG file"},
        {"pvr.ccz with a wrong magic",
         [&] { auto b = pvr; b[0] = 'X'; fixtures::writeBytes(path("magic.pvr.ccz"), b); },
         [&] { EXPECT_TRUE(TextureCache::getInstance()->addImage("magic.pvr.ccz")->isPlaceholder()); },
         "no CCZ! header"},
        {"pvr.ccz whose stated length disagrees with its size",
         [&] { auto b = pvr; b[15] ^= 0x10; fixtures::writeBytes(path("len.pvr.ccz"), b); },
         [&] { EXPECT_TRUE(TextureCache::getInstance()->addImage("len.pvr.ccz")->isPlaceholder()); },
         "needs"},
        {"pvr.ccz cut short: header fine, pixels missing",
         [&] { fixtures::writeBytes(path("short.pvr.ccz"), std::vector<uint8_t>(pvr.begin(), pvr.begin() + 400)); },
         [&] {
             Texture2D* t = TextureCache::getInstance()->addImage("short.pvr.ccz");
             ASSERT_NE(t, nullptr);
             EXPECT_FALSE(t->loadPixels());
             EXPECT_TRUE(t->isPlaceholder());
         },
         "short.pvr.ccz"},
        {"missing picture: a visible checker sprite, logged once",
         [] {},
         [&] {
             Sprite* a = Sprite::create("nowhere.png");
             Sprite* b = Sprite::create("nowhere.png");
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->getTexture(), TextureCache::getInstance()->getPlaceholder());
             EXPECT_EQ(b->getContentSize(), Size(64, 64));
             EXPECT_EQ(countLogged("missing picture: nowhere.png"), 1);
             // addImage answers null for a file that does not exist, while for one it cannot read
             // it returns a texture marked as placeholder. Sprite::create puts the shared 64x64
             // placeholder in for the null.
             EXPECT_EQ(TextureCache::getInstance()->addImage("nowhere.png"), nullptr);
             EXPECT_NE(SpriteBatchNode::create("nowhere.png"), nullptr);
         },
         "missing picture: nowhere.png"},
        {"plist with frames missing keys: the good frames still load",
         [&] {
             // Each bad entry fails in its own way: nokeys.png has no rectangle, the rectangle of
             // badrect.png stops after three numbers, and outside.png reaches x 120 + 32 = 152 in
             // a texture 128 wide.
             std::string frames = fixtures::plistFrame("good.png", "{{0,0},{32,32}}", "{0,0}", false, "{32,32}") +
                                  "<key>nokeys.png</key><dict><key>rotated</key><false/></dict>\n" +
                                  fixtures::plistFrame("badrect.png", "{{0,0},{32", "{0,0}", false, "{32,32}") +
                                  fixtures::plistFrame("outside.png", "{{120,0},{32,32}}", "{0,0}", false, "{32,32}");
             fixtures::writeFile(path("partial.plist"), fixtures::plistDocument(frames, "sheet.png", "{128,64}"));
         },
         [&] {
             SpriteFrameCache::getInstance()->addSpriteFramesWithFile("partial.plist");
             EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png"), nullptr);
             EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nokeys.png"), nullptr);
             EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("badrect.png"), nullptr);
             EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("outside.png"), nullptr);
             EXPECT_TRUE(logged("frame outside.png skipped (outside its 128x64 texture)"));
         },
         "frame nokeys.png skipped"},
        {"plist that is not XML",
         [&] { fixtures::writeFile(path("broken.plist"), "<plist><dict><key>frames</key><dict>"); },
         [&] { SpriteFrameCache::getInstance()->addSpriteFramesWithFile("broken.plist"); },
         "broken.plist"},
        {"plist without its texture: frames on the checker keep their sizes",
         [&] {
             std::string frames = fixtures::plistFrame("lost.png", "{{0,0},{40,20}}", "{0,0}", false, "{40,20}");
             fixtures::writeFile(path("lost.plist"), fixtures::plistDocument(frames, "lost.pvr.ccz", "{64,64}"));
         },
         [&] {
             SpriteFrameCache::getInstance()->addSpriteFramesWithFile("lost.plist");
             Sprite* s = Sprite::createWithSpriteFrameName("lost.png");
             ASSERT_NE(s, nullptr);
             EXPECT_TRUE(s->getTexture()->isPlaceholder());
             EXPECT_EQ(s->getContentSize(), Size(40, 20));
         },
         "lost.pvr.ccz"},
        {".fnt with unknown glyphs: '?' stands in, logged once per character",
         [] {},
         [&] {
             BitmapLabel* l = BitmapLabel::create("A\xE5\xA5\xBD\xE5\xA5\xBD", "font.fnt");  // "A" + two unknown
             // Each unknown character is three UTF-8 bytes, so the seven bytes of text make three
             // glyphs: A and two question marks.
             EXPECT_EQ(l->getChildrenCount(), 3u);
             EXPECT_FLOAT_EQ(l->getContentSize().width, 54);
             EXPECT_EQ(countLogged("no glyph for U+597D"), 1);
         },
         "no glyph for U+597D"},
        {".fnt missing: an empty label",
         [] {},
         [&] {
             BitmapLabel* l = BitmapLabel::create("ABC", "nofont.fnt");
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->getChildrenCount(), 0u);
             l->setString("BA");
         },
         "font file not found: nofont.fnt"},
        {".fnt without char lines",
         [&] { fixtures::writeFile(path("empty.fnt"), "info face=x\ncommon lineHeight=10 base=8\npage id=0 file=\"font.png\"\n"); },
         [&] { EXPECT_EQ(BitmapLabel::create("A", "empty.fnt")->getChildrenCount(), 0u); },
         "no char lines"},
        {"digit atlas picture missing: placeholder cells keep the layout",
         [] {},
         [&] {
             // Cells are sized from the arguments, as there is no picture to measure: 3 * 21 = 63
             // wide.
             DigitLabel* l = DigitLabel::create("123", "nodigits.png", 21, 24, '/');
             EXPECT_EQ(l->getContentSize(), Size(63, 24));
             drawFrameWith(l);
             ASSERT_EQ(recorder.calls().size(), 1u);
             EXPECT_TRUE(recorder.calls()[0].texture->isPlaceholder());
         },
         "missing picture: nodigits.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that a line from an earlier one cannot satisfy the check. The
        // caches are not cleared here, so a case that relies on a first load or a once-only log
        // line needs a file name of its own.
        logLines.clear();
        c.write();
        c.check();
        EXPECT_TRUE(logged(c.logged)) << "expected a log line containing: " << c.logged;
    }
}
