/*
 * Draws text straight from a grid picture, one quad per character and without child nodes.
 * initWithString() fixes the texture and cell size first, because setString() computes the content
 * size from them. draw() decodes the text on each call and maps every character to a cell by its
 * distance from the start character.
 */
#include "engine/label/DigitLabel.h"

#include "engine/base/Utf8.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"

namespace eng {

DigitLabel* DigitLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
    return autoreleaseInitialized(new DigitLabel(), [&](DigitLabel* l) {
        return l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    });
}

bool DigitLabel::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    texture_ = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture_) texture_ = TextureCache::getInstance()->getPlaceholder();
    // A cell side of at least 1 keeps the divisions in draw() defined.
    itemWidth_ = itemWidth > 0 ? itemWidth : 1;
    itemHeight_ = itemHeight > 0 ? itemHeight : 1;
    startChar_ = startChar;
    text_.clear();
    setString(text);
    return true;
}

void DigitLabel::setString(const std::string& text) {
    text_ = text;
    // Counts code points rather than bytes, matching the one step per decoded character in draw().
    auto n = static_cast<float>(utf8::length(text));
    setContentSize({n * static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)});
}

void DigitLabel::draw(Renderer& renderer, const Affine& m) {
    if (text_.empty() || !texture_) return;
    // Integer division leaves out a partial cell at the edge: a picture 100 wide with cells of 32
    // has 3 per row.
    int perRow = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    bool placeholder = texture_->isPlaceholder();
    // A picture smaller than one cell would make perRow 0 and break the % and / below. The
    // placeholder never reaches them.
    if (!placeholder && (perRow <= 0 || rows <= 0)) return;
    Color4B color = premultiplied(color_, opacity_);
    float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    float x = 0;
    for (char32_t c : utf8::decode(text_)) {
        // With start character 48, '7' (55) is cell 7; at 5 cells per row that is column 2, row 1.
        // The value is signed, so characters before the start come out negative and stay blank.
        long cell = static_cast<long>(c) - startChar_;
        Rect r;
        // The placeholder tiles its checker into every cell; a picture shows the character's cell.
        if (placeholder) r = Rect(0, 0, w, h);
        else if (cell >= 0 && cell < static_cast<long>(perRow) * rows)
            r = Rect(static_cast<float>(cell % perRow) * w, static_cast<float>(cell / perRow) * h, w, h);
        else {
            // A blank still takes a full cell, keeping later characters in place and the text as
            // wide as the content size.
            x += w;
            continue;
        }
        LocalQuad q;
        q.pos[0] = {x, 0};
        q.pos[1] = {x + w, 0};
        q.pos[2] = {x, h};
        q.pos[3] = {x + w, h};
        // The lower corners (y = 0) take the offset h within the cell and the upper ones 0,
        // because picture rows run downward while y runs upward.
        q.uv[0] = textureCoordinate(texture_.get(), r, false, 0, h);
        q.uv[1] = textureCoordinate(texture_.get(), r, false, w, h);
        q.uv[2] = textureCoordinate(texture_.get(), r, false, 0, 0);
        q.uv[3] = textureCoordinate(texture_.get(), r, false, w, 0);
        drawLocalQuad(renderer, m, texture_.get(), q, color, blend_);
        x += w;
    }
}

}  // namespace eng
