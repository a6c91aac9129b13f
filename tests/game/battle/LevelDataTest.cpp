// The committed level data: every formation hangs from the ceiling as it scrolls in and uses only
// known cell codes; every table has the rows and cells the battle reads.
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

std::vector<int> formationNumbers() {
    std::vector<int> all;
    for (int n = 1; n <= kLastStoryLevel; ++n) all.push_back(n);
    for (int n = 1000; n <= 1009; ++n) all.push_back(n);
    return all;
}

class LevelDataTest : public testing_support::EngineTest {};

TEST_F(LevelDataTest, FormationsHangFromEveryCeilingRowAndUseKnownCodes) {
    for (int n : formationNumbers()) {
        SCOPED_TRACE("formation " + std::to_string(n));
        Formation f = load(n);
        for (const auto& p : levels::formationProblems(f, n > 3)) {
            if (n == 13 && p.rule == levels::Rule::Fields) continue;  // the magnetic-field lesson: fields everywhere
            ADD_FAILURE() << p.text;
        }
    }
}

TEST_F(LevelDataTest, KeyLevelsHaveOneReachableKeyAndTheTutorialFits) {
    HCSVFile model(nullptr, ",");
    ASSERT_EQ(model.openFile("zoomModel.csv"), 1);
    for (int n = 1; n <= kLastStoryLevel; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        levels::ModelRow row;
        ASSERT_TRUE(levels::findModelRow(model, n, row));
        for (const auto& p : levels::levelProblems(n, load(n), row)) ADD_FAILURE() << p.text;
    }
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

TEST_F(LevelDataTest, ModelTableCoversEveryStoryLevel) {
    HCSVFile model(nullptr, ","), chase(nullptr, ",");
    ASSERT_EQ(model.openFile("zoomModel.csv"), 1);
    ASSERT_EQ(chase.openFile("zoomModelColor.csv"), 1);
    for (int n = 1; n <= kLastStoryLevel; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        int row = -1;
        for (int r = 0; r < model.getRowNum() && row < 0; ++r)
            if (HCSVFile::toInt(model.getData(r, 1)) == n) row = r;
        ASSERT_GE(row, 1);
        int m = HCSVFile::toInt(model.getData(row, 0));
        ASSERT_TRUE(m >= 0 && m <= 3);
        if (n <= 3) {
            EXPECT_EQ(m, 0);
        }
        if (m != 0) {
            EXPECT_GT(HCSVFile::toInt(model.getData(row, 2)), 0);
        }
        float t[4] = {};
        ASSERT_EQ(std::sscanf(model.getData(row, 3), "%f %f %f %f", &t[0], &t[1], &t[2], &t[3]), 4);
        EXPECT_GT(t[0], 0.f);
        EXPECT_TRUE(t[0] < t[1] && t[1] < t[2] && t[2] < t[3]);
        for (int c = 4; c < model.getColsByRows(row); ++c) {
            int kind = 0, count = 0;
            ASSERT_EQ(std::sscanf(model.getData(row, c), "%d %d", &kind, &count), 2);
            EXPECT_TRUE(kind >= 1 && kind <= 6);
            EXPECT_GE(count, 1);
        }
        if (m == 3) {
            int crow = -1;
            for (int r = 0; r < chase.getRowNum() && crow < 0; ++r)
                if (HCSVFile::toInt(chase.getData(r, 0)) == n) crow = r;
            ASSERT_GE(crow, 1);
            ASSERT_GT(chase.getColsByRows(crow), 2);
            long total = 0;
            for (int c = 2; c < chase.getColsByRows(crow); ++c) {
                int kind = 0, length = 0;
                ASSERT_EQ(std::sscanf(chase.getData(crow, c), "%d %d", &kind, &length), 2);
                EXPECT_TRUE(kind >= 1 && kind <= 6);
                total += length;
            }
            EXPECT_GE(total, static_cast<long>(HCSVFile::toInt(model.getData(row, 2)) * 0.98));
        }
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
