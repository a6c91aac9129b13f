#include "engine/label/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/label/TextLayout.h"

namespace eng {

namespace {
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer* r = new FontRasterizer();
    return *r;
}

void FontRasterizer::setFontFile(const std::string& path) {
    if (face_) FT_Done_Face(face(face_));
    face_ = nullptr;
    path_ = path;
    tried_ = false;
    currentSize_ = 0;
}

bool FontRasterizer::open() {
    if (face_) return true;
    if (tried_) return false;
    tried_ = true;
    if (!library_) {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            logError("LabelTTF: FreeType does not start; text is not drawn");
            return false;
        }
        library_ = l;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(lib(library_), path_.c_str(), 0, &f) != 0) {
        logError("LabelTTF: cannot open the font %s; text is not drawn", path_.c_str());
        return false;
    }
    face_ = f;
    return true;
}

bool FontRasterizer::available() { return open(); }

bool FontRasterizer::setSize(int px) {
    if (!open()) return false;
    px = std::clamp(px, 1, 512);
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(face(face_), 0, static_cast<FT_UInt>(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

float FontRasterizer::advance(char32_t c, int px) {
    if (c == '\n') return 0;
    if (!setSize(px)) return isCjk(c) ? static_cast<float>(px) : px * 0.55f;
    FT_Face f = face(face_);
    if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) != 0) return px * 0.5f;
    return static_cast<float>(f->glyph->advance.x) / 64.f;
}

float FontRasterizer::lineHeight(int px) {
    if (!setSize(px)) return px * 1.25f;
    return static_cast<float>(face(face_)->size->metrics.height) / 64.f;
}

float FontRasterizer::ascender(int px) {
    if (!setSize(px)) return static_cast<float>(px);
    return static_cast<float>(face(face_)->size->metrics.ascender) / 64.f;
}

void FontRasterizer::drawGlyph(char32_t c, int px, float x, float baseline, std::vector<uint8_t>& canvas, int width,
                               int height) {
    if (!setSize(px)) return;
    FT_Face f = face(face_);
    if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) return;
    const FT_Bitmap& bm = f->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    int left = static_cast<int>(x + 0.5f) + f->glyph->bitmap_left;
    int top = static_cast<int>(baseline + 0.5f) - f->glyph->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= height) continue;
        const uint8_t* src = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            int cx = left + static_cast<int>(col);
            if (cx < 0 || cx >= width) continue;
            uint8_t& dst = canvas[static_cast<std::size_t>(y) * width + cx];
            dst = static_cast<uint8_t>(std::min(255, dst + src[col]));
        }
    }
}

}  // namespace eng
