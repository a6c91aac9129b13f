#pragma once
// The one system font (FreeType), measured and drawn at any pixel size. When the font file cannot be
// opened every call still works: advances are estimated and nothing is drawn (logged once).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FontRasterizer {
public:
    static FontRasterizer& instance();
    void setFontFile(const std::string& path);
    const std::string& fontFile() const { return path_; }

    bool available();
    // `bold` thickens the outlines (for font names such as "Helvetica-Bold"; the font has no bold face).
    float advance(char32_t c, int pixelSize, bool bold = false);
    // Line height and ascender (baseline below the line's top) at the size.
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);
    // Adds the glyph's coverage into an 8-bit canvas with the pen at (x, baseline), rows top first.
    void drawGlyph(char32_t c, int pixelSize, bool bold, float x, float baseline, std::vector<uint8_t>& canvas,
                   int width, int height);

private:
    struct GlyphBitmap {
        int left = 0, top = 0, width = 0, rows = 0;  // bearing from the pen and baseline, size
        std::vector<uint8_t> coverage;
    };
    static constexpr std::size_t kMaxBitmapBytes = 8u << 20;

    FontRasterizer() = default;
    const GlyphBitmap* glyphBitmap(char32_t c, int pixelSize, bool bold);
    bool open();
    bool setSize(int pixelSize);
    // Loads the glyph's outline into the face's slot, emboldened when asked.
    bool loadOutline(char32_t c, bool bold);

    std::string path_ = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    bool tried_ = false;
    int currentSize_ = 0;
    std::unordered_map<uint64_t, float> advances_;  // (pixel size, bold, character) -> advance
    std::unordered_map<uint64_t, GlyphBitmap> bitmaps_;  // the same key -> rendered coverage
    std::size_t bitmapBytes_ = 0;
};

}  // namespace eng
