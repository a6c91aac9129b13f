// bubble_sim: plays a battle headless with the real battle code and prints the board and the
// events after each shot.
//
//   bubble_sim --level 5 --seed 7 --bot 40
//   bubble_sim --formation 12 --angles 80,95.5,120
//   bubble_sim --formation path/to/my.csv --touches 300:400,200:500
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/BattleSimulation.h"
#include "profile/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Audio.h"

namespace {

const char* kUsage =
    "usage: bubble_sim [--level N] [--mode story|endless|counter] [--formation N|FILE.csv]\n"
    "                  [--seed N] [--angles A,B,...] [--touches X:Y,...] [--bot MAXSHOTS] [--quiet]\n"
    "                  [--verbose]\n"
    "Angles are degrees counter-clockwise from the right as seen from the launcher (90 = straight up).\n";

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) if (!item.empty()) out.push_back(item);
    return out;
}

void print(const BattleSimulation::ShotReport& r, bool quiet) {
    std::printf("shot %d: %s\n", r.index, r.how.c_str());
    std::printf("  cleared %d, fallen %d, combo %d, points %d, score %.0f, rows added %d%s%s\n", r.cleared, r.fallen,
                r.combo, r.points, r.score, r.rowsAdded, r.keyTaken ? ", key taken" : "", r.lost ? ", LOST" : "");
    if (!quiet) std::fputs(r.board.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    BattleStart start;
    std::string angles, touches, formation;
    int botShots = 0;
    bool quiet = false, verbose = false;
    unsigned long seed = 12345;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bubble_sim: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--level") start.level = std::atoi(value().c_str());
        else if (a == "--mode") {
            std::string m = value();
            start.mode = m == "endless" ? MainGameLayer::kModeEndless
                         : m == "counter" ? MainGameLayer::kModeCounter
                                          : MainGameLayer::kModeStory;
        } else if (a == "--formation") formation = value();
        else if (a == "--seed") seed = std::strtoul(value().c_str(), nullptr, 10);
        else if (a == "--angles") angles = value();
        else if (a == "--touches") touches = value();
        else if (a == "--bot") botShots = std::atoi(value().c_str());
        else if (a == "--quiet") quiet = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "bubble_sim: unknown argument %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!formation.empty()) {
        namespace fs = std::filesystem;
        if (formation.find(".csv") != std::string::npos || formation.find('/') != std::string::npos) {
            // A file outside the assets: its directory becomes a search path, its stem the number.
            fs::path p = fs::absolute(formation);
            eng::FileUtils::getInstance()->addSearchPath(p.parent_path().string(), true);
            formation = p.stem().string();
        }
        start.formation = std::atoi(formation.c_str());
        if (start.formation <= 0) {
            std::fprintf(stderr, "bubble_sim: a formation is named by a positive number (N or N.csv)\n");
            return 2;
        }
    }
    eng::setStderrLogLevel(verbose ? eng::LogLevel::Info : eng::LogLevel::Warn);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
    const std::string dataDir = (std::filesystem::temp_directory_path() / "bubble-sim-profile").string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    eng::Random::instance().seed(seed);

    BattleSimulation sim;
    if (!sim.start(start)) {
        std::fprintf(stderr, "bubble_sim: the battle could not start\n");
        return 1;
    }
    std::printf("level %d, formation %d, seed %lu\n", start.level, start.formation, seed);
    if (!quiet) std::fputs(sim.boardText().c_str(), stdout);
    for (const std::string& s : splitList(angles)) {
        if (sim.isFinished()) break;
        print(sim.shootAngle(std::strtof(s.c_str(), nullptr)), quiet);
    }
    for (const std::string& s : splitList(touches)) {
        if (sim.isFinished()) break;
        float x = 0, y = 0;
        if (std::sscanf(s.c_str(), "%f:%f", &x, &y) != 2) {
            std::fprintf(stderr, "bubble_sim: bad touch %s (want X:Y)\n", s.c_str());
            return 2;
        }
        print(sim.shootTouch({x, y}), quiet);
    }
    for (const auto& r : sim.playBot(botShots)) print(r, quiet);
    const char* result = sim.battle()->isOver() ? "lost" : sim.isCleared() ? "cleared" : "unfinished";
    std::printf("result: %s after %d shots, score %.0f\n", result, sim.shotsFired(), sim.battle()->m_score);
    const int code = sim.battle()->isOver() ? 3 : 0;
    eng::Director::getInstance()->reset();
    return code;
}
