/*
 * Renders UTF-8 text onto a Canvas with FreeType. drawCentred splits the text into lines, measures
 * them through glyph, and paints shadow, outline and fill from the coverage masks that glyph
 * caches by character and pixel size. The FreeType face holds one current size at a time, so each
 * method that depends on the size calls setSize first. The face and the cache are changed without
 * locking, so one Text object must not be used by several threads at once.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/Utf8.h"

namespace gen {

struct Text::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    void setSize(int size) {
        if (size != currentSize) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
            currentSize = size;
        }
    }
};

Text::Text(const std::string& fontPath) : impl_(new Impl) {
    if (FT_Init_FreeType(&impl_->lib) != 0) throw std::runtime_error("FreeType init failed");
    if (FT_New_Face(impl_->lib, fontPath.c_str(), 0, &impl_->face) != 0) {
        // The destructor does not run when a constructor throws, so what was acquired so far is
        // released by hand.
        FT_Done_FreeType(impl_->lib);
        delete impl_;
        throw std::runtime_error("cannot open font " + fontPath);
    }
}

Text::~Text() {
    // The face belongs to the library and has to go first, since closing the library would free it
    // too.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->lib);
    delete impl_;
}

// FreeType returns index 0 for a character the font does not map.
bool Text::hasGlyph(char32_t c) { return FT_Get_Char_Index(impl_->face, c) != 0; }

const Glyph& Text::glyph(char32_t c, int size) {
    auto key = std::make_pair(c, size);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    impl_->setSize(size);
    Glyph g;
    // If loading fails, the empty glyph with zero advance is cached too, so the character takes no
    // room and is not tried again.
    if (FT_Load_Char(impl_->face, c, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot s = impl_->face->glyph;
        g.width = static_cast<int>(s->bitmap.width);
        g.height = static_cast<int>(s->bitmap.rows);
        g.left = s->bitmap_left;
        g.top = s->bitmap_top;
        // FreeType gives advances in 1/64 pixel: 660 >> 6 is 10 whole pixels. The font metrics
        // below use the same unit.
        g.advance = static_cast<int>(s->advance.x >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<size_t>(y) * g.width + x] = s->bitmap.buffer[y * s->bitmap.pitch + x] / 255.f;
    }
    // References into a std::map survive later insertions, so callers may hold a glyph while
    // others are loaded.
    return cache_.emplace(key, std::move(g)).first->second;
}

int Text::ascender(int size) {
    impl_->setSize(size);
    return static_cast<int>(impl_->face->size->metrics.ascender >> 6);
}

int Text::lineHeight(int size) {
    impl_->setSize(size);
    return static_cast<int>(impl_->face->size->metrics.height >> 6);
}

// The result has at least one line, even for empty input, and a trailing break adds an empty last
// line that counts towards the height.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            lines.emplace_back();
        } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += s[i];
        }
    }
    return lines;
}

int Text::measure(const std::string& utf8, int size) {
    int best = 0;
    for (auto& line : splitLines(utf8)) {
        int w = 0;
        for (char32_t c : eng::utf8::decode(line)) w += glyph(c, size).advance;
        best = std::max(best, w);
    }
    return best;
}

// Each pixel takes the strongest weighted coverage within the radius, with a soft rim: for r = 2
// the weight is 1 at distance 1, 0.5 at distance 2 and 0 from 2.5 on. Nothing grows past w by h,
// so the caller must supply the margin.
std::vector<float> Text::dilate(const std::vector<float>& cov, int w, int h, int r) {
    std::vector<float> out(cov.size(), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    float weight = std::clamp(r + 0.5f - dist, 0.f, 1.f);
                    m = std::max(m, cov[static_cast<size_t>(sy) * w + sx] * weight);
                }
            out[static_cast<size_t>(y) * w + x] = m;
        }
    return out;
}

// The style is a copy, so shrinking does not reach the caller. Shrinking stops at 8 pixels, after
// which longer text may exceed maxWidth.
void Text::drawCentred(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle st, float maxWidth) {
    if (utf8.empty()) return;
    while (maxWidth > 0 && st.size > 8 && measure(utf8, st.size) + 2 * st.outlineWidth > maxWidth) --st.size;
    auto lines = splitLines(utf8);
    int lh = lineHeight(st.size);
    int asc = ascender(st.size);
    float top = cy - lh * static_cast<float>(lines.size()) / 2;
    // Rounding up and adding 2 keeps the margin larger than the rounded radius: an outlineWidth of
    // 1.5 gives pad 4 and r 2, so the outline is not cut off.
    int pad = static_cast<int>(std::ceil(st.outlineWidth)) + 2;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto cps = eng::utf8::decode(lines[li]);
        int w = 0;
        for (char32_t c : cps) w += glyph(c, st.size).advance;
        float pen = cx - w / 2.f;
        // Lifts the baseline by 15% of the space beyond the ascender: with lh 30 and asc 24 that
        // is 0.9 pixels.
        float baseline = top + li * lh + asc - (lh - (asc + 0.0f)) * 0.15f;
        // Layer by layer so outlines never cover a neighbouring glyph's fill.
        for (int pass = 0; pass < 3; ++pass) {
            float x = pen;
            for (char32_t c : cps) {
                const Glyph& g = glyph(c, st.size);
                int gx = static_cast<int>(std::lround(x)) + g.left, gy = static_cast<int>(std::lround(baseline)) - g.top;
                if (pass == 0 && st.shadow) canvas.mask(g.coverage, g.width, g.height, gx + 2, gy + 2, {0, 0, 0, 0.45f});
                if (pass == 1 && st.outlineWidth > 0 && st.outline.a > 0) {
                    int r = static_cast<int>(std::lround(st.outlineWidth));
                    int W = g.width + 2 * pad, H = g.height + 2 * pad;
                    std::vector<float> padded(static_cast<size_t>(W) * H, 0.f);
                    for (int yy = 0; yy < g.height; ++yy)
                        for (int xx = 0; xx < g.width; ++xx)
                            padded[static_cast<size_t>(yy + pad) * W + xx + pad] = g.coverage[static_cast<size_t>(yy) * g.width + xx];
                    // The padded mask starts pad pixels before the glyph on both axes, so the
                    // offset keeps outline and fill aligned.
                    canvas.mask(dilate(padded, W, H, r), W, H, gx - pad, gy - pad, st.outline);
                }
                if (pass == 2) canvas.mask(g.coverage, g.width, g.height, gx, gy, st.fill);
                x += g.advance;
            }
        }
    }
}

}  // namespace gen
