// Cell addresses, positions and neighbourhoods of the hexagonal board.
#include <gtest/gtest.h>

#include "battle/BoardGrid.h"

namespace {

constexpr double H = 760;

TEST(BoardGrid, CellCentresAndBack) {
    struct Case {
        RowCol rc;
        float x, y;
    } cases[] = {
        {{0, 0}, 38, 760 - 35},
        {{1, 0}, 68, static_cast<float>(760 - 86.94559036954066)},
        {{1, 9}, 608, static_cast<float>(760 - 86.94559036954066)},  // right edge 638 stays inside 640
        {{2, 4}, 278, static_cast<float>(760 - (2 * grid::ROW_HEIGHT + 35))},
        {{99, 9}, 608, static_cast<float>(760 - (99 * grid::ROW_HEIGHT + 35))},
    };
    for (const Case& c : cases) {
        eng::Vec2 p = grid::cellToPos(c.rc, H);
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.rc.row << "," << c.rc.col;
        EXPECT_NEAR(p.y, c.y, 1e-3) << c.rc.row << "," << c.rc.col;
        EXPECT_EQ(grid::posToCell(p, H), c.rc);
        // Anywhere within a few pixels of the centre maps back to the same cell.
        EXPECT_EQ(grid::posToCell(p + eng::Vec2{20, 20}, H), c.rc);
        EXPECT_EQ(grid::posToCell(p + eng::Vec2{-20, -20}, H), c.rc);
    }
}

TEST(BoardGrid, PointsAboveRowZero) {
    const float top = static_cast<float>(H - 35);  // centre of row 0
    struct Case {
        float above;
        int row;
    } cases[] = {
        {20, 0},    // half a row up
        {70, 0},    // truncation toward zero keeps up to one and a half rows at row 0
        {80, -1},   // further up: a negative, invalid row
    };
    for (const Case& c : cases) {
        RowCol rc = grid::posToCell({38, top + c.above}, H);
        EXPECT_EQ(rc.row, c.row) << c.above;
    }
    EXPECT_FALSE(grid::isValid(-1, 0, 0));
}

TEST(BoardGrid, ValidityFollowsTheCeilingRow) {
    EXPECT_TRUE(grid::isValid(5, 0, 5));
    EXPECT_TRUE(grid::isValid(99, 9, 5));
    EXPECT_FALSE(grid::isValid(4, 0, 5));
    EXPECT_FALSE(grid::isValid(100, 0, 0));
    EXPECT_FALSE(grid::isValid(5, 10, 0));
    EXPECT_FALSE(grid::isValid(5, -1, 0));
}

TEST(BoardGrid, NeighbourOrder) {
    struct Case {
        RowCol cell;
        int linkRow;
        std::vector<RowCol> expected;
    } cases[] = {
        // even row: the diagonals are on the left (col - 1)
        {{4, 4}, 0, {{4, 3}, {4, 5}, {3, 4}, {5, 4}, {3, 3}, {5, 3}}},
        // odd row: the diagonals are on the right (col + 1)
        {{5, 4}, 0, {{5, 3}, {5, 5}, {4, 4}, {6, 4}, {4, 5}, {6, 5}}},
        // left edge of an even row: no column -1
        {{2, 0}, 0, {{2, 1}, {1, 0}, {3, 0}}},
        // right edge of an odd row
        {{3, 9}, 0, {{3, 8}, {2, 9}, {4, 9}}},
        // at the ceiling row nothing above is returned
        {{6, 5}, 6, {{6, 4}, {6, 6}, {7, 5}, {7, 4}}},
        // a cell above the ceiling has no neighbours at all
        {{5, 5}, 6, {}},
    };
    for (const Case& c : cases) {
        std::vector<RowCol> out;
        grid::appendNeighbours(c.cell.row, c.cell.col, c.linkRow, out);
        ASSERT_EQ(out.size(), c.expected.size()) << c.cell.row << "," << c.cell.col;
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
    }
}

}  // namespace
