/*
 * Tests text from line breaking up to drawn quads. Line breaking is checked alone with a fixed
 * character width, then three label kinds are checked: text rasterised from a system font, sprites
 * from a bitmap font and cells of a digit picture. The bitmap font and digit picture are written
 * by fixtures, so their sizes and positions are exact sums. System font results depend on the
 * installed font and are mostly checked by bounds.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/base/Utf8.h"
#include "engine/label/FontRasterizer.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/label/TextLayout.h"

using namespace eng;

class LabelTest : public RenderFixture {};

TEST(TextLayoutTest, BreaksLatinAtSpacesAndCjkBetweenAnyTwoCharacters) {
    struct Case {
        const char* text;
        float width;  // every character is 10 wide
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hello world", 0, {"hello world"}},
        {"hello world", 80, {"hello", "world"}},
        {"hello big world", 95, {"hello big", "world"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},          // one long word breaks anywhere
        {"泡泡大战僵尸", 40, {"泡泡大战", "僵尸"}},
        {"打开宝箱，获得", 40, {"打开宝", "箱，获得"}},     // a comma never starts a line
        {"go泡泡 now", 50, {"go泡泡", "now"}},
        {"a\nb\n", 0, {"a", "b", ""}},
        {"", 100, {""}},
    };
    // At 10 per character, a width of 95 holds "hello big" (90) but not the next word. A width of
    // 0 turns wrapping off, leaving only '\n' to break. In the comma case four characters would
    // fit, but the comma would then open the next line, so the character before it moves down too.
    for (const Case& c : cases) {
        // Line ranges index code points, not bytes, so the text is decoded first and each range
        // encoded again for comparison.
        std::vector<char32_t> cps = utf8::decode(c.text);
        auto lines = breakLines(cps, [](std::size_t) { return 10.f; }, c.width);
        std::vector<std::string> got;
        for (auto& l : lines) {
            got.push_back(utf8::encode(std::vector<char32_t>(cps.begin() + l.begin, cps.begin() + l.end)));
            EXPECT_TRUE(c.width <= 0 || l.width <= c.width) << c.text;
        }
        EXPECT_EQ(got, c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(LabelTest, SystemFontLabelWrapsChineseInsideItsBoxAndKnowsItsSizeHeadless) {
    ASSERT_TRUE(FontRasterizer::instance().available()) << "the CJK system font is installed";
    TextLabel* free = TextLabel::create("泡泡大战僵尸", "Helvetica-Bold", 24);
    EXPECT_GT(free->getContentSize().width, 6 * 20.f);
    EXPECT_EQ(free->getLineCount(), 1);
    EXPECT_GT(free->getContentSize().width, TextLabel::create("泡泡大战僵尸", "Helvetica", 24)->getContentSize().width)
        << "bold names draw thicker, wider glyphs";

    const std::string text = "消除三个以上同色泡泡即可打败僵尸，坚持到终点就能获得胜利。";
    TextLabel* boxed = TextLabel::create(text, "Arial-BoldMT", 24, {200, 160}, TextHAlign::Center, TextVAlign::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 160)) << "a box fixes the size";
    EXPECT_GE(boxed->getLineCount(), 3);
    Texture2D* t = boxed->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(204, 164)) << "the box and a 2-pixel margin";
    // Ink stays inside the box and is centred: the left and right margins are about equal.
    const auto& px = t->pixels()->rgba;
    // Starting values outside the picture make a blank texture fail the maxX check below instead
    // of passing as centred.
    int minX = 204, maxX = -1;
    for (int y = 0; y < 164; ++y)
        for (int x = 0; x < 204; ++x)
            if (px[(y * 204 + x) * 4 + 3] > 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0);
    // With the 2-pixel margin, the box itself is columns 2..201 of the 204.
    EXPECT_GE(minX, 2);
    EXPECT_LE(maxX, 201);
    EXPECT_NEAR(minX - 2, 201 - maxX, 14);

    // Descenders survive rounding at small sizes on a smaller screen.
    director()->setFrameSize({480, 720});
    TextLabel* underscore = TextLabel::create("a_b", "", 10);
    Texture2D* u = underscore->getTexture();
    int lowest = -1;
    // Rows count downwards, so the last match is the lowest inked row. The threshold of 60 ignores
    // faint edge pixels.
    for (int y = 0; y < u->getPixelsHigh(); ++y)
        for (int x = 0; x < u->getPixelsWide(); ++x)
            if (u->pixels()->rgba[(y * u->getPixelsWide() + x) * 4 + 3] > 60) lowest = y;
    EXPECT_GT(lowest, 2 + 7) << "the underscore is below the letters' baseline";

    boxed->setString("短");
    EXPECT_EQ(boxed->getLineCount(), 1);
    TextLabel* empty = TextLabel::create("", "Thonburi", 26);
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(LabelTest, SystemFontLabelDrawsWhiteGlyphsTintedByItsColour) {
    TextLabel* l = TextLabel::create("测试", "", 30);
    l->setColor({107, 0, 0});
    drawFrameWith(l);
    ASSERT_EQ(recorder.calls().size(), 1u);
    // The tint is carried by the vertices, separate from the glyph picture.
    EXPECT_EQ(recorder.calls()[0].vertices[0].color, Color4B(107, 0, 0, 255));
    const auto& v = recorder.calls()[0].vertices;
    EXPECT_EQ(v[0].pos, l->convertToWorldSpace({-2, -2})) << "the quad covers the content and its margin";
    EXPECT_EQ(v[3].pos, l->convertToWorldSpace({l->getContentSize().width + 2, l->getContentSize().height + 2}));
}

TEST_F(LabelTest, BitmapFontLabelHasOneTaggedSpritePerGlyphThatCanBeRecoloured) {
    fixtures::writeBitmapFont(dataDir);
    BitmapLabel* l = BitmapLabel::create("AB C", "font.fnt");
    // Advances 18 + (-2 kerning A->B) + 18 + 10 + 18.
    EXPECT_EQ(l->getContentSize(), Size(62, 24));
    EXPECT_EQ(l->getChildrenCount(), 3u) << "the blank has no sprite";
    ASSERT_NE(l->getLetter(3), nullptr);
    // Letters are looked up by character index, and the blank at index 2 keeps its number though
    // it has no sprite.
    EXPECT_EQ(l->getLetter(2), nullptr);
    // The pen stands at 18 + 16 + 10 = 44 before the 'C'; its offset of 1 and half width of 8 give
    // 53. Vertically, 24 less the offset of 2 and half height of 10 gives 12.
    EXPECT_EQ(l->getLetter(3)->getPosition(), Vec2(18 + 16 + 10 + 1 + 8, 24 - 2 - 10));
    l->setColor({0, 0, 255});
    l->getLetter(1)->setColor({255, 0, 0});
    EXPECT_EQ(l->getLetter(0)->getColor(), Color3B(0, 0, 255));
    drawFrameWith(l);
    ASSERT_EQ(recorder.calls().size(), 1u) << "glyphs of one page batch together";
    // Each glyph has 4 vertices, so vertex 4 begins the second letter, the one recoloured after
    // the whole label.
    EXPECT_EQ(recorder.calls()[0].vertices[4].color, Color4B(255, 0, 0, 255));

    l->setString("A\nBB");
    EXPECT_EQ(l->getContentSize(), Size(36, 48));
    EXPECT_NE(l->getLetter(3), nullptr) << "tags count the line break";
    l->setAlignment(TextHAlign::Center);
    // "A" is 18 wide in a 36-wide label, so it starts at (36 - 18) / 2 = 9.
    EXPECT_FLOAT_EQ(l->getLetter(0)->getPositionX(), 9 + 1 + 8) << "the short line is centred";
    EXPECT_FLOAT_EQ(l->getLetter(0)->getPositionY(), 48 - 2 - 10);

    BitmapLabel* wrapped = BitmapLabel::create("AB CA BC", "font.fnt", 60);
    // "AB C" alone is 62 wide, over the limit of 60, so each pair gets its own line.
    EXPECT_EQ(wrapped->getContentSize().height, 24 * 3);
}

TEST_F(LabelTest, DigitAtlasShowsTheCellOfEachCharacter) {
    fixtures::writeDigits(dataDir);
    DigitLabel* l = DigitLabel::create("307", "digits.png", 12, 16, '0');
    EXPECT_EQ(l->getContentSize(), Size(36, 16));
    EXPECT_EQ(l->getString(), "307");
    // ':' follows '9', so its cell index is 10, while the 120-pixel picture has cells 0..9.
    l->setString("12:5");  // ':' is past the picture: blank, still counted
    EXPECT_EQ(l->getContentSize(), Size(48, 16));
    drawFrameWith(l);
    ASSERT_EQ(recorder.calls().size(), 1u);
    const auto& v = recorder.calls()[0].vertices;
    // Three quads for four characters: the blank adds none, so '5' is the third quad and begins at
    // vertex 8. It still stands at x = 3 * 12 = 36, because the blank keeps its width.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].u * 120, 12) << "'1' is the second cell";
    EXPECT_FLOAT_EQ(v[8].u * 120, 60) << "'5' after the blank ':'";
    EXPECT_EQ(v[8].pos.x, 36);
}
