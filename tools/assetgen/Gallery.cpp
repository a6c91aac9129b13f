/*
 * Renders an asset directory as numbered contact sheets for checking by eye. writeGallery lists
 * the directory once and goes over it three times: sprite sheets, bitmap fonts, then the remaining
 * PNGs. The first two passes note which pictures they use so that the third can leave them out,
 * hence their order matters. PageWriter lays the tiles of each section out in rows and starts new
 * pages as needed. Files counted as problems do not stop the run but turn the result into 1.
 */
#include "Gallery.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <vector>

#include "AssetFiles.h"
#include "Canvas.h"
#include "engine/base/Utf8.h"

namespace gen {

namespace {

constexpr int kPageW = 640, kPageH = 960;

struct Tile {
    std::string caption;
    Canvas image;
};

// A directory that cannot be opened gives an empty list. Sorting is needed because readdir
// promises no order, and page contents would otherwise vary between systems.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The length check comes first so that the subtraction cannot wrap around.
bool endsWith(const std::string& s, const std::string& x) { return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0; }

Canvas toCanvas(const Image& img) { return Canvas::fromStraightBytes(img.rgba.data(), img.width, img.height); }

// Pages of tiles laid out in rows; big tiles are scaled down to fit a cell.
class PageWriter {
public:
    PageWriter(std::string outDir, Text& text) : out_(std::move(outDir)), text_(text) {}

    // Every section starts on a fresh page, and an empty one still writes a page with just its
    // title.
    void section(const std::string& title, const std::vector<Tile>& tiles, int cell) {
        beginPage(title);
        int cols = std::max(1, kPageW / cell);
        // Starts below the title bar, which is 34 pixels high.
        int x = 0, y = 40;
        for (const Tile& t : tiles) {
            if (x + cell > kPageW) {
                x = 0;
                y += cell + 18;
            }
            // Each row needs 18 extra pixels for its captions. Cells of 128 give 5 columns, and
            // rows start every 146 pixels from 40; the sixth ends at 916 and a seventh would pass
            // 960, so a page holds 30 tiles.
            if (y + cell + 18 > kPageH) {
                flush();
                beginPage(title + " (cont.)");
                x = 0;
                y = 40;
            }
            drawTile(t, x, y, cell);
            x += cell;
        }
        (void)cols;
        // The loop writes a page when the next tile does not fit, so the last one is still open
        // here.
        flush();
    }

    int pages() const { return count_; }

private:
    // Replaces the current page, so flush() has to run first or its tiles are lost.
    void beginPage(const std::string& title) {
        page_ = Canvas(kPageW, kPageH);
        // checkerboard so transparent areas and white art both show
        page_.fill([](float x, float y) {
            bool odd = (static_cast<int>(x) / 16 + static_cast<int>(y) / 16) % 2;
            return odd ? rgb(70, 74, 84) : rgb(90, 94, 104);
        });
        page_.roundRect(0, 0, kPageW, 34, 0, solid(rgb(20, 22, 30)));
        TextStyle st;
        st.size = 20;
        text_.drawCentred(page_, title, kPageW / 2.f, 17, st, kPageW - 10);
    }

    void drawTile(const Tile& t, int x, int y, int cell) {
        const Canvas& img = t.image;
        // Leaves 3 pixels free on each side and never enlarges: in a cell of 160, a 308x100
        // picture gets s = 154 / 308 = 0.5 and shows at 154x50. The inner max calls avoid dividing
        // by zero for an empty image.
        float s = std::min(1.f, std::min(static_cast<float>(cell - 6) / std::max(1, img.width()), static_cast<float>(cell - 6) / std::max(1, img.height())));
        int w = std::max(1, static_cast<int>(img.width() * s)), h = std::max(1, static_cast<int>(img.height() * s));
        Canvas shown = s < 1 ? img.scaled(w, h) : img;
        page_.roundRect(x + 1.f, y + 1.f, cell - 2.f, cell - 2.f, 4, solid(rgb(255, 255, 255, 24)));
        page_.draw(shown, x + (cell - w) / 2, y + (cell - h) / 2);
        TextStyle st;
        st.size = 11;
        st.fill = rgb(230, 235, 240);
        text_.drawCentred(page_, t.caption, x + cell / 2.f, y + cell + 8.f, st, cell - 2.f);
    }

    void flush() {
        char name[64];
        // The count rises before it is used, so numbering starts at 001 and runs on across
        // sections.
        std::snprintf(name, sizeof name, "/gallery_%03d.png", ++count_);
        writePng(out_ + name, page_.width(), page_.height(), page_.straightBytes());
    }

    std::string out_;
    // Held by reference, so the Text must outlive the writer.
    Text& text_;
    Canvas page_;
    int count_ = 0;
};

// Draws a sample line with a bitmap font, glyph by glyph from its page.
Canvas fontSample(const BitmapFont& font, const Image& page, const std::string& sample) {
    std::vector<char32_t> cps = eng::utf8::decode(sample);
    // Adds up the advances first to size the canvas. Characters the font lacks are skipped both
    // here and in the drawing loop, which keeps the two in step.
    int w = 0;
    for (char32_t c : cps)
        if (auto it = font.chars.find(c); it != font.chars.end()) w += it->second.xadvance;
    // Four pixels of margin on each side leave room for negative offsets: a glyph with bearing 0
    // and an outline of 2 is baked with xoffset -3 and starts at x = 1.
    Canvas out(std::max(1, w + 8), font.lineHeight + 8);
    Canvas src = toCanvas(page);
    int pen = 4;
    for (char32_t c : cps) {
        auto it = font.chars.find(c);
        if (it == font.chars.end()) continue;
        const FontChar& g = it->second;
        out.draw(src.sub(g.x, g.y, g.w, g.h), pen + g.xoffset, 4 + g.yoffset);
        pen += g.xadvance;
    }
    return out;
}

}  // namespace

int writeGallery(const std::string& dir, const std::string& outDir, Text& text) {
    ::mkdir(outDir.c_str(), 0755);
    PageWriter pages(outDir, text);
    std::set<std::string> textures, fontPages;
    auto names = listDir(dir);
    int problems = 0;

    for (const auto& n : names) {
        if (!endsWith(n, ".plist")) continue;
        Sheet sheet;
        std::string err;
        auto parsed = readSheet(dir + "/" + n, &err);
        if (!parsed) continue;  // particle plists have no frames dict
        sheet = *parsed;
        if (sheet.frames.empty()) continue;
        // Noted before the texture is read, so an unreadable one is counted here and not again
        // among the loose pictures.
        textures.insert(sheet.textureFileName);
        auto tex = readImage(dir + "/" + sheet.textureFileName);
        if (!tex) {
            std::cerr << "gallery: " << n << ": texture " << sheet.textureFileName << " unreadable\n";
            ++problems;
            continue;
        }
        Canvas t = toCanvas(*tex);
        std::vector<Tile> tiles;
        int biggest = 0;
        for (const auto& [fname, f] : sheet.frames) {
            Canvas img = t.sub(f.x, f.y, f.w, f.h);
            // Three clockwise quarter turns make one counter-clockwise turn. The cut above uses
            // f.w and f.h as the size inside the texture, and the caption shows the size after
            // turning.
            if (f.rotated) img = img.rotatedCW().rotatedCW().rotatedCW();  // stored clockwise: undo
            biggest = std::max(biggest, std::max(img.width(), img.height()));
            tiles.push_back({fname + " " + std::to_string(img.width()) + "x" + std::to_string(img.height()), std::move(img)});
        }
        // One cell size per sheet, chosen by its longest frame side: up to 80 gives 80, up to 130
        // gives 128, anything larger 160.
        int cell = biggest <= 80 ? 80 : biggest <= 130 ? 128 : 160;
        pages.section(n + " -> " + sheet.textureFileName + " (" + std::to_string(tex->width) + "x" + std::to_string(tex->height) + ")", tiles, cell);
    }

    std::vector<Tile> fontTiles;
    for (const auto& n : names) {
        if (!endsWith(n, ".fnt")) continue;
        std::string err;
        auto font = readFnt(dir + "/" + n, &err);
        if (!font) {
            std::cerr << "gallery: " << err << "\n";
            ++problems;
            continue;
        }
        for (auto& p : font->pages) fontPages.insert(p);
        auto page = readPng(dir + "/" + font->pages[0]);
        if (!page) continue;
        // sample: the first characters the font holds beyond ASCII, or its ASCII
        std::string sample;
        int k = 0;
        // Walks down from the highest code point and puts each character in front, so up to 14 of
        // the highest ones read in ascending order.
        for (auto it = font->chars.rbegin(); it != font->chars.rend() && k < 14; ++it, ++k) sample = eng::utf8::encode(it->first) + sample;
        // This one character stands as the test for a Chinese font; any of the added words'
        // characters that are absent are skipped by fontSample.
        if (font->chars.count(U'本')) sample = "本关目标 " + sample;
        fontTiles.push_back({n + " (" + std::to_string(font->chars.size()) + " chars)", fontSample(*font, *page, sample)});
    }
    if (!fontTiles.empty()) pages.section("bitmap fonts", fontTiles, 320);

    std::vector<Tile> small, large;
    for (const auto& n : names) {
        if (!endsWith(n, ".png") || textures.count(n) || fontPages.count(n)) continue;
        auto img = readPng(dir + "/" + n);
        if (!img) {
            ++problems;
            continue;
        }
        // A longer side of exactly 200 still counts as small.
        Tile t{n + " " + std::to_string(img->width) + "x" + std::to_string(img->height), toCanvas(*img)};
        (std::max(img->width, img->height) > 200 ? large : small).push_back(std::move(t));
    }
    pages.section("pictures", small, 128);
    // 213 is the largest cell that fits three across, as 3 * 213 = 639 of 640 pixels.
    pages.section("large pictures", large, 213);
    std::printf("gallery: %d pages in %s\n", pages.pages(), outDir.c_str());
    return problems == 0 ? 0 : 1;
}

}  // namespace gen
