/*
 * Renders a text into one texture and draws it as a single quad. relayout() measures in design
 * points, sets the content size and line count, and only marks the texture as stale. getTexture(),
 * which draw() calls, repeats the layout and rasterises when the mark is set or the screen scale
 * has changed. Several changes between two draws therefore cost one rendering.
 */
#include "engine/label/LabelTTF.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/label/FontRasterizer.h"
#include "engine/label/TextLayout.h"
#include "engine/sprite/Sprite.h"

namespace eng {

namespace {
// Limits memory for very large texts. Glyph pixels beyond the canvas are clipped, and the quad
// shrinks with the texture, so the rest is not stretched.
constexpr int kMaxTextureSide = 4096;

struct Layout {
    std::vector<char32_t> text;
    std::vector<TextLine> lines;
    int px = 1;
    float lineHeight = 0, ascender = 0;
    Size size;  // the label's content size
};

Layout layoutText(const std::string& s, float fontSize, Size box) {
    Layout l;
    FontRasterizer& font = FontRasterizer::instance();
    // Layout works with whole sizes of at least 1: a font size of 23.6 is measured as 24.
    l.px = std::max(1, static_cast<int>(std::lround(fontSize)));
    l.text = utf8::decode(s);
    std::vector<float> adv(l.text.size());
    // Measured at the design size, not the screen size, so line breaks do not depend on the
    // window.
    for (std::size_t i = 0; i < l.text.size(); ++i) adv[i] = font.advance(l.text[i], l.px);
    l.lines = breakLines(l.text, [&](std::size_t i) { return adv[i]; }, box.width);
    l.lineHeight = font.lineHeight(l.px);
    l.ascender = font.ascender(l.px);
    float widest = 0;
    for (auto& line : l.lines) widest = std::max(widest, line.width);
    float textHeight = l.lineHeight * static_cast<float>(l.lines.size());
    // A box side of 0 or less means fit to the text, rounded up: a widest line of 81.3 gives 82. A
    // positive side is used as it is, even when the text is larger.
    l.size = {box.width > 0 ? box.width : std::ceil(widest), box.height > 0 ? box.height : std::ceil(textHeight)};
    // Empty text takes exactly the box, so without a box the label has no size.
    if (l.text.empty()) l.size = box;
    return l;
}
}  // namespace


void LabelTTF::setFontFile(const std::string& path) { FontRasterizer::instance().setFontFile(path); }
const std::string& LabelTTF::getFontFile() { return FontRasterizer::instance().fontFile(); }

LabelTTF* LabelTTF::create() { return create("", "", 24); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                           TextHAlign h, TextVAlign v) {
    auto* l = new LabelTTF();
    l->initWithString(text, fontName, fontSize, dimensions, h, v);
    l->autorelease();
    return l;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                              TextHAlign h, TextVAlign v) {
    anchor_ = {0.5f, 0.5f};
    text_ = text;
    fontName_ = fontName;
    // A size that is not positive becomes 24 here, while setFontSize() keeps the previous size
    // instead.
    fontSize_ = fontSize > 0 ? fontSize : 24;
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // The same text keeps the current texture, which makes repeated updates cheap.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelTTF::setFontSize(float size) {
    fontSize_ = size > 0 ? size : fontSize_;
    relayout();
}

void LabelTTF::setDimensions(Size d) {
    dimensions_ = d;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlign h) {
    // Alignment moves lines inside an unchanged box, so the texture is redrawn but no new layout
    // is needed.
    hAlign_ = h;
    textureDirty_ = true;
}

void LabelTTF::setVerticalAlignment(TextVAlign v) {
    vAlign_ = v;
    textureDirty_ = true;
}

void LabelTTF::relayout() {
    Layout l = layoutText(text_, fontSize_, dimensions_);
    lineCount_ = static_cast<int>(l.lines.size());
    setContentSize(l.size);
    textureDirty_ = true;
}

float LabelTTF::rasterScale() {
    // Text is drawn at the screen's own resolution, so it stays sharp in any window size; the
    // layout (and so the content size) is always computed in design points.
    float s = Director::getInstance()->getContentScale();
    // Steps of a quarter keep small changes of window size from redrawing every text: 1.37 becomes
    // 1.25. The range is 0.5 to 4.
    s = std::clamp(std::round(s * 4) / 4, 0.5f, 4.f);
    return s;
}

Texture2D* LabelTTF::getTexture() {
    float scale = rasterScale();
    // The scale belongs to the screen and can change without any setter being called, so it is
    // compared on each call.
    if (scale != textureScale_) textureDirty_ = true;
    if (!textureDirty_) return texture_.get();
    // Cleared before the early return below, so a label with nothing to draw is not laid out again
    // on every frame.
    textureDirty_ = false;
    textureScale_ = scale;
    Layout l = layoutText(text_, fontSize_, dimensions_);
    int w = std::clamp(static_cast<int>(std::ceil(l.size.width * scale)), 0, kMaxTextureSide);
    int h = std::clamp(static_cast<int>(std::ceil(l.size.height * scale)), 0, kMaxTextureSide);
    if (l.text.empty() || w == 0 || h == 0 || !FontRasterizer::instance().available()) {
        texture_ = nullptr;
        return nullptr;
    }
    std::vector<uint8_t> coverage(static_cast<std::size_t>(w) * h, 0);
    float W = l.size.width, H = l.size.height;
    float block = l.lineHeight * static_cast<float>(l.lines.size());
    // Canvas rows run from the top, so y0 is the gap above the first line. For a height of 100 and
    // a block of 60 it is 0, 20 or 40. A block taller than the box makes it negative for centre
    // and bottom, and the overflow is clipped.
    float y0 = vAlign_ == TextVAlign::Top ? 0 : vAlign_ == TextVAlign::Center ? (H - block) * 0.5f : H - block;
    // A fitted height differs from the block only by rounding up, so the text starts at the top.
    if (dimensions_.height <= 0) y0 = 0;
    FontRasterizer& font = FontRasterizer::instance();
    // Glyphs are drawn at the scaled size, for example 24 at scale 1.25 as 30, but the pen below
    // moves by design advances times the scale. That keeps each line as wide as it was measured.
    int px = std::max(1, static_cast<int>(std::lround(l.px * scale)));
    for (std::size_t li = 0; li < l.lines.size(); ++li) {
        const TextLine& line = l.lines[li];
        float x = hAlign_ == TextHAlign::Left ? 0 : hAlign_ == TextHAlign::Center ? (W - line.width) * 0.5f : W - line.width;
        float baseline = y0 + l.lineHeight * static_cast<float>(li) + l.ascender;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            font.drawGlyph(l.text[i], px, x * scale, baseline * scale, coverage, w, h);
            x += font.advance(l.text[i], l.px);
        }
    }
    // White glyphs, premultiplied: every channel is the coverage. The node's colour tints them.
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) std::fill_n(&img.rgba[i * 4], 4, coverage[i]);
    // Reusing the texture object keeps pointers from earlier getTexture() calls current while the
    // label holds it.
    if (texture_) texture_->updateImage(std::move(img));
    else texture_ = Texture2D::createWithImage(std::move(img));
    return texture_.get();
}

void LabelTTF::draw(Renderer& renderer, const Affine& m) {
    Texture2D* t = getTexture();
    if (!t) return;
    LocalQuad q;
    // The texture may be finer than a point; the quad covers the text's design size.
    float w = t->getPixelsWide() / textureScale_, h = t->getPixelsHigh() / textureScale_;
    // Dividing by the scale used for rendering brings pixels back to points: 125 pixels at 1.25
    // cover 100.
    q.pos[0] = {0, 0};
    q.pos[1] = {w, 0};
    q.pos[2] = {0, h};
    q.pos[3] = {w, h};
    // The first image row is the top of the text, so the lower corners take v = 1.
    q.uv[0] = {0, 1};
    q.uv[1] = {1, 1};
    q.uv[2] = {0, 0};
    q.uv[3] = {1, 0};
    drawLocalQuad(renderer, m, t, q, premultiplied(color_, opacity_), blend_);
}

}  // namespace eng
