// The committed level data: every level and formation keeps the level rules (formations that hang
// from the ceiling as they scroll in, known cell codes, the model rows and chase schedules the battle
// reads); the lessons fit, the levels grow harder, and the odds tables are whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "sim/LevelRules.h"
#include "support/EngineTest.h"

namespace {

using levels::Formation;
using levels::kCols;
constexpr int kLastStoryLevel = 100;

Formation load(int n) {
    Formation f;
    EXPECT_TRUE(ParseXML().parseCSVFromBubbleData(std::to_string(n), f.cells, f.serve)) << n;
    return f;
}

class LevelDataTest : public testing_support::EngineTest {};

TEST_F(LevelDataTest, EveryLevelAndFormationKeepsTheLevelRules) {
    for (int n = 1; n <= kLastStoryLevel; ++n)
        for (const auto& p : levels::storedLevelProblems(n)) ADD_FAILURE() << "level " << n << ": " << p.text;
    for (int n = 1000; n <= 1009; ++n)
        for (const auto& p : levels::storedFormationProblems(n)) ADD_FAILURE() << "formation " << n << ": " << p.text;
}

TEST_F(LevelDataTest, TheTutorialFits) {
    // Level 1 shows the key at column 4 of the top row once the rows under it are gone.
    Formation one = load(1);
    EXPECT_EQ(one.at(0, 4), 7);
    for (int n : {1, 2, 3}) {
        Formation f = load(n);
        EXPECT_LE(f.rows(), 6) << "tutorial boards are shown whole";
        ASSERT_FALSE(f.serve.empty()) << n;
        for (int code : f.serve) EXPECT_TRUE(code >= 1 && code <= 6) << n;
    }
    // Level 3: once the two-row tongue under column 4 is bombed away the lowest row is 3.
    Formation three = load(3);
    for (int c = 0; c < kCols; ++c) EXPECT_NE(three.at(3, c), 0);
}

TEST_F(LevelDataTest, LevelsGrowHarder) {
    int lastColours = 0;
    for (int n = 4; n <= kLastStoryLevel; ++n) {
        Formation f = load(n);
        std::set<int> colours;
        for (int code : f.cells)
            if (code >= 1 && code <= 6) colours.insert(code);
        EXPECT_GE(static_cast<int>(colours.size()), lastColours) << n;
        lastColours = static_cast<int>(colours.size());
    }
    EXPECT_EQ(lastColours, 6);
    // The levels that explain a new obstacle at first sight have it on the board.
    const std::pair<int, int> firstSight[] = {{6, -8},   {7, -9},   {9, -10},  {11, -2},  {13, -7},  {19, -11},
                                              {22, -3},  {24, -18}, {39, -15}, {45, -12}, {48, -19}, {56, -16}};
    for (auto [level, code] : firstSight) {
        Formation f = load(level);
        EXPECT_NE(std::find(f.cells.begin(), f.cells.end(), code), f.cells.end()) << level;
    }
}

TEST_F(LevelDataTest, OddsTablesHaveEveryLevelOfEverySkill) {
    struct Table {
        const char* file;
        int firstRow, lastRow, numbers;
    } tables[] = {{"paoBubbleLV.csv", 1, 11, 2}, {"maoBubbleLV.csv", 1, 8, 1}, {"carBubbleLV.csv", 1, 3, 2},
                  {"carBubbleLV.csv", 4, 12, 1}};
    for (const auto& t : tables) {
        HCSVFile csv(nullptr, ",");
        ASSERT_EQ(csv.openFile(t.file), 1) << t.file;
        for (int r = t.firstRow; r <= t.lastRow; ++r)
            for (int level = 0; level <= 9; ++level) {
                float a = -1, b = -1;
                int got = std::sscanf(csv.getData(r, level + 1), "%f %f", &a, &b);
                EXPECT_EQ(got, t.numbers) << t.file << " row " << r << " level " << level;
                EXPECT_GE(a, 0.f);
            }
    }
}

}  // namespace
