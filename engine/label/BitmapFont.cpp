/*
 * Turns the text of a .fnt file into glyph rectangles, kerning pairs and page textures, and shares
 * one result per file name. get() answers from the cache when it can; otherwise it reads the file,
 * runs parse() and, once that succeeds, loads the page pictures. parse() therefore touches no
 * textures, and the lookups afterwards are plain searches in the parsed maps. The cache owns the
 * fonts, so a pointer from get() lasts until purgeCache().
 */
#include "engine/label/BitmapFont.h"

#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Built on the first call. A null entry stands for a file that failed to load.
std::map<std::string, std::unique_ptr<BitmapFont>>& cache() {
    static std::map<std::string, std::unique_ptr<BitmapFont>> c;
    return c;
}

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line, std::size_t from) {
    // Starting after the kind word, a line such as char id=65 x=10 gives {id: 65, x: 10}. When a
    // key repeats, the last value wins.
    std::map<std::string, std::string> out;
    std::size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t k = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(k, i - k);
        // A word without '=' stops at a blank or at the end of the line. The next pass skips that
        // blank, so the loop still moves forward.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. i then becomes n + 1, which the i < n
            // tests still treat as the end.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            std::size_t v = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(v, i - v);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// Leaves out untouched on failure, so callers can rely on the default they put there. Text after
// the digits is ignored ("12px" gives 12), and the range check keeps the value inside an int
// before the cast.
bool toInt(const std::map<std::string, std::string>& f, const char* key, int& out) {
    auto it = f.find(key);
    if (it == f.end()) return false;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || v < -100000 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

const BitmapFont* BitmapFont::get(const std::string& fntFile) {
    auto& c = cache();
    // A hit may be null: that is a remembered failure, and the file is not read again.
    if (auto it = c.find(fntFile); it != c.end()) return it->second.get();
    FileUtils* fu = FileUtils::getInstance();
    std::unique_ptr<BitmapFont> config;
    if (!fu->isFileExist(fntFile)) {
        logError("BitmapLabel: font file not found: %s", fntFile.c_str());
    } else {
        config = std::make_unique<BitmapFont>();
        config->file_ = fntFile;
        std::string error;
        if (!config->parse(fu->getStringFromFile(fntFile), error)) {
            logError("BitmapLabel: %s: %s", fntFile.c_str(), error.c_str());
            config.reset();
        } else {
            std::string dir = directoryOf(fntFile);
            // pages_ must stay parallel to pageFiles_, because glyphs index it by page id. A file
            // listing only pages 0 and 2 has an empty name at 1, which gets the placeholder so
            // that page 2 keeps its index.
            for (const auto& p : config->pageFiles_) {
                Texture2D* t = p.empty() ? nullptr : TextureCache::getInstance()->addImage(dir + p);
                if (!t) {
                    logError("BitmapLabel: %s: page picture %s is missing", fntFile.c_str(), p.c_str());
                    t = TextureCache::getInstance()->getPlaceholder();
                }
                config->pages_.emplace_back(t);
            }
        }
    }
    // The raw pointer is taken before the move, which leaves config null.
    const BitmapFont* result = config.get();
    c[fntFile] = std::move(config);  // a failure is remembered too, so it logs once
    return result;
}

// Ends the life of every font handed out, so a holder must fetch its font again before using it.
// Remembered failures go as well, and the next get() tries those files anew.
void BitmapFont::purgeCache() { cache().clear(); }

bool BitmapFont::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    bool common = false;
    int lineNo = 0, badChars = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::size_t sp = line.find(' ');
        std::string kind = line.substr(0, sp);
        // A line of a single word has no fields; starting at its end makes fields() return an
        // empty map.
        if (sp == std::string::npos) sp = line.size();
        auto f = fields(line, sp);
        if (kind == "common") {
            // The line height must be positive because layout stacks lines by it. Without a base
            // value the full line height stands in.
            common = toInt(f, "lineHeight", lineHeight_) && lineHeight_ > 0;
            if (!toInt(f, "base", base_)) base_ = lineHeight_;
        } else if (kind == "page") {
            int id = 0;
            // The upper limit on id also bounds the resize below, so one odd line cannot make the
            // list huge.
            if (!toInt(f, "id", id) || id < 0 || id > 64 || !f.count("file")) {
                error = format("bad page line %d", lineNo);
                return false;
            }
            if (static_cast<int>(pageFiles_.size()) <= id) pageFiles_.resize(id + 1);
            pageFiles_[id] = f["file"];
        } else if (kind == "char") {
            BMGlyph g;
            int id = 0;
            // Position and size are required, and a bad line costs only its own glyph, unlike a
            // bad page line, which rejects the file. Zero width or height is accepted, as a space
            // may have no picture.
            if (!toInt(f, "id", id) || id < 0 || id > 0x10FFFF || !toInt(f, "x", g.x) || !toInt(f, "y", g.y) ||
                !toInt(f, "width", g.width) || !toInt(f, "height", g.height) || g.width < 0 || g.height < 0) {
                ++badChars;
                continue;
            }
            // These four are optional: the results are ignored because the fields of BMGlyph
            // already start at 0.
            toInt(f, "xoffset", g.xoffset);
            toInt(f, "yoffset", g.yoffset);
            toInt(f, "xadvance", g.xadvance);
            toInt(f, "page", g.page);
            glyphs_[static_cast<char32_t>(id)] = g;
        } else if (kind == "kerning") {
            int a = 0, b = 0, amount = 0;
            // The pair is ordered, so an amount for A then V says nothing about V then A.
            if (toInt(f, "first", a) && toInt(f, "second", b) && toInt(f, "amount", amount))
                kerning_[{static_cast<char32_t>(a), static_cast<char32_t>(b)}] = amount;
        }
    }
    if (!common) {
        error = "no common line with a lineHeight";
        return false;
    }
    if (glyphs_.empty()) {
        error = "no char lines";
        return false;
    }
    if (badChars) logError("BitmapLabel: %s: %d malformed char lines skipped", file_.c_str(), badChars);
    // Checked after the whole text is read, since page lines may follow the char lines. With pages
    // 0 and 1 listed, a glyph on page 2 rejects the font.
    for (auto& [c, g] : glyphs_)
        if (g.page < 0 || g.page >= static_cast<int>(pageFiles_.size())) {
            error = format("glyph %u is on page %d, which the file does not list", static_cast<unsigned>(c), g.page);
            return false;
        }
    return true;
}

const BMGlyph* BitmapFont::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t a, char32_t b) const {
    if (kerning_.empty()) return 0;
    auto it = kerning_.find({a, b});
    return it == kerning_.end() ? 0 : it->second;
}

Texture2D* BitmapFont::page(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return TextureCache::getInstance()->getPlaceholder();
    return pages_[index].get();
}

void BitmapFont::reportMissing(char32_t c) const {
    // operator[] inserts false for a new character, so the first call passes and later ones
    // return. The map is mutable to allow this in a const method.
    if (reported_[c]) return;
    reported_[c] = true;
    logError("BitmapLabel: %s has no glyph for U+%04X (%s)", file_.c_str(), static_cast<unsigned>(c),
             utf8::encode(c).c_str());
}

}  // namespace eng
