/*
 * Shows a string as child sprites, one for each character that has a visible glyph. Changes of
 * text, font, width or alignment go through rebuild(), which removes all children, measures the
 * characters, breaks them into lines and places new sprites. Colour, opacity and blend mode are
 * instead passed to the existing children, and rebuild() reads the stored values for new ones.
 * Anything changed on a single letter is therefore lost at the next rebuild.
 */
#include "engine/label/BitmapLabel.h"

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/TextLayout.h"

namespace eng {

BitmapLabel* BitmapLabel::create() { return create("", "", 0, TextHAlign::Left); }

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fntFile, float width, TextHAlign a) {
    return autoreleaseInitialized(new BitmapLabel(),
                                  [&](BitmapLabel* l) { return l->initWithString(text, fntFile, width, a); });
}

bool BitmapLabel::initWithString(const std::string& text, const std::string& fntFile, float width, TextHAlign a) {
    anchor_ = {0.5f, 0.5f};
    text_ = text;
    fntFile_ = fntFile;
    font_ = fntFile.empty() ? nullptr : BitmapFont::get(fntFile);
    width_ = width;
    alignment_ = a;
    rebuild();
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    // Setting the same text again keeps the sprites, along with changes made to single letters.
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void BitmapLabel::setWidth(float width) {
    width_ = width;
    rebuild();
}

void BitmapLabel::setAlignment(TextHAlign a) {
    alignment_ = a;
    rebuild();
}

void BitmapLabel::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    font_ = BitmapFont::get(fntFile);
    rebuild();
}

// The tag is the character's index in the decoded text, and dynamic_cast passes a null child on as
// null.
Sprite* BitmapLabel::getLetter(int index) const { return dynamic_cast<Sprite*>(getChildByTag(index)); }

void BitmapLabel::setColor(Color3B c) {
    // The stored colour is what rebuild() gives new sprites; the loop overwrites colours set on
    // single letters.
    Node::setColor(c);
    for (Node* child : getChildren()) child->setColor(c);
}

void BitmapLabel::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    for (Node* child : getChildren()) child->setOpacity(o);
}

void BitmapLabel::setBlendFunc(BlendFunc b) {
    blend_ = b;
    for (Node* child : getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) s->setBlendFunc(b);
}

void BitmapLabel::rebuild() {
    removeAllChildrenWithCleanup(true);
    // The old sprites are already gone here, so a label without a font is empty and has no size.
    if (!font_) {
        setContentSize({});
        return;
    }
    std::vector<char32_t> text = utf8::decode(text_);
    // Each character's glyph: its own, else the font's '?', else a blank of half a line.
    std::vector<const BMGlyph*> glyphs(text.size(), nullptr);
    const BMGlyph* question = font_->glyph('?');
    float blank = font_->lineHeight() * 0.5f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line break keeps a null glyph and is not reported as missing, but it still uses up an
        // index, so the tags match positions in the string.
        if (text[i] == '\n') continue;
        glyphs[i] = font_->glyph(text[i]);
        if (!glyphs[i]) {
            font_->reportMissing(text[i]);
            glyphs[i] = question;
        }
    }
    // Serves both line breaking and placement, so measured widths and pen steps agree. An xadvance
    // of 20 with a kerning of -2 moves the pen by 18. Kerning looks up the real characters even
    // where '?' is shown.
    auto advance = [&](std::size_t i) {
        float a = glyphs[i] ? static_cast<float>(glyphs[i]->xadvance) : blank;
        if (i + 1 < text.size()) a += static_cast<float>(font_->kerning(text[i], text[i + 1]));
        return a;
    };
    std::vector<TextLine> lines = breakLines(text, advance, width_);
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    float lineHeight = static_cast<float>(font_->lineHeight());
    float height = lineHeight * static_cast<float>(lines.size());
    setContentSize({widest, height});

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const TextLine& line = lines[li];
        // With a widest line of 100, a line of 60 starts at 0, 20 or 40 for left, centre and
        // right.
        float x = alignment_ == TextHAlign::Left ? 0
                  : alignment_ == TextHAlign::Center ? (widest - line.width) * 0.5f
                                                     : widest - line.width;
        // y grows upward, so the first line hangs from the full height: two lines of 30 have their
        // tops at 60 and 30.
        float top = height - lineHeight * static_cast<float>(li);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const BMGlyph* g = glyphs[i];
            if (g && g->width > 0 && g->height > 0) {
                Rect rect(static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->width),
                          static_cast<float>(g->height));
                Sprite* s = Sprite::createWithTexture(font_->page(g->page), rect);
                // Half the size is added to turn the glyph's corner into its centre. With x 10,
                // xoffset 2 and width 8 the centre is at 16; with top 60, yoffset 4 and height 20
                // it is at 46.
                s->setPosition(x + g->xoffset + g->width * 0.5f, top - g->yoffset - g->height * 0.5f);
                s->setColor(color_);
                s->setOpacity(opacity_);
                s->setBlendFunc(blend_);
                addChild(s, 0, static_cast<int>(i));
            }
            // Characters without a sprite move the pen too, which is what makes spaces and blanks
            // visible as gaps.
            x += advance(i);
        }
    }
}

}  // namespace eng
