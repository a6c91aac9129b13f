/*
 * Turns manifest lines into font and digit jobs and renders those jobs to PNG pages, with a .fnt
 * description for the bitmap fonts. parseFonts checks the structure and gathers the characters;
 * size, colours and outline are read from the line kept inside each job when it is written, so a
 * bad colour is reported at that later point. Both writers draw glyphs on Canvas objects, outline
 * beneath fill, and raise ManifestError if the PNG cannot be written.
 */
#include "Fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "AssetFiles.h"
#include "Sheet.h"
#include "engine/base/Utf8.h"

namespace gen {

namespace {

// Adds the manifest position to the message. Catching std::exception also covers what std::stoi
// throws on bad hex digits.
RGBA colourOf(const Line& l, const std::string& key, const std::string& def) {
    try {
        return parseColour(l.get(key, def));
    } catch (const std::exception& e) {
        throw ManifestError(l.where() + ": " + e.what());
    }
}

// A glyph with its outline baked in, as a canvas, plus the bearing of its top-left corner.
struct BakedGlyph {
    Canvas image;
    int left = 0, top = 0, advance = 0;
};

BakedGlyph bake(Text& text, char32_t c, int size, RGBA fill, RGBA outline, int ow, RGBA shade) {
    const Glyph& g = text.glyph(c, size);
    BakedGlyph out;
    // The outline widens the advance once, not once per side.
    out.advance = g.advance + ow;
    // Room for the outline on each side plus one spare pixel. The top-left corner moves with it:
    // left decreases, while top grows because it counts upwards from the baseline.
    int pad = ow + 1;
    out.left = g.left - pad;
    out.top = g.top + pad;
    // A blank glyph such as a space returns its advance with an empty image.
    if (g.width == 0 || g.height == 0) return out;
    int W = g.width + 2 * pad, H = g.height + 2 * pad;
    std::vector<float> cov(static_cast<size_t>(W) * H, 0.f);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) cov[static_cast<size_t>(y + pad) * W + x + pad] = g.coverage[static_cast<size_t>(y) * g.width + x];
    out.image = Canvas(W, H);
    // The outline is a widened copy of the whole glyph, so it has to be drawn before the fill that
    // covers its middle.
    if (ow > 0 && outline.a > 0) out.image.mask(Text::dilate(cov, W, H, ow), W, H, 0, 0, outline);
    // vertical shade from fill to `shade` gives the title fonts some depth
    Canvas fillLayer(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float cv = cov[static_cast<size_t>(y) * W + x];
            // The shade weight runs over the padded height and stays below 1: in a 20-row image
            // the last row gets 19 / 20 = 0.95.
            if (cv > 0) fillLayer.blendPixel(x, y, mix(fill, shade, static_cast<float>(y) / H), cv);
        }
    out.image.draw(fillLayer, 0, 0);
    return out;
}

}  // namespace

FontManifest parseFonts(const std::vector<Line>& lines, const std::vector<std::string>& texts) {
    FontManifest m;
    for (const Line& l : lines) {
        if (l.words.empty()) continue;
        if (l.words[0] == "font") {
            if (l.words.size() != 2) throw ManifestError(l.where() + ": font NAME key=value...");
            FontJob job{l, l.words[1], {}};
            // The three sources add up. The set drops duplicates and fixes the order, ascending by
            // code point, in which glyphs are later baked.
            for (char32_t c : eng::utf8::decode(l.get("chars"))) job.chars.insert(c);
            if (l.get("ascii") == "1")
                for (char32_t c = 32; c < 127; ++c) job.chars.insert(c);
            if (l.get("texts") == "1")
                for (const auto& t : texts)
                    for (char32_t c : eng::utf8::decode(t))
                        if (c >= 32) job.chars.insert(c);
            if (job.chars.empty()) throw ManifestError(l.where() + ": font without characters");
            m.fonts.push_back(std::move(job));
        } else if (l.words[0] == "digits") {
            if (l.words.size() != 4) throw ManifestError(l.where() + ": digits FILE WIDTH HEIGHT key=value...");
            DigitJob d;
            d.line = l;
            d.file = l.words[1];
            // atoi returns 0 for text that is not a number, which the size check below rejects.
            d.itemWidth = std::atoi(l.words[2].c_str());
            d.itemHeight = std::atoi(l.words[3].c_str());
            auto first = eng::utf8::decode(l.get("first", "0"));
            d.glyphs = eng::utf8::decode(l.get("glyphs", "0123456789"));
            if (first.size() != 1 || d.itemWidth <= 0 || d.itemHeight <= 0 || d.glyphs.empty())
                throw ManifestError(l.where() + ": digits need a size, one first character and glyphs");
            d.first = first[0];
            m.digits.push_back(std::move(d));
        } else {
            throw ManifestError(l.where() + ": expected 'font' or 'digits'");
        }
    }
    return m;
}

std::vector<char32_t> writeBitmapFont(const FontJob& job, Text& text, const std::string& outDir) {
    const Line& l = job.line;
    int size = l.getInt("size", 24);
    int ow = l.getInt("outlinewidth", 2);
    RGBA fill = colourOf(l, "fill", "#ffffff");
    // Without a shade key the shade equals the fill, and the glyphs come out flat.
    RGBA shade = colourOf(l, "shade", l.get("fill", "#ffffff"));
    RGBA outline = colourOf(l, "outline", "#000000");
    // Distance from the top of a line to the baseline, including the padding bake adds. With
    // ascender 20 and outline 2 it is 23; a glyph 20 high above the baseline has a padded top of
    // 23 and so a yoffset of 0.
    int base = text.ascender(size) + ow + 1;
    int lineHeight = text.lineHeight(size) + 2 * ow;

    std::vector<char32_t> missing;
    std::vector<PackedFrame> frames;
    std::vector<BakedGlyph> baked;
    std::vector<char32_t> order;
    for (char32_t c : job.chars) {
        // Space is kept even when the font reports no glyph for it, so the .fnt still has an entry
        // with its advance.
        if (c != ' ' && !text.hasGlyph(c)) {
            missing.push_back(c);
            continue;
        }
        BakedGlyph b = bake(text, c, size, fill, outline, ow, shade);
        PackedFrame f;
        f.name = std::to_string(static_cast<uint32_t>(c));
        // A blank glyph still needs something to pack, so it takes one transparent pixel; its char
        // line below reports the real size of 0x0.
        f.image = b.image.empty() ? Canvas(1, 1) : b.image;
        frames.push_back(std::move(f));
        baked.push_back(std::move(b));
        order.push_back(c);
    }
    // frames, baked and order run in parallel and are matched by index below, so the frames must
    // still be in their original order after packing.
    auto [w, h] = pack(frames, 1024);
    Canvas page = compose(frames, w, h);
    std::string pageName = job.name + ".png";
    auto bytes = page.straightBytes();
    if (!writePng(outDir + "/" + pageName, w, h, bytes)) throw ManifestError("cannot write " + pageName);

    std::ostringstream o;
    o << "info face=\"" << job.name << "\" size=" << size << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n";
    o << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << w << " scaleH=" << h << " pages=1 packed=0\n";
    o << "page id=0 file=\"" << pageName << "\"\n";
    o << "chars count=" << order.size() << "\n";
    for (size_t i = 0; i < order.size(); ++i) {
        const BakedGlyph& b = baked[i];
        const PackedFrame& f = frames[i];
        int gw = b.image.width(), gh = b.image.height();
        o << "char id=" << static_cast<uint32_t>(order[i]) << " x=" << f.x << " y=" << f.y << " width=" << gw << " height=" << gh
          << " xoffset=" << b.left << " yoffset=" << (base - b.top) << " xadvance=" << b.advance << " page=0 chnl=15\n";
    }
    o << "kernings count=0\n";
    std::ofstream(outDir + "/" + job.name + ".fnt", std::ios::binary) << o.str();
    return missing;
}

void writeDigitAtlas(const DigitJob& d, Text& text, const std::string& outDir) {
    const Line& l = d.line;
    int n = static_cast<int>(d.glyphs.size());
    Canvas atlas(d.itemWidth * n, d.itemHeight);
    TextStyle st;
    // The font's digits are narrow: draw them as large as the cell allows (drawCentred shrinks each
    // glyph to the cell width), so numbers read as numbers and not as spaced-out letters.
    st.size = l.getInt("size", static_cast<int>(d.itemHeight * 1.3f));
    st.fill = colourOf(l, "fill", "#ffffff");
    st.outline = colourOf(l, "outline", "#000000");
    // By default a twelfth of the cell height, so 4 for a height of 48, with 1.5 as the minimum
    // for small cells.
    st.outlineWidth = l.getFloat("outlinewidth", std::max(1.5f, d.itemHeight / 12.f));
    for (int i = 0; i < n; ++i) {
        // A canvas per cell clips whatever overhangs, so a wide glyph cannot spill into its
        // neighbour.
        Canvas cell(d.itemWidth, d.itemHeight);
        // Bold: the fill once more around itself before the outline pass covers the edge.
        TextStyle bold = st;
        // An outline in the fill colour thickens the strokes, by 2 pixels at a height of 48.
        bold.outline = st.fill;
        bold.outlineWidth = std::max(1.f, d.itemHeight / 24.f);
        TextStyle edge = st;
        // Widened by the same amount, because the bold pass covers that much of it: 4 + 2 = 6 is
        // drawn and 4 stays visible.
        edge.outlineWidth = st.outlineWidth + bold.outlineWidth;
        // Each glyph shrinks on its own until its width plus the edge on both sides fits the cell,
        // or the size reaches 8. A width of 30 with an edge of 6 needs 42 and is still too wide
        // for a cell of 40.
        std::string glyph = eng::utf8::encode(d.glyphs[i]);
        while (edge.size > 8 && text.measure(glyph, edge.size) + 2 * edge.outlineWidth > d.itemWidth) --edge.size;
        // Both passes need the size the loop settled on, or the fill would not sit inside its
        // edge.
        bold.size = edge.size;
        text.drawCentred(cell, glyph, d.itemWidth / 2.f, d.itemHeight / 2.f, edge);
        text.drawCentred(cell, glyph, d.itemWidth / 2.f, d.itemHeight / 2.f, bold);
        atlas.draw(cell, i * d.itemWidth, 0);
    }
    auto bytes = atlas.straightBytes();
    if (!writePng(outDir + "/" + d.file, atlas.width(), atlas.height(), bytes)) throw ManifestError("cannot write " + d.file);
}

}  // namespace gen
