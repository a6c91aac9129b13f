/*
 * Converts between cells and board-node points, and lists the cells touching a cell, leaving out
 * those above linkRow or off the board.
 */
#include "battle/BoardGrid.h"

namespace grid {

eng::Vec2 cellToPos(RowCol rc, double boardHeight) {
    // Row 1, column 2 gives x = 120 + 38 + 30 = 188.
    double x = kColPitch * rc.col + kLeftMargin + kOddShift * rowShift(rc.row);
    double y = boardHeight - (ROW_HEIGHT * rc.row + kTopMargin);
    return {static_cast<float>(x), static_cast<float>(y)};
}

RowCol posToCell(eng::Vec2 p, double boardHeight) {
    // Truncation toward zero is the rule: up to one and a half rows above row 0 still map to row 0.
    int row = static_cast<int>((boardHeight - p.y - kTopMargin) / ROW_HEIGHT + 0.5);
    // The row must be known first, since it decides the shift to take off.
    int col = static_cast<int>((p.x - kOddShift * rowShift(row) - kLeftMargin) / kColPitch + 0.5);
    return {row, col};
}

int neighbours(int row, int col, int linkRow, RowCol (&out)[6]) {
    if (!isValid(row, col, linkRow)) return 0;
    // Cell (3,4) touches column 5 in rows 2 and 4; cell (2,4) touches column 3.
    const int diag = (row % 2 != 0) ? col + 1 : col - 1;
    const RowCol candidates[6] = {{row, col - 1}, {row, col + 1}, {row - 1, col},
                                  {row + 1, col}, {row - 1, diag}, {row + 1, diag}};
    int n = 0;
    for (const RowCol& rc : candidates)
        if (isValid(rc.row, rc.col, linkRow)) out[n++] = rc;
    return n;
}

void appendNeighbours(int row, int col, int linkRow, std::vector<RowCol>& out) {
    RowCol buf[6];
    const int n = neighbours(row, col, linkRow, buf);
    out.insert(out.end(), buf, buf + n);
}

}  // namespace grid
