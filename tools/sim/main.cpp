// bubble_sim: plays a battle headless with the real battle code and prints the board and the
// events after each shot.
//
//   bubble_sim --level 5 --seed 7 --bot 40
//   bubble_sim --formation 12 --angles 80,95.5,120
//   bubble_sim --formation path/to/my.csv --touches 300:400,200:500
//   bubble_sim --outcome-table 5      the bot on every story level, seeds 1..5, as a Markdown table
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/HCSVFile.h"
#include "engine/services/KeyValueStore.h"
#include "sim/BattleSimulation.h"
#include "profile/UserInfo.h"
#include "engine/base/CommandLine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Audio.h"

namespace {

const char* kFooter =
    "Angles are degrees counter-clockwise from the right as seen from the launcher (90 = straight up).\n"
    "Board: Y P B R G W colours, K key, m barrel, c magnetic field, s stone, f breeding, o magic bottle,\n"
    "a air, $ coin, x double damage, w wrench, u fuel, * grenade, n nitrogen, ? colour change, + health;\n"
    "shots: & magnet, # bomb, = line clear, ~ rainbow, 0 steel ball, g coin, h health, e fuel,\n"
    "! colour change, ^ lift, q fist. Items: magnet bomb line rainbow steel coin health fuel colour lift\n"
    "nitrogen grenade wrench fist.\n"
    "Each run plays on a fresh profile of its own unless --data-dir names one.\n";

std::vector<std::string> splitList(std::string_view s) {
    std::vector<std::string> out;
    std::stringstream in{std::string(s)};
    std::string item;
    while (std::getline(in, item, ',')) if (!item.empty()) out.push_back(item);
    return out;
}

// "80,95.5,120": finite angles only.
eng::CommandLine::Setter angleList(std::vector<float>& out) {
    return [&out](std::string_view v) -> std::string {
        out.clear();
        for (const std::string& item : splitList(v)) {
            auto a = eng::CommandLine::toReal(item);
            if (!a || std::fabs(*a) > 360) return "'" + item + "' is not an angle in degrees";
            out.push_back(static_cast<float>(*a));
        }
        return out.empty() ? "no angles given" : "";
    };
}

// "300:400,200:500": finite design coordinates.
eng::CommandLine::Setter touchList(std::vector<eng::Vec2>& out) {
    return [&out](std::string_view v) -> std::string {
        out.clear();
        for (const std::string& item : splitList(v)) {
            const size_t colon = item.find(':');
            auto x = colon == std::string::npos ? std::nullopt : eng::CommandLine::toReal(item.substr(0, colon));
            auto y = colon == std::string::npos ? std::nullopt : eng::CommandLine::toReal(item.substr(colon + 1));
            if (!x || !y || std::fabs(*x) > 1e5 || std::fabs(*y) > 1e5) return "bad touch " + item + " (want X:Y)";
            out.push_back({static_cast<float>(*x), static_cast<float>(*y)});
        }
        return out.empty() ? "no touches given" : "";
    };
}

// A shipped formation by number, or a file FILE.csv whose directory becomes a search path.
eng::CommandLine::Setter formationArg(int& formation) {
    return [&formation](std::string_view v) -> std::string {
        namespace fs = std::filesystem;
        std::string name(v);
        if (name.find(".csv") != std::string::npos || name.find('/') != std::string::npos) {
            std::error_code ec;
            const fs::path p = fs::absolute(name, ec);
            if (ec || !fs::is_regular_file(p, ec)) return "no formation file " + name;
            eng::FileUtils::getInstance()->addSearchPath(p.parent_path().string(), true);
            name = p.stem().string();
        }
        const auto n = eng::CommandLine::toInteger(name);
        if (!n || *n < 1 || *n > 1000000) return "a formation is named by a positive number (N or N.csv)";
        formation = static_cast<int>(*n);
        return {};
    };
}

// "bomb,magnet,line": specials for the launcher, one per shot.
eng::CommandLine::Setter itemList(std::vector<BubbleSkill>& out) {
    return [&out](std::string_view v) -> std::string {
        out.clear();
        for (const std::string& item : splitList(v)) {
            const BubbleSkill s = BattleSimulation::itemSkill(item);
            if (s == SKILL_NONE) return "'" + item + "' is not an item (" + BattleSimulation::itemNames() + ")";
            out.push_back(s);
        }
        return out.empty() ? "no items given" : "";
    };
}

// A fresh directory of this run's own under the system's temporary folder; empty when none can be made.
std::string makeOwnProfileDir() {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::string pattern = (tmp / "bubble-sim-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void print(const BattleSimulation::ShotReport& r, bool quiet) {
    std::printf("shot %d: %s%s\n", r.index, r.how.c_str(), r.fired.c_str());
    std::printf("  cleared %d, fallen %d, combo %d, points %d, score %.0f, rows added %d%s%s\n", r.cleared, r.fallen,
                r.combo, r.points, r.score, r.rowsAdded, r.keyTaken ? ", key taken" : "", r.lost ? ", LOST" : "");
    if (!quiet) std::fputs(r.board.c_str(), stdout);
    if (!quiet) std::printf("  road: %s", r.road.c_str());
}

struct Shots {
    std::vector<BubbleSkill> items;
    std::vector<float> angles;
    std::vector<eng::Vec2> touches;
    int bot = 0;
};

int play(const BattleStart& start, unsigned long seed, const Shots& shots, bool quiet) {
    BattleSimulation sim;
    if (!sim.start(start)) {
        std::fprintf(stderr, "bubble_sim: the battle could not start\n");
        return 1;
    }
    sim.setItems(shots.items);
    std::printf("level %d, formation %d, seed %lu\n", start.level, start.formation, seed);
    if (!quiet) std::fputs(sim.boardText().c_str(), stdout);
    for (float a : shots.angles) {
        if (sim.isFinished()) break;
        print(sim.shootAngle(a), quiet);
    }
    for (eng::Vec2 t : shots.touches) {
        if (sim.isFinished()) break;
        print(sim.shootTouch(t), quiet);
    }
    for (const auto& r : sim.playBot(shots.bot)) print(r, quiet);
    std::printf("result: %s after %d shots, score %.0f\n", sim.outcomeText().c_str(), sim.shotsFired(),
                sim.battle()->m_score);
    const int code = sim.battle()->isOver() && !sim.battle()->isWon() ? 3 : 0;
    eng::Director::getInstance()->reset();
    return code;
}

// One bot game per story level and seed, each on a fresh profile, so every level plays its own
// formation: a Markdown table of the outcomes.
int outcomeTable(int seeds, const std::string& dataDir) {
    static const char* kModels[] = {"key", "steps", "time", "chase"};
    HCSVFile table;
    if (table.openFile("zoomModel.csv") != 1) {
        std::fprintf(stderr, "bubble_sim: zoomModel.csv cannot be read\n");
        return 1;
    }
    std::printf("| level | model | limit | won | stars by seed | shots by seed | not won |\n");
    std::printf("|---:|---|---:|---:|---|---|---|\n");
    int failures = 0;
    for (int r = 0; r < table.getRowNum(); ++r) {
        const int level = HCSVFile::toInt(table.getData(r, 1));
        if (level <= 0) continue;
        const int model = std::clamp(HCSVFile::toInt(table.getData(r, 0)), 0, 3);
        int won = 0;
        std::string stars, shots, notWon;
        for (int seed = 1; seed <= seeds; ++seed) {
            eng::Director::getInstance()->reset();
            UserInfo::resetShared();
            eng::KeyValueStore::close();
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(dataDir) / eng::KeyValueStore::kFileName, ec);
            UserInfo::shardUserInfo()->setGameLevel(level);
            eng::Random::instance().seed(static_cast<uint64_t>(seed));
            BattleSimulation sim;
            BattleStart start;
            start.level = level;
            std::string outcome = "did not start";
            if (sim.start(start)) {
                sim.playBot(400);
                outcome = sim.outcomeText();
            }
            const bool isWon = sim.battle() && sim.battle()->isWon();
            won += isWon;
            stars += (seed > 1 ? " " : "") + (isWon ? std::to_string(sim.battle()->m_starNum) : std::string("-"));
            shots += (seed > 1 ? " " : "") + std::to_string(sim.shotsFired());
            if (!isWon) notWon += eng::format("%sseed %d %s", notWon.empty() ? "" : "; ", seed, outcome.c_str());
        }
        failures += seeds - won;
        std::printf("| %d | %s | %s | %d/%d | %s | %s | %s |\n", level, kModels[model],
                    model == 0 ? "-" : table.getData(r, 2), won, seeds, stars.c_str(), shots.c_str(), notWon.c_str());
    }
    eng::Director::getInstance()->reset();
    return failures == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    BattleStart start;
    Shots shots;
    std::string mode = "story", dataDir;
    bool quiet = false, verbose = false;
    unsigned long seed = 12345;
    int tableSeeds = 0;

    eng::CommandLine cl("bubble_sim", kFooter);
    cl.number("--level", "N", "the level to play", start.level, 1, 1 << 20)
        .choice("--mode", "the battle's mode", mode, {"story", "endless", "counter"})
        .custom("--formation", "N|FILE.csv", "play this formation instead of the level's", formationArg(start.formation))
        .number("--seed", "N", "seed of the random draws", seed, 0, ~0ULL)
        .custom("--items", "NAME,...", "put these specials in the launcher, one per shot", itemList(shots.items))
        .custom("--angles", "A,B,...", "shoot at these angles", angleList(shots.angles))
        .custom("--touches", "X:Y,...", "shoot at these points", touchList(shots.touches))
        .number("--bot", "MAXSHOTS", "then let the bot shoot up to this many times", shots.bot, 0, 100000)
        .number("--outcome-table", "SEEDS", "play every story level with the bot for seeds 1..SEEDS; print a table",
                tableSeeds, 1, 100)
        .directory("--data-dir", "DIR", "the profile directory to use (kept)", dataDir)
        .flag("--quiet", "print no boards", quiet)
        .flag("--verbose", "diagnostics too, not only warnings and errors", verbose);
    if (auto code = cl.parseOrExitCode(argc, argv)) return *code;
    start.mode = battleModeNamed(mode);

    eng::setStderrLogLevel(verbose ? eng::LogLevel::Info : eng::LogLevel::Warn);
    if (!hasBattleData(start)) {
        std::fprintf(stderr, "bubble_sim: level %d, formation %d: no formation with bubbles to play\n%s", start.level,
                     start.formation, cl.usage().c_str());
        return 2;
    }
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
    const bool ownProfile = dataDir.empty();
    if (ownProfile) dataDir = makeOwnProfileDir();
    if (dataDir.empty()) {
        std::fprintf(stderr, "bubble_sim: cannot make a profile directory under the temporary folder\n");
        return 1;
    }
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    eng::Random::instance().seed(seed);
    const int code = tableSeeds > 0 ? outcomeTable(tableSeeds, dataDir) : play(start, seed, shots, quiet);
    std::error_code ec;
    if (ownProfile) std::filesystem::remove_all(dataDir, ec);
    return code;
}
