#pragma once
// Text drawn with FreeType from the CJK system font: captions inside pictures and bitmap-font pages.
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace gen {

struct Glyph {
    int width = 0, height = 0;  // bitmap size
    int left = 0, top = 0;      // bearing: pen x + left, baseline - top
    int advance = 0;
    std::vector<float> coverage;
};

struct TextStyle {
    int size = 24;  // pixel size
    RGBA fill{1, 1, 1, 1};
    RGBA outline{0, 0, 0, 0};
    float outlineWidth = 0;
    bool shadow = false;
};

class Text {
public:
    // Throws std::runtime_error when the font cannot be opened.
    explicit Text(const std::string& fontPath);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    const Glyph& glyph(char32_t c, int size);
    bool hasGlyph(char32_t c);
    int ascender(int size);
    int lineHeight(int size);
    // Width of the widest line; "\n" (or the two characters backslash n) breaks lines.
    int measure(const std::string& utf8, int size);
    // Draws centred on (cx, cy); shrinks the size until the text fits maxWidth (0 = no limit).
    void drawCentred(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style, float maxWidth = 0);

    // Glyph with an outline baked in (for bitmap font pages).
    static std::vector<float> dilate(const std::vector<float>& cov, int w, int h, int radius);

private:
    struct Impl;
    Impl* impl_;
    std::map<std::pair<char32_t, int>, Glyph> cache_;
};

std::vector<std::string> splitLines(const std::string& utf8);

}  // namespace gen
