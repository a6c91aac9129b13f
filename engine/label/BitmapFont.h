#pragma once
// A parsed text .fnt file: glyph rectangles on page pictures, line height and kerning.
// Configurations are cached by file name.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct BMGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // Cached; null (logged once) when the file is missing or has no usable common/char lines.
    static const BitmapFont* get(const std::string& fntFile);
    // Parses the text; false with a reason when it cannot be used. Pages stay unloaded.
    bool parse(const std::string& text, std::string& error);
    static void purgeCache();

    const BMGlyph* glyph(char32_t c) const;
    int kerning(char32_t first, char32_t second) const;
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    // Page texture (placeholder when its picture is missing).
    Texture2D* page(int index) const;
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Logs a character the font lacks, once per font and character.
    void reportMissing(char32_t c) const;

private:
    std::string file_;
    int lineHeight_ = 0, base_ = 0;
    std::map<char32_t, BMGlyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, int> kerning_;
    std::vector<std::string> pageFiles_;
    std::vector<RefPtr<Texture2D>> pages_;
    mutable std::map<char32_t, bool> reported_;
};

}  // namespace eng
