// level_check: judges story levels (formation, model row, chase schedule) and bare formations by the
// level rules, reading them as the battle does, and prints every rule each one breaks.
//
//   level_check --assets assets --levels 1-100 --formations 1000-1009
//
// Status 0 when every one keeps the rules, 1 when one breaks a rule, 2 for a bad command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/CommandLine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sim/LevelRules.h"

namespace {

// "1-100,105": numbers and ranges, at most 100000 in all.
eng::CommandLine::Setter numberList(std::vector<int>& out) {
    return [&out](std::string_view v) -> std::string {
        out.clear();
        size_t start = 0;
        while (start <= v.size()) {
            const size_t end = std::min(v.find(',', start), v.size());
            const std::string_view item = v.substr(start, end - start);
            start = end + 1;
            const size_t dash = item.find('-', 1);
            const auto a = eng::CommandLine::toInteger(item.substr(0, dash));
            const auto b = dash == std::string_view::npos ? a : eng::CommandLine::toInteger(item.substr(dash + 1));
            if (!a || !b || *a < 1 || *b < *a || *b > 1000000 || out.size() + (*b - *a) >= 100000)
                return "'" + std::string(item) + "' is not N or A-B (1 <= A <= B)";
            for (long long n = *a; n <= *b; ++n) out.push_back(static_cast<int>(n));
        }
        return {};
    };
}

eng::CommandLine::Setter existingDirectory(std::string& out) {
    return [&out](std::string_view v) -> std::string {
        std::error_code ec;
        if (v.empty() || !std::filesystem::is_directory(std::string(v), ec)) return "no directory " + std::string(v);
        out = std::string(v);
        return {};
    };
}

int report(const char* what, int n, const std::vector<levels::Problem>& problems) {
    for (const auto& p : problems) std::printf("%s %d: %s\n", what, n, p.text.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::vector<int> storyLevels, formations;
    eng::CommandLine cl("level_check",
                        "Story levels are checked with their row of zoomModel.csv (and of zoomModelColor.csv on chase\n"
                        "levels); formations alone, as the replay formations are stacked.\n");
    cl.custom("--assets", "DIR", "read the levels from this directory only (default: the game's assets)",
              existingDirectory(assets))
        .custom("--levels", "N|A-B,...", "story levels to check", numberList(storyLevels))
        .custom("--formations", "N|A-B,...", "bare formations to check", numberList(formations));
    if (auto code = cl.parseOrExitCode(argc, argv)) return *code;
    if (storyLevels.empty() && formations.empty()) {
        std::fprintf(stderr, "level_check: nothing to check: give --levels or --formations\n%s", cl.usage().c_str());
        return 2;
    }
    // Missing files are reported as broken rules, not logged on top.
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    if (!assets.empty()) eng::FileUtils::getInstance()->setSearchPaths({assets});

    int broken = 0;
    for (int n : storyLevels) broken += report("level", n, levels::storedLevelProblems(n));
    for (int n : formations) broken += report("formation", n, levels::storedFormationProblems(n));
    if (broken) {
        std::printf("%d of %zu levels and formations break the level rules\n", broken, storyLevels.size() + formations.size());
        return 1;
    }
    std::printf("%zu levels and formations keep the level rules\n", storyLevels.size() + formations.size());
    return 0;
}
