#pragma once
// The one system font (FreeType), measured and drawn at any pixel size. When the font file cannot be
// opened every call still works: advances are estimated and nothing is drawn (logged once).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FontRasterizer {
public:
    static FontRasterizer& instance();
    void setFontFile(const std::string& path);
    const std::string& fontFile() const { return path_; }

    bool available();
    float advance(char32_t c, int pixelSize);
    // Line height and ascender (baseline below the line's top) at the size.
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);
    // Adds the glyph's coverage into an 8-bit canvas with the pen at (x, baseline), rows top first.
    void drawGlyph(char32_t c, int pixelSize, float x, float baseline, std::vector<uint8_t>& canvas, int width,
                   int height);

private:
    FontRasterizer() = default;
    bool open();
    bool setSize(int pixelSize);

    std::string path_ = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    bool tried_ = false;
    int currentSize_ = 0;
};

}  // namespace eng
