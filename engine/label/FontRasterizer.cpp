/*
 * Measures and renders glyphs of one font file through FreeType, keeping advances and coverage
 * bitmaps in two caches. The font opens lazily: each measuring or drawing path that misses its
 * cache goes through setSize(), which calls open(), and then loadOutline() fills the face's single
 * glyph slot. That slot and the current size are shared state, so results are copied out before
 * the next glyph loads. Changing the font file resets all of it except the library handle.
 */
#include "engine/label/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/label/TextLayout.h"

namespace eng {

namespace {
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

FontRasterizer& FontRasterizer::instance() {
    // Never deleted, so it stays usable while other static objects are being destroyed.
    static FontRasterizer* r = new FontRasterizer();
    return *r;
}

void FontRasterizer::setFontFile(const std::string& path) {
    // The cache keys do not name the font, so both caches must be emptied with the face. Clearing
    // tried_ allows a new attempt at opening, and size 0 forces setSize() to set up the new face.
    if (face_) FT_Done_Face(face(face_));
    face_ = nullptr;
    path_ = path;
    advances_.clear();
    bitmaps_.clear();
    bitmapBytes_ = 0;
    tried_ = false;
    currentSize_ = 0;
}

bool FontRasterizer::open() {
    if (face_) return true;
    if (tried_) return false;
    // Set before the attempt, so a failure is logged once and later calls return at once until
    // setFontFile() resets it.
    tried_ = true;
    if (!library_) {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            logError("TextLabel: FreeType does not start; text is not drawn");
            return false;
        }
        library_ = l;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(lib(library_), path_.c_str(), 0, &f) != 0) {
        logError("TextLabel: cannot open the font %s; text is not drawn", path_.c_str());
        return false;
    }
    face_ = f;
    return true;
}

bool FontRasterizer::available() { return open(); }

bool FontRasterizer::setSize(int px) {
    if (!open()) return false;
    // Sizes outside 1 to 512 are drawn at the nearest limit. Remembering the size set last avoids
    // a FreeType call per glyph.
    px = std::clamp(px, 1, 512);
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(face(face_), 0, static_cast<FT_UInt>(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

bool FontRasterizer::loadOutline(char32_t c, bool bold) {
    FT_Face f = face(face_);
    // Embedded bitmaps are refused because only an outline can be emboldened.
    if (FT_Load_Char(f, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (bold && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(f->glyph);
    return true;
}

float FontRasterizer::advance(char32_t c, int px, bool bold) {
    if (c == '\n') return 0;
    // The character fills the low 32 bits, bold is bit 32 and the size starts at bit 33, so the
    // three cannot overlap.
    uint64_t key = (static_cast<uint64_t>(px) << 33) | (static_cast<uint64_t>(bold) << 32) | c;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float a;
    // Estimates keep layout working without a font: at 20 pixels a CJK character counts 20 and
    // others 11. A glyph that fails to load in an open font counts 10.
    if (!setSize(px)) a = isCjk(c) ? static_cast<float>(px) : px * 0.55f;
    else if (!loadOutline(c, bold)) a = px * 0.5f;
    else a = static_cast<float>(face(face_)->glyph->advance.x) / 64.f;
    if (advances_.size() > 20000) advances_.clear();  // many sizes and scripts: start over
    advances_[key] = a;
    return a;
}

float FontRasterizer::lineHeight(int px) {
    if (!setSize(px)) return px * 1.25f;
    return static_cast<float>(face(face_)->size->metrics.height) / 64.f;
}

float FontRasterizer::ascender(int px) {
    if (!setSize(px)) return static_cast<float>(px);
    return static_cast<float>(face(face_)->size->metrics.ascender) / 64.f;
}

// The pointer stays valid until the cache is cleared, which a later call for another glyph can do;
// use it before asking for the next.
const FontRasterizer::GlyphBitmap* FontRasterizer::glyphBitmap(char32_t c, int px, bool bold) {
    uint64_t key = (static_cast<uint64_t>(px) << 33) | (static_cast<uint64_t>(bold) << 32) | c;
    if (auto it = bitmaps_.find(key); it != bitmaps_.end()) return &it->second;
    if (!setSize(px) || !loadOutline(c, bold)) return nullptr;
    FT_Face f = face(face_);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = f->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
    GlyphBitmap g;
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
    // Rows are copied one by one because pitch, the step between rows in the FreeType buffer, can
    // differ from the width. A glyph without pixels, such as a space, has no rows and is cached
    // empty.
    for (int row = 0; row < g.rows; ++row)
        std::copy_n(bm.buffer + static_cast<long>(row) * bm.pitch, g.width, &g.coverage[static_cast<std::size_t>(row) * g.width]);
    // Texts change often (countdowns), glyphs rarely: keep them, within a bound.
    if (bitmapBytes_ + g.coverage.size() > kMaxBitmapBytes) {
        // Everything goes at once when the new glyph would pass the bound, and the count restarts
        // with that glyph alone.
        bitmaps_.clear();
        bitmapBytes_ = 0;
    }
    bitmapBytes_ += g.coverage.size();
    return &(bitmaps_[key] = std::move(g));
}

void FontRasterizer::drawGlyph(char32_t c, int px, bool bold, float x, float baseline, std::vector<uint8_t>& canvas,
                               int width, int height) {
    const GlyphBitmap* g = glyphBitmap(c, px, bold);
    if (!g) return;
    // Adding 0.5 before the cast rounds the pen to a whole pixel. top is measured upward from the
    // baseline, so a baseline of 18 and a top of 14 start the glyph at row 4.
    int left = static_cast<int>(x + 0.5f) + g->left;
    int top = static_cast<int>(baseline + 0.5f) - g->top;
    for (int row = 0; row < g->rows; ++row) {
        int y = top + row;
        // Clipping is per pixel, so a glyph may hang over any edge of the canvas.
        if (y < 0 || y >= height) continue;
        const uint8_t* src = &g->coverage[static_cast<std::size_t>(row) * g->width];
        for (int col = 0; col < g->width; ++col) {
            int cx = left + col;
            if (cx < 0 || cx >= width) continue;
            uint8_t& dst = canvas[static_cast<std::size_t>(y) * width + cx];
            // Overlapping glyphs add up but stop at 255: 200 and 100 give 255 instead of wrapping
            // to 44.
            dst = static_cast<uint8_t>(std::min(255, dst + src[col]));
        }
    }
}

}  // namespace eng
