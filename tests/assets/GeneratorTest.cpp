// The generator's own parts: manifest mistakes are reported with file and line, sound entries cannot
// smuggle shell commands, packed frames never overlap, and textures read back as they were drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "AssetFiles.h"
#include "Canvas.h"
#include "Fonts.h"
#include "Looks.h"
#include "Manifest.h"
#include "Sheet.h"
#include "Sounds.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

// Exercises the asset generator's parsers, packer and texture writers on small inputs written
// inside the tests. Manifest text goes through tokenise, which is given the file name expected
// later in errors, and then to the parser for pictures, sounds or fonts. errorOf turns a thrown
// ManifestError into text that a test can compare, and drawAll carries a picture manifest on into
// drawing so that mistakes noticed at either stage surface. The last steps of the texture test
// leave the generator and use the engine's own decoder.
const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Gives the message of a ManifestError thrown by f, or "" when f finishes, so the tests read "" as
// "accepted". Other exception types are not caught here and leave the function.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const gen::ManifestError& e) {
        return e.what();
    }
    return "";
}

// Draws sheet frames and loose files alike. The result is not examined: only an exception from
// parsing or drawing matters to the callers.
void drawAll(const std::string& manifest) {
    gen::Text text(kFont);
    auto m = gen::parsePictures(gen::tokenise(manifest, "pictures.txt"));
    for (auto& s : m.sheets)
        for (auto& e : s.frames) gen::drawPicture(e, text);
    for (auto& e : m.files) gen::drawPicture(e, text);
}

TEST(Generator, ManifestMistakesNameTheirFileAndLine) {
    struct Case {
        const char* manifest;
        const char* error;
    } cases[] = {
        {"files\n  a.png 10 x ball", "pictures.txt:2: width and height must be numbers"},
        {"files\n  a.png 0 10 ball", "pictures.txt:2: size out of range"},
        {"  a.png 10 10 ball", "pictures.txt:1: entry outside a sheet or files section"},
        {"sheet s jpg", "pictures.txt:1: sheet NAME png|pvr"},
        {"files\n\n  a.png 10 10 text text=\"open", "pictures.txt:3: unclosed quote"},
        {"sheet s png\n  use nothing", "pictures.txt:2: unknown group"},
        {"sheet s png\nsheet s pvr", "pictures.txt:2: sheet reopened with another texture kind"},
        {"files\n  a.png 10 10 bal", "pictures.txt:2: unknown look 'bal'"},
        {"files\n  a.png 10 10 ball colour=purpel", "pictures.txt:2: unknown colour 'purpel'"},
        {"files\n  a.png 10 10 ball glyph=bom", "pictures.txt:2: unknown glyph 'bom'"},
        {"files\n  a.png 10 10 icon shape=hexagon", "pictures.txt:2: unknown shape 'hexagon'"},
        {"files\n  a.png 10 10 ball glyphscale=big", "pictures.txt:2: 'glyphscale' is not a number"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { drawAll(c.manifest); }), c.error) << c.manifest;
}

TEST(Generator, ASheetNamedAgainGainsTheLaterEntries) {
    auto m = gen::parsePictures(gen::tokenise(
        "sheet a png variant=1\n  x.png 4 4 ball\nsheet b png\n  y.png 4 4 ball\nsheet a png variant=2\n  z.png 4 4 ball",
        "pictures.txt"));
    ASSERT_EQ(m.sheets.size(), 2u);
    ASSERT_EQ(m.sheets[0].frames.size(), 2u);
    EXPECT_EQ(m.sheets[0].frames[1].name, "z.png");
    // Options on the reopening line reach the entries below it: z.png carries 2, although sheet a
    // was first opened with variant=1.
    EXPECT_EQ(m.sheets[0].frames[1].line.get("variant"), "2");
    EXPECT_EQ(m.sheets[1].frames.size(), 1u);
}

TEST(Generator, SoundEntriesCannotRunAnythingButSoxAndLame) {
    const char* bad[] = {
        "effect a.mp3 synth 0.1 sine 440;rm -rf x",
        "effect a.mp3 synth 0.1 sine 440 $(id)",
        "effect a.mp3 synth 0.1 sine 440 `id`",
        "effect ../a.mp3 synth 0.1 sine 440",
        "effect a.wav synth 0.1 sine 440",
        "effect a.mp3",
        "music a.mp3 notes=\"C4 $(id)\"",
        "music a.mp3 notes=\"C4;id\"",
        "noise a.mp3 synth 1",
    };
    // Any ManifestError will do here; the wording is left open.
    for (const char* line : bad)
        EXPECT_NE(errorOf([&] { gen::parseSounds(gen::tokenise(line, "sounds.txt"), "/tmp/out"); }), "") << line;
    auto ok = gen::parseSounds(gen::tokenise("effect a.mp3 synth 0.1 pluck C5 fade 0 0.1 0.05 : synth 0.1 sine 300-900", "s"), "/o");
    ASSERT_EQ(ok.size(), 1u);
    // The colon between two sounds and the dash in 300-900 must survive unchanged. A substring
    // search leaves the rest of the command free to vary.
    EXPECT_NE(ok[0].command.find("synth 0.1 pluck C5 fade 0 0.1 0.05 : synth 0.1 sine 300-900"), std::string::npos);
}

TEST(Generator, PackedFramesNeverOverlapAndStayInsideTheTexture) {
    // The fixed seed repeats the same sizes on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> size(1, 300);
    std::vector<gen::PackedFrame> frames;
    for (int i = 0; i < 120; ++i) frames.push_back({std::to_string(i), gen::Canvas(size(rng), size(rng)), 0, 0});
    frames.push_back({"wide", gen::Canvas(3000, 20), 0, 0});  // wider than the usual limit
    // pack writes each frame's place into the vector and returns the texture size. With the
    // 3000-pixel frame in it, w must be at least 3000, despite the 1024 passed, for the bounds
    // check to hold.
    auto [w, h] = gen::pack(frames, 1024);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& a = frames[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.image.width() <= w && a.y + a.image.height() <= h) << a.name;
        for (size_t j = i + 1; j < frames.size(); ++j) {
            const auto& b = frames[j];
            // Two frames are apart if one ends at or before the other's start on either axis.
            // Touching edges pass: a frame at x 0 of width 10 and one at x 10.
            bool apart = a.x + a.image.width() <= b.x || b.x + b.image.width() <= a.x || a.y + a.image.height() <= b.y ||
                         b.y + b.image.height() <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

TEST(Generator, TexturesReadBackThroughTheEngineAsDrawn) {
    gen::Canvas c(16, 8);
    c.roundRect(0, 0, 8, 8, 0, gen::solid(gen::rgb(255, 0, 0)));
    c.roundRect(8, 0, 8, 8, 0, gen::solid(gen::rgb(0, 0, 255, 128)));
    fs::path dir = fs::temp_directory_path() / "assetgen_test";
    fs::create_directories(dir);
    // The PVR writer is handed premultiplied bytes and the PNG writer straight ones, yet both
    // files must decode to the same premultiplied pixels.
    ASSERT_TRUE(gen::writePvrCcz((dir / "t.pvr.ccz").string(), 16, 8, c.premultipliedBytes()));
    ASSERT_TRUE(gen::writePng((dir / "t.png").string(), 16, 8, c.straightBytes()));
    for (const char* name : {"t.pvr.ccz", "t.png"}) {
        std::ifstream f(dir / name, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        eng::Image img;
        std::string error;
        ASSERT_TRUE(eng::decodeImage(bytes, eng::imageFormatOf(name), img, error)) << name << ": " << error;
        ASSERT_EQ(img.width, 16);
        ASSERT_EQ(img.height, 8);
        // Four bytes a pixel, 16 pixels a row: row 2, column 2 starts at byte 136, and column 12
        // at byte 176. Both lie well inside their squares, away from the edges.
        const uint8_t* red = &img.rgba[(2 * 16 + 2) * 4];
        const uint8_t* blue = &img.rgba[(2 * 16 + 12) * 4];  // premultiplied: half alpha halves blue
        EXPECT_EQ(red[0], 255) << name;
        EXPECT_EQ(red[3], 255) << name;
        EXPECT_EQ(blue[0], 0) << name;
        // 255 * 128 / 255 is 128; the tolerance of 1 allows for rounding.
        EXPECT_NEAR(blue[2], 128, 1) << name;
        EXPECT_NEAR(blue[3], 128, 1) << name;
    }
    fs::remove_all(dir);
}

TEST(Generator, FontsCollectTheirCharactersFromTheTexts) {
    auto fonts = gen::parseFonts(gen::tokenise("font F chars=\"甲\" texts=1\nfont G ascii=1", "fonts.txt"), {"乙丙", "x\n"});
    ASSERT_EQ(fonts.fonts.size(), 2u);
    // F joins its own chars with those of both texts, and the newline after x is left out.
    EXPECT_EQ(fonts.fonts[0].chars, (std::set<char32_t>{U'甲', U'乙', U'丙', U'x'}));
    // Printable ASCII, space to tilde, is 95 characters. G does not ask for texts, so none of
    // theirs are added.
    EXPECT_EQ(fonts.fonts[1].chars.size(), 95u);
    EXPECT_NE(errorOf([] { gen::parseFonts(gen::tokenise("font E", "fonts.txt"), {}); }), "");
    EXPECT_NE(errorOf([] { gen::parseFonts(gen::tokenise("digits d.png 0 10", "fonts.txt"), {}); }), "");
}

}  // namespace
