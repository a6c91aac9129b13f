// Every asset the game names must resolve in the built assets, through the engine's own readers:
// sheets and their frames, pictures, bitmap fonts (with every character the game's texts use),
// digit atlases, skeletons with each animation and skin, particle effects and sounds.
// The list of names is required.txt (what the game asks for), independent of the generator's manifest.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/EngineTest.h"
#include "engine/base/Utf8.h"
#include "engine/label/BitmapFont.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Plist.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace fs = std::filesystem;

namespace {

// Checks the built assets against required.txt, whose lines each become a Requirement: a kind, its
// arguments and the line number for messages. SetUp() reads the list before each test, and a test
// asks of() for the kinds it covers, then loads each named asset through the engine. Tests that
// look up frames call loadSheets() first, because those lookups go to the shared frame cache. The
// layout and text checks instead read the committed source files, and two tests hold their own
// tables of skeleton limits.
struct Requirement {
    int line = 0;
    std::string kind;
    std::vector<std::string> args;
};

// Splits on blanks; a double-quoted word keeps its blanks and may escape '"' and '\' with '\'.
std::vector<std::string> words(const std::string& line) {
    // For example, the line font a.fnt "x \"y" gives three words: font, a.fnt and x "y.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // Steps over the backslash so the next character is taken as it is, and an escaped
                // quote does not end the word.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                w += line[i];
            }
            // Steps past the closing quote. If the quote was never closed, the word runs to the
            // end of the line and the loop ends.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ') w += line[i++];
        }
        out.push_back(w);
    }
    return out;
}

std::vector<Requirement> requirements() {
    std::ifstream in(std::string(BUBBLE_TEST_SOURCE_DIR) + "/assets/required.txt");
    std::vector<Requirement> out;
    std::string line;
    // n counts skipped lines too, so a failure message names the real line in the file.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        auto w = words(line);
        // A line of blanks is not empty but has no words, and w[0] below needs one.
        if (w.empty()) continue;
        out.push_back({n, w[0], {w.begin() + 1, w.end()}});
    }
    return out;
}

// A file that cannot be opened gives an empty string, so callers notice it by the content they
// miss.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path built(const std::string& name) { return fs::path(BUBBLE_BUILD_ASSETS) / name; }

// Uses EXPECT because ASSERT works only in functions returning void. After a failure the caller
// still gets an image and goes on.
eng::Image decoded(const std::string& name) {
    eng::Image img;
    std::string error;
    auto bytes = eng::FileUtils::getInstance()->getDataFromFile(name);
    EXPECT_TRUE(eng::decodeImage(bytes, eng::imageFormatOf(name), img, error)) << name << ": " << error;
    return img;
}

// Share of the rectangle's pixels a player can see (alpha above a faint glow).
float visibleShare(const eng::Image& img, int x, int y, int w, int h) {
    // Pixels of the rectangle beyond the right or bottom edge count as unseen, since the division
    // uses the full w * h. In a 10x10 frame, 3 visible pixels give 0.03 and pass the 0.02 limit
    // used below; 2 do not. x and y must not be negative.
    int seen = 0;
    for (int yy = y; yy < y + h && yy < img.height; ++yy)
        for (int xx = x; xx < x + w && xx < img.width; ++xx) seen += img.rgba[(static_cast<size_t>(yy) * img.width + xx) * 4 + 3] > 24;
    return w * h > 0 ? static_cast<float>(seen) / (w * h) : 0;
}

class AssetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        reqs_ = requirements();
        // Without this an empty list would pass, as the loops over it would have nothing to check.
        ASSERT_FALSE(reqs_.empty()) << "tests/assets/required.txt is missing or empty";
    }
    // A kind that required.txt does not mention gives an empty list, and the loop over it checks
    // nothing.
    std::vector<Requirement> of(const std::string& kind) const {
        std::vector<Requirement> out;
        for (auto& r : reqs_)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    // Loads every sheet named in required.txt into the frame cache; returns plist -> frame names.
    std::map<std::string, std::vector<std::string>> loadSheets() {
        // Keys are sheet names as written in required.txt, without ".plist". The frames stay in
        // the shared cache for later lookups by name.
        std::map<std::string, std::vector<std::string>> sheets;
        for (auto& r : of("sheet")) {
            std::string plist = r.args.at(0) + ".plist";
            auto doc = eng::loadPlistFile(plist);
            EXPECT_TRUE(doc.isDict()) << plist << " (required.txt:" << r.line << ")";
            sheets[r.args[0]] = doc["frames"].keys();
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        }
        return sheets;
    }
    std::vector<Requirement> reqs_;
};

TEST_F(AssetsTest, EverySheetHasItsOwnTextureAndEveryFrameLiesInsideIt) {
    for (auto& r : of("sheet")) {
        const std::string& name = r.args.at(0);
        // The second argument picks the texture format: "pvr" means NAME.pvr.ccz, anything else
        // NAME.png.
        std::string texName = name + (r.args.at(1) == "pvr" ? ".pvr.ccz" : ".png");
        auto doc = eng::loadPlistFile(name + ".plist");
        ASSERT_TRUE(doc.isDict()) << name;
        // The battle batches each bubble sheet on its own texture: it must be the sheet's own file.
        EXPECT_EQ(doc["metadata"]["textureFileName"].asString(), texName) << name;
        eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(texName);
        ASSERT_NE(tex, nullptr) << texName;
        // A non-null texture is not proof that the picture loaded, because the cache can answer
        // with a placeholder.
        EXPECT_FALSE(tex->isPlaceholder()) << texName;
        eng::Size declared;
        ASSERT_TRUE(eng::parsePlistSize(doc["metadata"]["size"].asString(), declared)) << name;
        // Frame rectangles are in pixels of the declared size, so a texture of another size would
        // shift them.
        EXPECT_EQ(declared.width, tex->getPixelsWide()) << name;
        EXPECT_EQ(declared.height, tex->getPixelsHigh()) << name;
        EXPECT_FALSE(doc["frames"].keys().empty()) << name;
        eng::Image pixels = decoded(texName);
        for (const auto& frameName : doc["frames"].keys()) {
            eng::Rect rect;
            ASSERT_TRUE(eng::parsePlistRect(doc["frames"][frameName]["frame"].asString(), rect)) << name << ": " << frameName;
            bool rotated = doc["frames"][frameName]["rotated"].asBool();
            // The plist gives a frame's size before rotation. A 40x100 frame stored rotated covers
            // 100x40 pixels of the texture, so the sides are swapped before the bounds check.
            float w = rotated ? rect.size.height : rect.size.width, h = rotated ? rect.size.width : rect.size.height;
            EXPECT_TRUE(rect.origin.x >= 0 && rect.origin.y >= 0 && w > 0 && h > 0 && rect.origin.x + w <= tex->getPixelsWide() &&
                        rect.origin.y + h <= tex->getPixelsHigh())
                << name << ": frame " << frameName << " outside its " << tex->getPixelsWide() << "x" << tex->getPixelsHigh() << " texture";
            EXPECT_GT(visibleShare(pixels, static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y), static_cast<int>(w), static_cast<int>(h)), 0.02f)
                << name << ": frame " << frameName << " is blank";
        }
    }
}

TEST_F(AssetsTest, EveryFrameIsInItsSheetAndNoFrameNameIsInTwoSheetsThatLiveTogether) {
    auto sheets = loadSheets();
    for (auto& r : of("inSheet")) {
        // Indexing a sheet that was not loaded gives an empty list, so its frames are all reported
        // as missing.
        const auto& frames = sheets[r.args.at(0)];
        std::set<std::string> have(frames.begin(), frames.end());
        // Starts at 1 because the first argument is the sheet's name.
        for (size_t i = 1; i < r.args.size(); ++i)
            EXPECT_TRUE(have.count(r.args[i])) << r.args[i] << " not in " << r.args[0] << ".plist (required.txt:" << r.line << ")";
    }
    // Bubble sheets replace each other; any other repeat would vanish when a bubble sheet is unloaded.
    std::map<std::string, std::string> owner;
    for (auto& [sheet, frames] : sheets) {
        // Sheets whose names start with allBubbles share one group and may repeat each other's
        // frame names. Each other sheet is its own group.
        std::string group = sheet.rfind("allBubbles", 0) == 0 ? "allBubbles" : sheet;
        for (auto& f : frames) {
            // emplace keeps the first owner. When the name was already there, fresh is false and
            // the repeat is allowed only within the same group.
            auto [it, fresh] = owner.emplace(f, group);
            EXPECT_TRUE(fresh || it->second == group) << f << " is in " << it->second << " and " << sheet;
        }
    }
}

TEST_F(AssetsTest, EveryPictureResolvesAsAFrameOrAFile) {
    loadSheets();
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (auto& r : of("picture"))
        for (auto& name : r.args) {
            // A cached frame settles it. Its pixels are checked by the sheet test, so only loose
            // files are decoded here.
            if (frames->getSpriteFrameByName(name)) continue;
            eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(name);
            EXPECT_TRUE(tex && !tex->isPlaceholder()) << name << " is neither a frame nor a picture file (required.txt:" << r.line << ")";
            // EXPECT does not stop the test, so a picture that failed to load is skipped before
            // decoding.
            if (!tex || tex->isPlaceholder()) continue;
            eng::Image img = decoded(name);
            EXPECT_GT(visibleShare(img, 0, 0, img.width, img.height), 0.02f) << name << " is blank";
        }
    // Unlike "picture", the "file" kind does not accept a sheet frame: the name must load as a
    // texture.
    for (auto& r : of("file"))
        for (auto& name : r.args) {
            eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(name);
            EXPECT_TRUE(tex && !tex->isPlaceholder()) << name << " (a picture file)";
        }
}

// The characters every text drawn with DescriptionZi needs: the collected texts, every committed
// table and every committed layout.
std::set<char32_t> gameTextCharacters() {
    std::set<char32_t> out;
    auto add = [&](const std::string& text) {
        // Control characters such as line breaks need no glyph, and U+FFFD is the Unicode
        // replacement character, not text.
        for (char32_t c : eng::utf8::decode(text))
            if (c >= 32 && c != 0xFFFD) out.insert(c);
    };
    std::istringstream texts(readFile(fs::path(BUBBLE_SOURCE_ASSETS) / "manifest" / "texts.txt"));
    for (std::string line; std::getline(texts, line);)
        if (!line.empty() && line[0] != '#') add(line);
    std::error_code ec;
    // With an error code the iterator does not throw on a missing folder; the loop just finds no
    // files. Whole files are added, keys and punctuation included, so the set can be larger than
    // what is drawn.
    for (auto& e : fs::directory_iterator(BUBBLE_SOURCE_ASSETS, ec))
        if (e.path().extension() == ".csv") add(readFile(e.path()));
    for (auto& e : fs::directory_iterator(fs::path(BUBBLE_SOURCE_ASSETS) / "layouts", ec))
        if (e.path().extension() == ".json") add(readFile(e.path()));
    return out;
}

// Every picture, font and caption a committed layout names must resolve as well.
class LayoutWalker {
public:
    explicit LayoutWalker(std::string file) : file_(std::move(file)) {}
    // Goes through the whole JSON tree and checks the keys it knows at each object, whatever the
    // type of widget. Values that are neither object nor array end the descent.
    void walk(const Json::Value& v) {
        if (v.isArray()) {
            for (const auto& x : v) walk(x);
            return;
        }
        if (!v.isObject()) return;
        // These keys hold a picture, either as a plain name or as an object with "frame" or
        // "file"; image() sorts out which.
        for (const char* key : {"frame", "file", "normal", "selected", "disabled", "background", "backgroundHighlighted", "backgroundDisabled"})
            if (v.isMember(key)) image(v[key]);
        // Only "bmfont" captions are checked against their font's glyphs. An "atlas" font is a
        // picture of characters, so its charMap is checked as a texture.
        if (v.get("font", "").asString() == "bmfont") text(v.get("fntFile", "").asString(), v.get("text", "").asString());
        if (v.get("font", "").asString() == "atlas") picture(v.get("charMap", "").asString());
        if (v.isMember("titleBitmapFont")) text(v["titleBitmapFont"].asString(), v.get("title", "").asString());
        // Object references are visited again here. For {"normal":{"frame":"a.png"}} image() first
        // demands a cached frame, then the descent meets "frame" as a plain name, which may be a
        // frame or a file.
        for (const auto& name : v.getMemberNames())
            if (v[name].isObject() || v[name].isArray()) walk(v[name]);
    }

private:
    // A plain name may be a frame or a file, and the frame is tried first. An object must resolve
    // as the kind it states, and "frame" wins if it has both. Other values are ignored.
    void image(const Json::Value& ref) {
        if (ref.isString()) {
            if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(ref.asString())) picture(ref.asString());
        } else if (ref.isObject() && ref.isMember("frame")) {
            EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(ref["frame"].asString()), nullptr)
                << file_ << ": frame " << ref["frame"].asString();
        } else if (ref.isObject() && ref.isMember("file")) {
            picture(ref["file"].asString());
        }
    }
    void picture(const std::string& name) {
        // An empty name means the layout sets no picture, so there is nothing to resolve.
        if (name.empty()) return;
        eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(name);
        EXPECT_TRUE(tex && !tex->isPlaceholder()) << file_ << ": picture " << name << " is neither a frame nor a file";
    }
    void text(const std::string& fnt, const std::string& s) {
        const eng::BitmapFont* font = eng::BitmapFont::get(fnt);
        // A failed ASSERT leaves only this method. The walk goes on, so one run can report several
        // missing fonts.
        ASSERT_NE(font, nullptr) << file_ << ": font " << fnt;
        std::string missing;
        // Collects the missing characters to report them in one message. Line breaks and other
        // control characters are passed over, as they have no glyph.
        for (char32_t c : eng::utf8::decode(s))
            if (c >= 32 && !font->glyph(c)) missing += eng::utf8::encode(c);
        EXPECT_TRUE(missing.empty()) << file_ << ": " << fnt << " lacks \"" << missing << "\" of \"" << s << "\"";
    }
    std::string file_;
};

TEST_F(AssetsTest, EveryPictureAndCaptionOfTheCommittedLayoutsResolves) {
    // Must come before the walk, which looks frames up in the cache.
    loadSheets();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(BUBBLE_SOURCE_ASSETS) / "layouts", ec)) {
        if (e.path().extension() != ".json") continue;
        Json::Value root;
        std::string errs;
        std::istringstream in(readFile(e.path()));
        Json::CharReaderBuilder b;
        // A layout that does not parse ends the test, and the layouts after it are not walked.
        ASSERT_TRUE(Json::parseFromStream(b, in, &root, &errs)) << e.path() << ": " << errs;
        LayoutWalker(e.path().filename().string()).walk(root);
    }
}

TEST_F(AssetsTest, EveryBitmapFontHoldsTheCharactersItsTextsUse) {
    for (auto& r : of("font")) {
        const std::string& file = r.args.at(0);
        const eng::BitmapFont* font = eng::BitmapFont::get(file);
        ASSERT_NE(font, nullptr) << file;
        EXPECT_GT(font->lineHeight(), 0) << file;
        for (int p = 0; p < 1; ++p) EXPECT_FALSE(font->page(p)->isPlaceholder()) << file << " page " << p;
        // A set, so a character used many times is checked and reported once.
        std::set<char32_t> need;
        for (char32_t c : eng::utf8::decode(r.args.at(1))) need.insert(c);
        // This font draws the game's running text, so its own list in required.txt is joined by
        // the characters collected from the source files.
        if (file == "DescriptionZi.fnt") {
            auto texts = gameTextCharacters();
            // gameTextCharacters() skips missing files silently. This lower limit keeps a lost
            // source from making the glyph check pass on too few characters.
            EXPECT_GT(texts.size(), 600u) << "texts.txt lost its texts";
            need.insert(texts.begin(), texts.end());
        }
        std::string missing;
        for (char32_t c : need)
            if (!font->glyph(c)) missing += eng::utf8::encode(c);
        EXPECT_TRUE(missing.empty()) << file << " lacks \"" << missing << "\"";
        // every glyph lies on its page
        for (char32_t c : need)
            if (const eng::BMGlyph* g = font->glyph(c)) {
                // Missing characters were reported above, so only glyphs that exist are placed. A
                // rectangle reaching past its page would draw cut off or stray pixels.
                eng::Texture2D* page = font->page(g->page);
                EXPECT_TRUE(g->x >= 0 && g->y >= 0 && g->x + g->width <= page->getPixelsWide() && g->y + g->height <= page->getPixelsHigh())
                    << file << ": glyph " << eng::utf8::encode(c) << " outside its page";
            }
    }
}

TEST_F(AssetsTest, EveryDigitAtlasHasItsGlyphSizeAndCount) {
    for (auto& r : of("digits")) {
        const std::string& file = r.args.at(0);
        // The arguments are width, height and, in the fifth place, the glyph count; the fourth is
        // not used here. stoi throws on text that is not a number, which fails the test.
        int w = std::stoi(r.args.at(1)), h = std::stoi(r.args.at(2)), n = std::stoi(r.args.at(4));
        eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(file);
        ASSERT_TRUE(tex && !tex->isPlaceholder()) << file;
        EXPECT_EQ(tex->getPixelsHigh(), h) << file;
        // More glyphs than asked for are fine, but not part of one. With width 20 and count 10,
        // 200 and 220 pixels pass, while 190 is too narrow and 210 leaves half a glyph.
        EXPECT_GE(tex->getPixelsWide(), w * n) << file << ": fewer than " << n << " glyphs of width " << w;
        EXPECT_EQ(tex->getPixelsWide() % w, 0) << file << ": width is not a whole number of glyphs";
    }
}

TEST_F(AssetsTest, EverySkeletonLoadsWithEachSkinAndPlaysEachAnimationForAFiniteTime) {
    int count = 0;
    for (auto& r : of("skeleton")) {
        const std::string& name = r.args.at(0);
        // Without a "skin=" argument the skeleton's own name is its one skin.
        std::vector<std::string> skins{name}, anims;
        for (size_t i = 1; i < r.args.size(); ++i) {
            if (r.args[i].rfind("skin=", 0) == 0) {
                // The list replaces the default skin. "skin=a,b" gives a and b, so the skeleton's
                // own name must be listed if it is wanted too.
                skins.clear();
                std::stringstream s(r.args[i].substr(5));
                for (std::string k; std::getline(s, k, ',');) skins.push_back(k);
            } else {
                anims.push_back(r.args[i]);
            }
        }
        for (auto& skin : skins) {
            EXPECT_TRUE(fs::exists(built(skin + ".txt"))) << skin << ".txt";
            // Each skin is a separate .txt file for the same .json, so the skeleton is created
            // afresh for each one.
            eng::SkeletonAnimation* sk = eng::SkeletonAnimation::create(name + ".json", skin + ".txt");
            ASSERT_NE(sk, nullptr) << name << " with " << skin;
            // The default first animation carries the file's name.
            EXPECT_TRUE(sk->hasAnimation(name) || sk->hasAnimation(anims.at(0))) << name;
            for (auto& a : anims) {
                EXPECT_TRUE(sk->hasAnimation(a)) << name << " lacks animation " << a;
                float d = sk->getDuration(a);
                // Zero length would end at once, and a minute or more points to broken timing.
                EXPECT_TRUE(d > 0 && d < 60) << name << ": " << a << " lasts " << d << " s";
            }
            ++count;
        }
    }
    // Counts skeleton and skin pairs, not skeletons. The lower limit catches lines dropped from
    // required.txt, which would otherwise just mean fewer checks.
    EXPECT_GE(count, 102);
}

TEST_F(AssetsTest, AnimationsTheFlowWaitsForAreLongEnough) {
    // The game subtracts from some lengths (penhuo, shengji2: - 0.5 s; manC: - 1 s) or counts down on them.
    struct Case {
        const char* skeleton;
        const char* skin;
        const char* animation;
        // Seconds. The limits leave time after the subtraction: penhuo at 1 s less 0.5 s, and manC
        // at 1.5 s less 1 s, both keep at least 0.5 s.
        float atLeast;
    } cases[] = {{"manC", "man", "manC", 1.5f},  {"manB", "man", "manB", 1.f},       {"manA", "man", "manA", 1.f},
                 {"penhuo", "penhuo", "penhuo", 1.f}, {"shengji2", "shengji2", "shengji2", 1.f}, {"dashu", "dashu", "dashu", 2.f},
                 {"goodend", "goodend", "goodend", 0.5f}, {"xiaohaotili", "xiaohaotili", "xiaohaotili", 0.3f},
                 {"suo", "suo", "suo2", 0.3f}, {"zhadanbaozha", "zhadanbaozha", "zhadanbaozha", 0.3f}};
    for (const auto& c : cases) {
        auto* sk = eng::SkeletonAnimation::create(std::string(c.skeleton) + ".json", std::string(c.skin) + ".txt");
        ASSERT_NE(sk, nullptr) << c.skeleton;
        EXPECT_GE(sk->getDuration(c.animation), c.atLeast) << c.skeleton << ": " << c.animation;
    }
}

TEST_F(AssetsTest, ZombiesStayBelowTheirHealthBars) {
    // The health bar of kind k sits at a fixed height above the zombie's feet.
    const std::pair<const char*, float> kinds[] = {{"laotou", 130}, {"jiangshiboss", 170}, {"chushijiangshi", 140},
                                                   {"nvjiangshi", 110}, {"nanjiangshi", 120}, {"yongbing", 125}};
    for (auto [name, bar] : kinds) {
        auto* z = eng::SkeletonAnimation::create(std::string(name) + ".json", std::string(name) + ".txt");
        ASSERT_NE(z, nullptr) << name;
        // The bounds come from the setup pose, so movement during an animation is not measured.
        const eng::Rect& b = z->getSetupBounds();
        // The origin is the lower edge, so origin plus height is the top of the figure. For laotou
        // the top may reach 130 and the height must be above 78, which is 0.6 of the bar.
        EXPECT_LE(b.origin.y + b.size.height, bar) << name;
        EXPECT_GT(b.size.height, bar * 0.6f) << name << " is too small to read";
    }
}

TEST_F(AssetsTest, EveryParticleEffectLoadsWithItsPicture) {
    for (auto& r : of("particle"))
        for (auto& name : r.args) {
            auto* ps = eng::QuadParticleSystem::create(name + ".plist");
            EXPECT_NE(ps, nullptr) << name;
            // The plist is read a second time to find the picture's name, because a system that
            // was created does not prove its picture exists.
            auto doc = eng::loadPlistFile(name + ".plist");
            std::string tex = doc["textureFileName"].asString();
            // An effect without a textureFileName names no picture file, so there is none to look
            // for.
            if (!tex.empty()) {
                EXPECT_TRUE(fs::exists(built(tex))) << name << ": picture " << tex;
            }
        }
}

TEST_F(AssetsTest, EverySoundIsARealMp3) {
    for (auto& r : of("sound"))
        for (auto& name : r.args) {
            std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
            ASSERT_FALSE(path.empty()) << name;
            std::string data = readFile(path);
            // Also makes the reads of the tag header below stay inside the data, as they go up to
            // byte 9.
            ASSERT_GT(data.size(), 400u) << name << " is too short to hold sound";
            size_t at = 0;
            if (data.compare(0, 3, "ID3") == 0) {  // skip the tag: 10 bytes + syncsafe size
                // A syncsafe size has 7 useful bits in each of its 4 bytes. Size bytes 0, 0, 2, 1
                // give 2 * 128 + 1 = 257, so the audio starts at 267.
                at = 10 + ((data[6] & 0x7f) << 21 | (data[7] & 0x7f) << 14 | (data[8] & 0x7f) << 7 | (data[9] & 0x7f));
            }
            // Two bytes are read next, so a tag that claims to fill the whole file has to fail
            // here.
            ASSERT_LT(at + 1, data.size()) << name;
            // char may be signed, and then 0xFF would compare as -1, so the bytes are made
            // unsigned first.
            auto b0 = static_cast<unsigned char>(data[at]), b1 = static_cast<unsigned char>(data[at + 1]);
            // An MPEG frame opens with 11 set bits: a full 0xFF and the top three bits of the next
            // byte. 0xFB passes, since 0xFB & 0xE0 is 0xE0.
            EXPECT_TRUE(b0 == 0xFF && (b1 & 0xE0) == 0xE0) << name << " does not start with an MPEG audio frame";
        }
}

}  // namespace
