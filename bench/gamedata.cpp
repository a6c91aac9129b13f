// Reading a battle's data: a formation, the level and odds tables, and building the board's bubbles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/BoardBubbles.h"
#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "profile/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace {

void quietProfile() {
    static bool done = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        auto dir = std::filesystem::temp_directory_path() / "bubble-bench-gamedata";
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        // Frames of every plain colour, whether or not the generated sheet is present.
        auto* cache = eng::SpriteFrameCache::getInstance();
        for (int type = TYPE_YELLOW; type <= TYPE_WHITE; ++type)
            cache->addSpriteFrame(eng::SpriteFrame::create(nullptr, eng::Rect(0, 0, 60, 60)), bubble::frameName(type, SKILL_PLAIN, false));
        UserInfo::shardUserInfo();
        return true;
    }();
    (void)done;
}

// The tallest key-level formation.
void BM_ParseFormation(benchmark::State& state) {
    quietProfile();
    std::vector<int> cells, serve;
    for (auto _ : state) {
        ParseXML().parseCSVFromBubbleData("58", cells, serve);
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_ParseFormation);

// Everything a story battle reads from tables when it starts.
void BM_ReadLevelTables(benchmark::State& state) {
    quietProfile();
    for (auto _ : state) {
        for (const char* file : {"zoomModel.csv", "zoomModelColor.csv", "paoBubbleLV.csv", "maoBubbleLV.csv", "carBubbleLV.csv"}) {
            HCSVFile csv(nullptr, ",");
            csv.openFile(file);
            benchmark::DoNotOptimize(csv.findColsData(1, "58"));
        }
    }
}
BENCHMARK(BM_ReadLevelTables);

// A full 320-cell board of plain bubbles.
void BM_CreateBoardBubbles(benchmark::State& state) {
    quietProfile();
    for (auto _ : state) {
        for (int i = 0; i < 320; ++i) {
            BoardBubbles* b = BoardBubbles::create(static_cast<BubleType>(i % 6 + 1), SKILL_PLAIN);
            benchmark::DoNotOptimize(b);
        }
        eng::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_CreateBoardBubbles);

}  // namespace
