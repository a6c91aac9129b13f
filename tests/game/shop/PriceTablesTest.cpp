// The shipped upgrade price tables: every coin step of every track is a positive whole number of
// coins and no step is cheaper than the one before it; every full upgrade is a positive whole number
// of diamonds. A retune that leaves a cell empty (refused in the game) or a step that falls shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/HCSVFile.h"
#include "support/EngineTest.h"

namespace {

class PriceTablesTest : public testing_support::EngineTest {};

bool wholePositive(const char* cell, double& v) {
    char* end = nullptr;
    v = std::strtod(cell, &end);
    return *cell && !*end && std::isfinite(v) && v > 0 && v == std::floor(v);
}

TEST_F(PriceTablesTest, EveryTrackRisesInWholeCoinsAndEndsInAFullUpgrade) {
    struct Table {
        const char* file;
        int tracks;
    };
    for (const Table& t : {Table{"updateCost.csv", 8}, Table{"updateCost_pao.csv", 11}, Table{"updateCost_car.csv", 12}}) {
        SCOPED_TRACE(t.file);
        HCSVFile table;
        ASSERT_EQ(table.openFile(t.file), 1);
        for (int track = 0; track < t.tracks; ++track) {
            double previous = 0, price = 0;
            for (int level = 0; level < 9; ++level) {
                ASSERT_TRUE(wholePositive(table.getData(level + 1, track + 1), price))
                    << "track " << track << ", step " << level << ": \"" << table.getData(level + 1, track + 1) << "\"";
                EXPECT_GE(price, previous) << "track " << track << ", step " << level;
                previous = price;
            }
            EXPECT_TRUE(wholePositive(table.getData(11, track + 1), price)) << "full upgrade of track " << track;
        }
    }
}

}  // namespace
