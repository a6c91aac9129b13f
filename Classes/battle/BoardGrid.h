#pragma once
// Geometry of the battle board: a hexagonal grid of 100 rows by 10 columns, row 0 at the top,
// odd rows shifted half a bubble to the right. Positions are in board-node coordinates, where H is
// the content height of the board node.
#include <vector>

#include "engine/base/Geometry.h"

struct RowCol {
    int row = 0;
    int col = 0;
    constexpr bool operator==(const RowCol& o) const { return row == o.row && col == o.col; }
    constexpr bool operator!=(const RowCol& o) const { return !(*this == o); }
};

namespace grid {

constexpr int kRows = 100;
constexpr int kCols = 10;
constexpr double kRadius = 30;
constexpr double kDiameter = 60;
constexpr double kColPitch = 60;
constexpr double kLeftMargin = 38;  // 8 + radius
constexpr double kOddShift = 30;
constexpr double kTopMargin = 35;   // radius + 5
constexpr double ROW_HEIGHT = 51.94559036954066;  // 60 * 0.8657598394923444
constexpr float kRowHeightF = 51.945591f;         // whole-row moves of the board node

// Remainder with the sign of the row, as the placement rule uses it.
constexpr int rowShift(int row) { return row % 2; }

eng::Vec2 cellToPos(RowCol rc, double boardHeight);
RowCol posToCell(eng::Vec2 p, double boardHeight);
// 0 <= col <= 9 and linkRow <= row <= 99.
constexpr bool isValid(int row, int col, int linkRow) {
    return col >= 0 && col < kCols && row >= linkRow && row < kRows;
}
// Appends the valid neighbours of a valid cell in the fixed visiting order: left, right, up, down,
// then the diagonal up and down on the shifted side.
void appendNeighbours(int row, int col, int linkRow, std::vector<RowCol>& out);
// The same into a fixed buffer (the searches that recurse over the board); returns the count.
int neighbours(int row, int col, int linkRow, RowCol (&out)[6]);

}  // namespace grid
