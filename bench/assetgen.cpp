// Speed of the asset generator's parts: drawing a bubble sheet, baking the Chinese bitmap font,
// drawing every picture of the manifest. The whole run (with sounds) is timed by the build log.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AssetFiles.h"
#include "Fonts.h"
#include "Looks.h"
#include "Manifest.h"
#include "Sheet.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const std::string kManifest = std::string(BUBBLE_SOURCE_ASSETS) + "/manifest";

// The font and the manifest are loaded before the loop, so only drawing, packing and composing are
// timed. The frames are drawn anew in each pass, which keeps one pass from reusing the pictures of
// the last.
void BM_DrawBubbleSheet(benchmark::State& state) {
    gen::Text text(kFont);
    auto m = gen::parsePictures(gen::readLines(kManifest + "/pictures.txt"));
    const gen::SheetSpec& sheet = m.sheets.front();  // allBubbles01, 46 frames
    for (auto _ : state) {
        std::vector<gen::PackedFrame> frames;
        for (const auto& e : sheet.frames) frames.push_back({e.name, gen::drawPicture(e, text), 0, 0});
        auto [w, h] = gen::pack(frames, 1024);
        benchmark::DoNotOptimize(gen::compose(frames, w, h).premultipliedBytes());
    }
}
BENCHMARK(BM_DrawBubbleSheet)->Unit(benchmark::kMillisecond);

void BM_DrawEveryPicture(benchmark::State& state) {
    gen::Text text(kFont);
    auto m = gen::parsePictures(gen::readLines(kManifest + "/pictures.txt"));
    for (auto _ : state) {
        // Adds up widths only. The sum merely gives DoNotOptimize a value that depends on every
        // drawing, so the work cannot be dropped as unused.
        size_t pixels = 0;
        for (const auto& s : m.sheets)
            for (const auto& e : s.frames) pixels += gen::drawPicture(e, text).width();
        for (const auto& e : m.files) pixels += gen::drawPicture(e, text).width();
        benchmark::DoNotOptimize(pixels);
    }
}
// One pass draws the whole manifest, so the count is fixed at three instead of being left to the
// library.
BENCHMARK(BM_DrawEveryPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BakeDescriptionFont(benchmark::State& state) {
    gen::Text text(kFont);
    // An unreadable text file becomes one empty text, so the benchmark still runs, on less input.
    std::vector<std::string> texts{gen::readTextFile(kManifest + "/texts.txt").value_or("")};
    auto fonts = gen::parseFonts(gen::readLines(kManifest + "/fonts.txt"), texts);  // DescriptionZi first
    std::string dir = (std::filesystem::temp_directory_path() / "bench_assetgen_font").string();
    // Created before the loop to stay out of the timing; every pass then uses the same directory.
    std::filesystem::create_directories(dir);
    for (auto _ : state) benchmark::DoNotOptimize(gen::writeBitmapFont(fonts.fonts.front(), text, dir));
}
BENCHMARK(BM_BakeDescriptionFont)->Unit(benchmark::kMillisecond);

}  // namespace
