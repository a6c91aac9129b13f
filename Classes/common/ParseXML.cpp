/*
 * Reads a board formation from CSV into two integer lists: the board cells and the bubbles to
 * serve. Both entry points fill an HCSVFile, from an asset or from memory, and pass it to
 * readFormation, where the number of rows decides the layout. Bad fields are logged and converted
 * anyway, so a faulty table still gives a board.
 */
#include "common/ParseXML.h"

#include <cctype>

#include "common/HCSVFile.h"
#include "engine/base/Log.h"

namespace {

// An empty field counts as blank, and so does a lone '\r' left at the end of a line.
bool isBlank(const std::string& field) {
    for (unsigned char c : field)
        if (!std::isspace(c)) return false;
    return true;
}

// Looks only as far as the first digit, in step with toInt: "12abc" passes and is read as 12.
bool isNumber(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
    return i < field.size() && std::isdigit(static_cast<unsigned char>(field[i]));
}

// Converts the fields of one row; keepBlank decides whether blank fields count as 0 cells.
std::vector<int> readRow(const HCSVFile& csv, int row, bool keepBlank, const std::string& name) {
    std::vector<int> out;
    int badFields = 0;
    for (int c = 0; c < csv.getColsByRows(row); ++c) {
        std::string field = csv.getData(row, c);
        if (isBlank(field)) {
            // Example: "1,,3" gives 1, 0, 3 with keepBlank and 1, 3 without it.
            if (keepBlank) out.push_back(0);
            continue;
        }
        if (!isNumber(field)) ++badFields;
        out.push_back(HCSVFile::toInt(field.c_str()));
    }
    if (badFields) eng::logWarn("formation %s: %d field(s) of row %d are not numbers; read as 0", name.c_str(), badFields, row);
    return out;
}

void readFormation(const HCSVFile& csv, const std::string& name, std::vector<int>& cells,
                   std::vector<int>& serveBalls) {
    cells.clear();
    serveBalls.clear();
    const int rows = csv.getRowNum();
    // Two rows mean serve list first, board second. Otherwise row 0 is the board and blanks stay
    // as 0 cells, which keeps later cells in position; a table without rows gives two empty lists.
    if (rows == 2) {
        serveBalls = readRow(csv, 0, false, name);
        int blanks = 0;
        for (int c = 0; c < csv.getColsByRows(1); ++c) blanks += isBlank(csv.getData(1, c)) ? 1 : 0;
        if (blanks) eng::logWarn("formation %s: %d empty board field(s) skipped; later cells shift", name.c_str(), blanks);
        cells = readRow(csv, 1, false, name);
    } else {
        if (rows >= 3) eng::logWarn("formation %s has %d rows; only the first is read", name.c_str(), rows);
        cells = readRow(csv, 0, true, name);
    }
    if (static_cast<int>(cells.size()) > ParseXML::kMaxCells) {
        eng::logWarn("formation %s has %zu cells; only the first %d rows are kept, so that a shot finds a free row",
                     name.c_str(), cells.size(), ParseXML::kMaxCells / 10);
        cells.resize(ParseXML::kMaxCells);
    }
}

}  // namespace

bool ParseXML::parseCSVFromBubbleData(const std::string& baseName, std::vector<int>& cells,
                                      std::vector<int>& serveBalls) const {
    HCSVFile csv(nullptr, ",");
    std::string file = baseName + ".csv";
    if (!csv.openFile(file.c_str())) {
        // Cleared on failure too, so the caller does not keep the previous formation.
        cells.clear();
        serveBalls.clear();
        eng::logError("formation %s is missing: the board stays empty", file.c_str());
        return false;
    }
    readFormation(csv, baseName, cells, serveBalls);
    return true;
}

void ParseXML::parseText(const std::string& text, const std::string& name, std::vector<int>& cells,
                         std::vector<int>& serveBalls) const {
    HCSVFile csv(nullptr, ",");
    // The result can be ignored: refused text leaves no rows, and readFormation then returns empty
    // lists.
    csv.parseText(text);
    readFormation(csv, name, cells, serveBalls);
}
