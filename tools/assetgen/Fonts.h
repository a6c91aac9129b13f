#pragma once
// Bitmap fonts (.fnt + page PNG) and digit atlases (one row of fixed-size glyphs).
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Text.h"

namespace gen {

struct FontJob {
    Line line;
    std::string name;        // "DescriptionZi" -> DescriptionZi.fnt + DescriptionZi.png
    std::set<char32_t> chars;
};

struct DigitJob {
    Line line;
    std::string file;        // "shuizi_02.png"
    int itemWidth = 0, itemHeight = 0;
    char32_t first = '0';
    std::vector<char32_t> glyphs;  // what each cell shows, in order from `first`
};

struct FontManifest {
    std::vector<FontJob> fonts;
    std::vector<DigitJob> digits;
};

// `texts` holds the lines of the collected game texts (for fonts with texts=1).
FontManifest parseFonts(const std::vector<Line>& lines, const std::vector<std::string>& texts);

// Write NAME.fnt and NAME.png into outDir; returns the characters the font could not draw.
std::vector<char32_t> writeBitmapFont(const FontJob& job, Text& text, const std::string& outDir);
void writeDigitAtlas(const DigitJob& job, Text& text, const std::string& outDir);

}  // namespace gen
