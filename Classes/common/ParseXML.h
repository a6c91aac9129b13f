#pragma once
// Reads a bubble formation file: "<n>.csv" holding the board cells (row-major, ten per board row)
// and, on tutorial levels, the scripted launcher list.
//
// One row in the file: the board, every field (empty fields are empty cells, 0).
// Two rows: the scripted launcher list first, the board second; empty fields are skipped in both.
// No row, or three and more: the board from the first row only.
#include <string>
#include <vector>

class ParseXML {
public:
    // A formation fills at most 98 of the board's 100 rows of 10: a shot always finds a free row, and
    // the count stays even, as stacking formations needs. Later cells are dropped.
    static constexpr int kMaxCells = 980;

    // baseName without ".csv" (e.g. "12"). Fills cells (the board) and serveBalls (the launcher
    // list, empty unless the file has two rows). Returns false when the file is missing or
    // unreadable; both vectors are then empty.
    bool parseCSVFromBubbleData(const std::string& baseName, std::vector<int>& cells,
                                std::vector<int>& serveBalls) const;
    // The same on file text already in memory; name is only used in log lines.
    void parseText(const std::string& text, const std::string& name, std::vector<int>& cells,
                   std::vector<int>& serveBalls) const;
};
