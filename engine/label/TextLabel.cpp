/*
 * Wraps a string into lines measured in design points and later turns those lines into a white
 * texture that draw puts on a quad. Changing the text, font, size or box runs relayout, which
 * measures again and sets the content size at once. An alignment change just marks the texture
 * dirty. The pixels are made in getTexture, when the texture is asked for and is dirty or the
 * screen scale has moved. The layout outlives the texture, so a new scale redraws glyphs without
 * wrapping again.
 */
#include "engine/label/TextLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/label/FontRasterizer.h"
#include "engine/label/TextLayout.h"
#include "engine/sprite/Sprite.h"

namespace eng {

namespace {
constexpr int kMaxTextureSide = 4096;
constexpr int kPad = 2;  // texture pixels of margin around the text

// The one font has no bold face; names that ask for bold get thickened outlines.
bool wantsBold(const std::string& fontName) {
    std::string lower;
    for (char c : fontName) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("bold") != std::string::npos;
}
}  // namespace

// Result of one measuring pass. The lines hold indices into text, so the two must be replaced
// together.
struct TextLabel::Layout {
    std::vector<char32_t> text;
    std::vector<TextLine> lines;
    int px = 1;
    bool bold = false;
    float lineHeight = 0, ascender = 0;
    Size size;  // the label's content size
};

namespace {

TextLabel::Layout layoutText(const std::string& s, const std::string& fontName, float fontSize, Size box) {
    TextLabel::Layout l;
    FontRasterizer& font = FontRasterizer::instance();
    l.px = std::max(1, static_cast<int>(std::lround(fontSize)));
    l.bold = wantsBold(fontName);
    l.text = utf8::decode(s);
    // Measured once up front, because breakLines asks again for characters it carries to the next
    // line and for spaces it trims.
    std::vector<float> adv(l.text.size());
    for (std::size_t i = 0; i < l.text.size(); ++i) adv[i] = font.advance(l.text[i], l.px, l.bold);
    l.lines = breakLines(l.text, [&](std::size_t i) { return adv[i]; }, box.width);
    l.lineHeight = font.lineHeight(l.px);
    l.ascender = font.ascender(l.px);
    float widest = 0;
    for (auto& line : l.lines) widest = std::max(widest, line.width);
    float textHeight = l.lineHeight * static_cast<float>(l.lines.size());
    // Each box side that is given wins on its own. A box of 200 x 0 around three lines of 28.5
    // gives 200 x 86, the height being 85.5 rounded up.
    l.size = {box.width > 0 ? box.width : std::ceil(widest), box.height > 0 ? box.height : std::ceil(textHeight)};
    // breakLines returns one line even for empty text, so without this an empty label would be a
    // line high.
    if (l.text.empty()) l.size = box;
    return l;
}
}  // namespace

void TextLabel::setFontFile(const std::string& path) { FontRasterizer::instance().setFontFile(path); }
const std::string& TextLabel::getFontFile() { return FontRasterizer::instance().fontFile(); }

TextLabel* TextLabel::create() { return create("", "", 24); }

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                           TextHAlign h, TextVAlign v) {
    return autoreleaseInitialized(new TextLabel(), [&](TextLabel* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, h, v);
    });
}

bool TextLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                              TextHAlign h, TextVAlign v) {
    anchor_ = {0.5f, 0.5f};
    text_ = text;
    fontName_ = fontName;
    // A size of zero or less becomes 24 here, while setFontSize keeps the size it had.
    fontSize_ = fontSize > 0 ? fontSize : 24;
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void TextLabel::setString(const std::string& text) {
    // Labels are often set to the same text again; returning early saves measuring and drawing it.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void TextLabel::setFontName(const std::string& name) {
    fontName_ = name;
    relayout();
}

void TextLabel::setFontSize(float size) {
    fontSize_ = size > 0 ? size : fontSize_;
    relayout();
}

void TextLabel::setDimensions(Size d) {
    dimensions_ = d;
    relayout();
}

void TextLabel::setHorizontalAlignment(TextHAlign h) {
    // Alignment changes neither the line breaks nor the content size, so the layout stays valid
    // and the pixels alone are redone.
    hAlign_ = h;
    textureDirty_ = true;
}

void TextLabel::setVerticalAlignment(TextVAlign v) {
    vAlign_ = v;
    textureDirty_ = true;
}

TextLabel::TextLabel() = default;
// Defined here because unique_ptr can delete a Layout only where the full type is known.
TextLabel::~TextLabel() = default;

void TextLabel::relayout() {
    layout_ = std::make_unique<Layout>(layoutText(text_, fontName_, fontSize_, dimensions_));
    const Layout& l = *layout_;
    lineCount_ = static_cast<int>(l.lines.size());
    setContentSize(l.size);
    textureDirty_ = true;
}

float TextLabel::rasterScale() {
    // Text is drawn at the screen's own resolution, so it stays sharp in any window size; the
    // layout (and so the content size) is always computed in design points.
    float s = Director::getInstance()->getContentScale();
    // A scale of 1.37 becomes 1.25: 5.48 quarters round to 5. The coarse steps keep small window
    // changes from redrawing the text.
    s = std::clamp(std::round(s * 4) / 4, 0.5f, 4.f);
    return s;
}

Texture2D* TextLabel::getTexture() {
    float scale = rasterScale();
    // The window can change without the label being told, so the scale is compared on each call.
    if (scale != textureScale_) textureDirty_ = true;
    if (!textureDirty_) return texture_.get();
    textureDirty_ = false;
    textureScale_ = scale;
    if (!layout_) relayout();
    const Layout& l = *layout_;
    // A margin keeps descenders and overhangs that rounding pushes past the box (an underscore at a
    // small size) on the texture.
    int w = std::clamp(static_cast<int>(std::ceil(l.size.width * scale)) + 2 * kPad, 0, kMaxTextureSide);
    int h = std::clamp(static_cast<int>(std::ceil(l.size.height * scale)) + 2 * kPad, 0, kMaxTextureSide);
    if (l.text.empty() || l.size.width <= 0 || l.size.height <= 0 || !FontRasterizer::instance().available()) {
        texture_ = nullptr;
        return nullptr;
    }
    std::vector<uint8_t> coverage(static_cast<std::size_t>(w) * h, 0);
    float W = l.size.width, H = l.size.height;
    float block = l.lineHeight * static_cast<float>(l.lines.size());
    // y0 is the top of the first line, counted downwards. With H 100 and a block of 60 it is 0, 20
    // or 40. A block taller than the box makes it negative for Center and Bottom, so the text
    // starts above the box.
    float y0 = vAlign_ == TextVAlign::Top ? 0 : vAlign_ == TextVAlign::Center ? (H - block) * 0.5f : H - block;
    // Without a fixed height, H is just the block rounded up, and aligning would shift the text by
    // a fraction of a point.
    if (dimensions_.height <= 0) y0 = 0;
    FontRasterizer& font = FontRasterizer::instance();
    // Glyphs are drawn at the scaled size: 24 at scale 1.25 gives 30 pixels.
    int px = std::max(1, static_cast<int>(std::lround(l.px * scale)));
    for (std::size_t li = 0; li < l.lines.size(); ++li) {
        const TextLine& line = l.lines[li];
        float x = hAlign_ == TextHAlign::Left ? 0 : hAlign_ == TextHAlign::Center ? (W - line.width) * 0.5f : W - line.width;
        float baseline = y0 + l.lineHeight * static_cast<float>(li) + l.ascender;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            font.drawGlyph(l.text[i], px, l.bold, kPad + x * scale, kPad + baseline * scale, coverage, w, h);
            // The pen moves by the advance at the layout size, not at the raster size, so a line
            // keeps its measured width at every scale.
            x += font.advance(l.text[i], l.px, l.bold);
        }
    }
    // White glyphs, premultiplied: every channel is the coverage. The node's colour tints them.
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) std::fill_n(&img.rgba[i * 4], 4, coverage[i]);
    // An existing texture object is refilled rather than replaced, so the label keeps the same one
    // while its text changes.
    if (texture_) texture_->updateImage(std::move(img));
    else texture_ = Texture2D::createWithImage(std::move(img));
    return texture_.get();
}

void TextLabel::draw(Renderer& renderer, const Affine& m) {
    // Must come first, since it may change textureScale_, which the quad below divides by.
    Texture2D* t = getTexture();
    if (!t) return;
    LocalQuad q;
    // The texture may be finer than a point; the quad covers the text's design size and the margin.
    float s = textureScale_;
    // At scale 2 the two margin pixels are one point, so the quad starts at -1 and ends one point
    // above the content.
    float left = -kPad / s, top = contentSize_.height + kPad / s;
    // Taken from the real texture size, which was rounded up to whole pixels; using the content
    // size would stretch the glyphs slightly.
    float right = left + t->getPixelsWide() / s, bottom = top - t->getPixelsHigh() / s;
    q.pos[0] = {left, bottom};
    q.pos[1] = {right, bottom};
    q.pos[2] = {left, top};
    q.pos[3] = {right, top};
    // Node y grows upwards while image rows run downwards, so the bottom corners take v = 1.
    q.uv[0] = {0, 1};
    q.uv[1] = {1, 1};
    q.uv[2] = {0, 0};
    q.uv[3] = {1, 0};
    drawLocalQuad(renderer, m, t, q, premultiplied(color_, opacity_), blend_);
}

}  // namespace eng
