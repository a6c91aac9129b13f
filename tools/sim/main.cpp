// bubble_sim: plays a battle headless with the real battle code and prints the board and the
// events after each shot.
//
//   bubble_sim --level 5 --seed 7 --bot 40
//   bubble_sim --formation 12 --angles 80,95.5,120
//   bubble_sim --formation path/to/my.csv --touches 300:400,200:500
//   bubble_sim --outcome-table 5      the bot on every story level, seeds 1..5, as a Markdown table
//   bubble_sim --level 12 --seeds 1-50 --strength 0.6   a human-like player's win rate on level 12
//   bubble_sim --economy --strength 0.5 --seed 1     the story on one profile: coins, upgrades, stamina
//   bubble_sim --open-table 3 --strength 0.5          the open modes at upgrade levels 0, 3, 6, 9
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UpgradeShopper.h"
#include "battle/BubbleGuoguanLayer.h"
#include "common/HCSVFile.h"
#include "screens/ChoujiangOKLayer.h"
#include "shop/CPaotaiUpdate.h"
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

// "1-50": a range of seeds, at most 10000 games.
eng::CommandLine::Setter seedsArg(std::optional<std::pair<int, int>>& out) {
    return [&out](std::string_view v) -> std::string {
        const size_t dash = v.find('-');
        auto a = dash == std::string::npos ? std::nullopt : eng::CommandLine::toInteger(v.substr(0, dash));
        auto b = dash == std::string::npos ? std::nullopt : eng::CommandLine::toInteger(v.substr(dash + 1));
        if (!a || !b || *a < 0 || *b < *a || *b - *a >= 10000) return "seeds are a range A-B (A <= B, at most 10000)";
        out = std::pair<int, int>{static_cast<int>(*a), static_cast<int>(*b)};
        return {};
    };
}

// A real number from lo to hi, else the message.
eng::CommandLine::Setter realArg(double& out, double lo, double hi, const char* message) {
    return [&out, lo, hi, message](std::string_view v) -> std::string {
        auto s = eng::CommandLine::toReal(v);
        if (!s || !(*s >= lo && *s <= hi)) return message;
        out = *s;
        return {};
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

int play(const BattleStart& start, unsigned long seed, const Shots& shots, double strength, bool quiet) {
    BattleSimulation sim;
    sim.setBotStrength(strength, seed);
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

// One bot game of a story level on a fresh profile, so every level plays its own formation.
struct BotGame {
    bool won = false;
    int stars = 0, shots = 0;
    int margin = -1;  // steps or seconds left at the end of a won step or time level; -1 elsewhere
    std::string outcome = "did not start";
};

void freshProfile(const std::string& dataDir) {
    eng::Director::getInstance()->reset();
    UserInfo::resetShared();
    eng::KeyValueStore::close();
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(dataDir) / eng::KeyValueStore::kFileName, ec);
}

// A chase level lasts as long as its road takes to drive, however many shots that is: a weaker
// player's shots clear less, settle sooner and so come faster. The cap only stops a battle that
// cannot end.
constexpr int kMaxBotShots = 3000;

BotGame playOnce(int level, uint64_t seed, double strength) {
    eng::Director::getInstance()->reset();
    eng::Random::instance().seed(seed);
    BattleSimulation sim;
    sim.setBotStrength(strength, seed);
    BattleStart start;
    start.level = level;
    BotGame g;
    int margin = -1;
    if (sim.start(start)) {
        const MainGameLayer* b = sim.battle();
        // The win's bonus count spends what is left, and a shot returns only when the count is over:
        // the seconds are those left when the deciding shot was fired, the steps those after it.
        for (int n = 0; n < kMaxBotShots && !sim.isFinished(); ++n) {
            const int secondsBefore = b->m_leftTime;
            sim.shootBot();
            if (margin < 0 && b->m_winCountStarted)
                margin = std::max(0, b->m_levelModel == MainGameLayer::kModelStep ? b->stepsLeft() : secondsBefore);
        }
        g.outcome = sim.outcomeText();
    }
    const MainGameLayer* b = sim.battle();
    g.won = b && b->isWon();
    g.shots = sim.shotsFired();
    if (g.won) {
        g.stars = b->m_starNum;
        g.margin = margin;
    }
    eng::Director::getInstance()->reset();
    return g;
}

BotGame playFresh(int level, uint64_t seed, double strength, const std::string& dataDir) {
    freshProfile(dataDir);
    UserInfo::shardUserInfo()->setGameLevel(level);
    return playOnce(level, seed, strength);
}

// The economy of a player who plays the story in order with the human-like bot on one profile:
// retrying a lost level (at most 10 tries), paying the battle's stamina, opening the chest after a
// win and taking its prize, and after every level buying on the upgrade screens the cheapest next
// steps the coins allow. Prints a Markdown table per ten levels, then the levels bought.
int economyRun(double strength, uint64_t seed, bool shopping, const std::string& dataDir) {
    constexpr int kStamina = 5, kMaxTries = 10;
    HCSVFile models;
    if (models.openFile("zoomModel.csv") != 1) {
        std::fprintf(stderr, "bubble_sim: zoomModel.csv cannot be read\n");
        return 1;
    }
    int lastLevel = 0;
    for (int r = 0; r < models.getRowNum(); ++r) lastLevel = std::max(lastLevel, HCSVFile::toInt(models.getData(r, 1)));

    freshProfile(dataDir);
    UserInfo* user = UserInfo::shardUserInfo();
    std::printf("Strength %.2f, seed %llu%s; start: %.0f coins, %d stamina.\n\n", strength,
                static_cast<unsigned long long>(seed), shopping ? "" : ", buying no upgrade", user->getGameMoney(),
                user->getGameHp());
    std::printf("| levels | tries | not won | coins won in battle | coins from chests | steps bought (cannon, cat, car) "
                "| coins spent | stamina paid | stamina won back | coins at the end |\n");
    std::printf("|---|---:|---:|---:|---:|---|---:|---:|---:|---:|\n");
    int tries = 0, notWon = 0, stamina = 0, staminaBack = 0;
    double battleCoins = 0, chestCoins = 0;
    UpgradeShopper::Basket bought;
    UpgradeShopper shopper;
    for (int level = 1; level <= lastLevel; ++level) {
        bool won = false;
        for (int t = 0; t < kMaxTries && !won; ++t) {
            user = UserInfo::shardUserInfo();
            if (level > 3) {
                // The clock refills while the player waits; the simulation waits as long as needed.
                if (user->getGameHp() < kStamina) user->addGameHp(kStamina - user->getGameHp());
                user->addGameHp(-kStamina);
                stamina += kStamina;
            }
            double before = user->getGameMoney();
            user->m_curLevel = level;
            won = playOnce(level, seed * 1000 + static_cast<uint64_t>(level * 16 + t), strength).won;
            user = UserInfo::shardUserInfo();
            battleCoins += std::max(0.0, user->getGameMoney() - before);
            ++tries;
            if (!won) continue;
            staminaBack += user->m_winHpReward;
            // The chest's continue button: the drawn prize, credited as the chest screen credits it.
            before = user->getGameMoney();
            ChoujiangOKLayer::creditRewards({BubbleGuoguanLayer::prizeForRoll(static_cast<int>(eng::Random::instance().below(100)))});
            chestCoins += std::max(0.0, user->getGameMoney() - before);
        }
        if (!won) {
            ++notWon;
            user->setGameLevel(std::max(user->getGameLevel(), level + 1));  // skipped, as if won later
        }
        const UpgradeShopper::Basket b = shopping ? shopper.shop() : UpgradeShopper::Basket{};
        for (int s = 0; s < UpgradeShopper::kScreens; ++s) bought.steps[s] += b.steps[s];
        bought.coins += b.coins;
        user = UserInfo::shardUserInfo();
        if (level % 10 == 0 || level == lastLevel) {
            std::printf("| %d-%d | %d | %d | %.0f | %.0f | %d (%d, %d, %d) | %.0f | %d | %d | %.0f |\n", (level - 1) / 10 * 10 + 1,
                        level, tries, notWon, battleCoins, chestCoins, bought.total(), bought.steps[UpgradeShopper::Cannon],
                        bought.steps[UpgradeShopper::Cat], bought.steps[UpgradeShopper::Car], bought.coins, stamina,
                        staminaBack, user->getGameMoney());
            std::fflush(stdout);
            tries = notWon = stamina = staminaBack = 0;
            battleCoins = chestCoins = 0;
            bought = {};
        }
    }
    std::printf("\nLevels at the end:\n%s", UpgradeShopper::levelsText().c_str());
    return 0;
}

// A profile whose cannon and first car are upgraded to level L: the cannon at the lowest grade that
// allows L, every cannon track at the level its grade allows, the car's skill and stats at L.
void upgradeProfile(int L) {
    UserInfo* user = UserInfo::shardUserInfo();
    const int grade = L <= 3 ? 1 : L <= 6 ? 2 : 3;
    user->raiseUpgradeField(UserInfo::Record::Pao, 0, grade);
    for (int t = 0; t < 11; ++t) user->raiseUpgradeField(UserInfo::Record::Pao, t + 1, std::min(L, CPaotaiUpdate::coinCap(t, grade)));
    for (int field = 1; field <= 6; ++field)
        if (field == 1 || field >= 4) user->raiseUpgradeField(UserInfo::Record::Car1, field, L);
}

struct OpenRun {
    float metres = 0;
    int kills = 0, shots = 0;
    double seconds = 0;
    std::string outcome;
    std::optional<MainGameLayer::LossReason> lossReason;
};

// One open-mode battle at a human pace: the bot waits pace seconds of game time before each shot
// (the zombies keep coming meanwhile), up to maxMinutes of game time.
OpenRun playOpen(int mode, uint64_t seed, double strength, double pace, double maxMinutes) {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    eng::Random::instance().seed(seed);
    BattleSimulation sim;
    sim.setBotStrength(strength, seed);
    BattleStart start;
    start.mode = mode;
    OpenRun run;
    if (!sim.start(start)) return run;
    const int paceFrames = static_cast<int>(pace * 60);
    const uint64_t maxFrames = static_cast<uint64_t>(maxMinutes * 3600);
    const uint64_t frame0 = d->getTotalFrames();
    while (!sim.battle()->isOver() && d->getTotalFrames() - frame0 < maxFrames) {
        d->runFrames(paceFrames);
        if (sim.battle()->isOver() || !sim.battle()->isReadyToShoot()) continue;
        sim.shootBot();
    }
    run.seconds = static_cast<double>(d->getTotalFrames() - frame0) / 60;
    run.metres = sim.battle()->m_distance;
    run.kills = UserInfo::shardUserInfo()->m_killNum;
    run.shots = sim.shotsFired();
    run.outcome = sim.battle()->isOver() ? sim.outcomeText() : "still running";
    if (sim.battle()->isOver()) run.lossReason = sim.battle()->m_lossReason;
    d->reset();
    return run;
}

// Both open modes on fresh profiles upgraded to levels 0, 3, 6 and 9, seeds 1..seeds: how long a
// run lasts as the cannon and the car are upgraded. A Markdown table.
int openModeTable(int seeds, double strength, double pace, const std::string& dataDir) {
    constexpr double kMaxMinutes = 20;
    std::printf("Strength %.2f, a shot every %.1f s at most, runs stopped after %.0f minutes of game time.\n\n", strength,
                pace, kMaxMinutes);
    std::printf("| upgrade level | endless: metres (mean) | minutes | counter-attack: kills (mean) | minutes "
                "| runs lost at the end line / car caught / still going |\n");
    std::printf("|---:|---:|---:|---:|---:|---|\n");
    for (int L : {0, 3, 6, 9}) {
        double metres = 0, kills = 0, endlessMin = 0, counterMin = 0;
        int going = 0, endLine = 0, caught = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            for (int mode : {MainGameLayer::kModeEndless, MainGameLayer::kModeCounter}) {
                freshProfile(dataDir);
                upgradeProfile(L);
                const OpenRun r = playOpen(mode, static_cast<uint64_t>(seed), strength, pace, kMaxMinutes);
                going += r.outcome == "still running";
                endLine += r.lossReason == MainGameLayer::LossReason::EndLine;
                caught += r.lossReason == MainGameLayer::LossReason::Bitten;
                if (mode == MainGameLayer::kModeEndless) {
                    metres += r.metres;
                    endlessMin += r.seconds / 60;
                } else {
                    kills += r.kills;
                    counterMin += r.seconds / 60;
                }
            }
        }
        std::printf("| %d | %.0f | %.1f | %.1f | %.1f | %d / %d / %d |\n", L, metres / seeds, endlessMin / seeds,
                    kills / seeds, counterMin / seeds, endLine, caught, going);
        std::fflush(stdout);
    }
    return 0;
}

// A human-like player's record on one level over a range of seeds: the summary, then one line a
// script can read ("curve level won games stars shots margin").
int seedRange(int level, std::pair<int, int> seeds, double strength, const std::string& dataDir) {
    int won = 0, starSum = 0, shotSum = 0, marginSum = 0, margins = 0;
    int byStars[4] = {0, 0, 0, 0};
    std::map<std::string, int> losses;  // how the games not won ended, and how often
    for (int seed = seeds.first; seed <= seeds.second; ++seed) {
        const BotGame g = playFresh(level, static_cast<uint64_t>(seed), strength, dataDir);
        won += g.won;
        if (!g.won) ++losses[g.outcome];
        shotSum += g.shots;
        if (g.won) {
            starSum += g.stars;
            ++byStars[std::clamp(g.stars, 0, 3)];
        }
        if (g.margin >= 0) {
            marginSum += g.margin;
            ++margins;
        }
    }
    const int games = seeds.second - seeds.first + 1;
    const double meanStars = won ? static_cast<double>(starSum) / won : 0;
    const double meanShots = static_cast<double>(shotSum) / games;
    std::printf("level %d, strength %.2f, seeds %d-%d\n", level, strength, seeds.first, seeds.second);
    std::printf("  won %d of %d (%.0f%%)\n", won, games, 100.0 * won / games);
    std::printf("  stars of the wins: mean %.2f (1 star %d, 2 stars %d, 3 stars %d)\n", meanStars, byStars[1], byStars[2],
                byStars[3]);
    std::printf("  shots used: mean %.1f\n", meanShots);
    if (margins) std::printf("  margin to the limit (wins): mean %.1f left\n", static_cast<double>(marginSum) / margins);
    else std::printf("  margin to the limit: none (a level without a step or time limit, or no win)\n");
    for (const auto& [outcome, count] : losses) std::printf("  not won %d: %s\n", count, outcome.c_str());
    std::printf("curve %d %d %d %.3f %.2f %.2f\n", level, won, games, meanStars, meanShots,
                margins ? static_cast<double>(marginSum) / margins : -1.0);
    return 0;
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
            const BotGame g = playFresh(level, static_cast<uint64_t>(seed), 1.0, dataDir);
            won += g.won;
            if (seed > 1) {
                stars += ' ';
                shots += ' ';
            }
            stars += g.won ? std::to_string(g.stars) : std::string("-");
            shots += std::to_string(g.shots);
            if (!g.won) notWon += eng::format("%sseed %d %s", notWon.empty() ? "" : "; ", seed, g.outcome.c_str());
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
    std::optional<std::pair<int, int>> seedRangeArg;
    double strength = 1.0;
    bool economy = false, noUpgrades = false;
    int openSeeds = 0;
    double pace = 1.5;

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
        .custom("--seeds", "A-B", "play --level once per seed A..B on fresh profiles; print win rate, stars, shots, margin",
                seedsArg(seedRangeArg))
        .custom("--strength", "S", "the bot's strength, 0..1 (1: the full bot; lower: aim noise, fewer aims weighed)",
                realArg(strength, 0, 1, "the strength is a number from 0 to 1"))
        .flag("--economy", "play the story in order on one profile at --strength, buying upgrades; print the economy by ten levels",
              economy)
        .flag("--no-upgrades", "with --economy: the player buys nothing (to compare)", noUpgrades)
        .number("--open-table", "SEEDS",
                "play endless and counter-attack at upgrade levels 0, 3, 6, 9 for seeds 1..SEEDS at --strength; print a table",
                openSeeds, 1, 50)
        .custom("--pace", "SECONDS", "with --open-table: game time the player takes per shot (default 1.5)", realArg(pace, 0.1, 30, "the pace is 0.1 to 30 seconds a shot"))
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
    const int code = economy           ? economyRun(strength, seed, !noUpgrades, dataDir)
                     : openSeeds > 0   ? openModeTable(openSeeds, strength, pace, dataDir)
                     : tableSeeds > 0  ? outcomeTable(tableSeeds, dataDir)
                     : seedRangeArg    ? seedRange(start.level, *seedRangeArg, strength, dataDir)
                                       : play(start, seed, shots, strength, quiet);
    std::error_code ec;
    if (ownProfile) std::filesystem::remove_all(dataDir, ec);
    return code;
}
