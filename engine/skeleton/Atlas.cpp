/*
 * Turns the line-based text of an atlas into pages and named regions and finds regions by name.
 * The first token of a line selects the statement, and a region belongs to the nearest page
 * statement above it, so the order of lines matters. The first faulty line ends the parse with
 * null and a message naming that line. Loading goes through one cache shared by the process and
 * adds what plain parsing leaves empty: the atlas path and the page textures.
 */
#include "engine/skeleton/Atlas.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/AssetCache.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Splits at spaces, tabs and carriage returns, so Windows line ends do no harm. There is no
// quoting, hence a name cannot contain a space.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave nothing to cut out; skipping that empty token lets parse() read
        // t[0][0] without a length check.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A whole token as an integer in [lo, hi].
bool toInt(const std::string& s, int lo, int hi, int& out) {
    // Comparing `end` with the end of the token refuses leftovers: "12px" stops after 12 and
    // fails.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

// Bounds page sizes and region numbers alike; negated, it is the lowest offset.
constexpr int kMaxPixels = 16384;

// Parses "region NAME X Y W H [rotated] [offset OX OY] [orig OW OH]".
bool parseRegion(const std::vector<std::string>& t, AtlasRegion& r, std::string& why) {
    // The keyword itself is t[0], so the five required values make six tokens.
    if (t.size() < 6) {
        why = "a region needs NAME X Y W H";
        return false;
    }
    r.name = t[1];
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!toInt(t[2 + i], 0, kMaxPixels, v[i])) {
            why = "region \"" + r.name + "\" has a bad number \"" + t[2 + i] + "\"";
            return false;
        }
    }
    r.rect = Rect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                  static_cast<float>(v[3]));
    // Without an "orig" field the region counts as untrimmed.
    r.original = r.rect.size;
    // The optional fields may come in any order; a repeated one overwrites the earlier value.
    for (std::size_t i = 6; i < t.size();) {
        if (t[i] == "rotated") {
            r.rotated = true;
            ++i;
            continue;
        }
        bool isOffset = t[i] == "offset", isOrig = t[i] == "orig";
        if (!isOffset && !isOrig) {
            why = "region \"" + r.name + "\" has an unknown field \"" + t[i] + "\"";
            return false;
        }
        int a, b;
        // An offset may point left or down, a size may not be negative.
        int lo = isOffset ? -kMaxPixels : 0;
        // The length test comes first so that nothing is read past the end: with 8 tokens and
        // "offset" at i = 6, i + 2 is 8 and the region is refused.
        if (i + 2 >= t.size() || !toInt(t[i + 1], lo, kMaxPixels, a) || !toInt(t[i + 2], lo, kMaxPixels, b)) {
            why = "region \"" + r.name + "\" needs two numbers after \"" + t[i] + "\"";
            return false;
        }
        if (isOffset) r.offset = Vec2(static_cast<float>(a), static_cast<float>(b));
        else r.original = Size(static_cast<float>(a), static_cast<float>(b));
        i += 3;
    }
    return true;
}

}  // namespace

std::shared_ptr<const Atlas> Atlas::parse(const std::string& text, std::string& error) {
    error.clear();
    auto atlas = std::make_shared<Atlas>();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        auto t = tokens(line);
        if (t.empty() || t[0][0] == '#') continue;
        if (t[0] == "page") {
            AtlasPage page;
            if (t.size() != 2 && t.size() != 4) return fail("a page needs FILE [W H]");
            page.file = t[1];
            // Pages sit next to the atlas: a path that points elsewhere is refused.
            if (page.file[0] == '/' || page.file.find("..") != std::string::npos || page.file.find('\\') != std::string::npos)
                return fail("page \"" + page.file + "\" must be a file name next to the atlas");
            if (t.size() == 4 && (!toInt(t[2], 1, kMaxPixels, page.width) || !toInt(t[3], 1, kMaxPixels, page.height)))
                return fail("page \"" + page.file + "\" has a bad size");
            atlas->pages_.push_back(page);
        } else if (t[0] == "region") {
            if (atlas->pages_.empty()) return fail("a region before any page");
            AtlasRegion r;
            std::string why;
            if (!parseRegion(t, r, why)) return fail(why);
            r.page = static_cast<int>(atlas->pages_.size() - 1);
            const AtlasPage& page = atlas->pages_.back();
            // W and H are the displayed size, so a rotated region covers them swapped on the page.
            // A rotated 30 x 10 region at x = 95 ends at 105 and does not fit a page 100 wide.
            float w = r.rotated ? r.rect.size.height : r.rect.size.width;
            float h = r.rotated ? r.rect.size.width : r.rect.size.height;
            // A page given without a size has width 0, and its regions go unchecked.
            if (page.width > 0 && (r.rect.origin.x + w > page.width || r.rect.origin.y + h > page.height))
                return fail("region \"" + r.name + "\" lies outside its page");
            if (atlas->index_.count(r.name)) return fail("region \"" + r.name + "\" is defined twice");
            // Stores a position, not a pointer: regions_ may move as it grows, and load() copies
            // the whole atlas. Names must be unique across all pages, as one index serves them
            // all.
            atlas->index_[r.name] = static_cast<int>(atlas->regions_.size());
            atlas->regions_.push_back(std::move(r));
        } else {
            return fail("unknown statement \"" + t[0] + "\"");
        }
    }
    if (atlas->pages_.empty()) {
        error = "no page";
        return nullptr;
    }
    return atlas;
}

namespace {
AssetCache<Atlas>& atlasCache() {
    static AssetCache<Atlas> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const Atlas> Atlas::load(const std::string& file) {
    return loadCachedAsset(atlasCache(), file, "skeleton atlas",
                           [](const std::string& text, const std::string& full,
                              std::string& error) -> std::shared_ptr<const Atlas> {
                               auto parsed = parse(text, error);
                               if (!parsed) return nullptr;
                               // parse() hands out a const atlas, so the path and textures are
                               // filled into a copy.
                               auto atlas = std::make_shared<Atlas>(*parsed);
                               atlas->path_ = full;
                               const std::string dir = directoryOf(full);
                               for (AtlasPage& page : atlas->pages_)
                                   if (!dir.empty() && FileUtils::getInstance()->isFileExist(dir + page.file))
                                       page.texture = dir + page.file;
                               return atlas;
                           });
}

void Atlas::clearCache() { atlasCache().clear(); }

// The result points into this atlas, so the caller must keep the atlas alive while using it.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &regions_[it->second];
}

}  // namespace eng
