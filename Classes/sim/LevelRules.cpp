/*
 * Checks level data by collecting every Problem it can find instead of stopping at the first, so
 * an empty list means the data passed. The stored functions read the CSV files into a Formation
 * and a ModelRow, then hand these to checks that touch no files. storyLevelProblems joins the
 * formation's findings with the model row's, and the zombie schedule is checked on top only for
 * chase levels. The two text functions go the other way and turn the structs back into file lines.
 */
#include "sim/LevelRules.h"

#include <algorithm>

#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "engine/base/Log.h"

namespace levels {

namespace {

// An up neighbour on the hexagonal grid (odd rows shifted right) that is not weak.
bool heldFromAbove(const Formation& f, int r, int c) {
    // An odd row's cell touches columns c and c + 1 above, an even row's c - 1 and c. At the edges
    // one of them drops out: row 3 column 9 gives d = 10, so only column 9 can hold it. Row r - 1
    // is read unchecked, so r must be at least 1.
    const int d = (r % 2) ? c + 1 : c - 1;
    for (int x : {c, d})
        if (x >= 0 && x < kCols && !weakCode(f.at(r - 1, x))) return true;
    return false;
}

}  // namespace

bool knownCode(int code) { return (code >= 0 && code <= 7) || (code >= -19 && code <= -1); }

// Empty counts as weak too, so the hanging and stacking checks need only this one test.
bool weakCode(int code) { return code == 0 || code == kKeyCode || code == -6 || code == -13; }

std::vector<Problem> formationProblems(const Formation& f, bool stacked) {
    std::vector<Problem> out;
    auto add = [&](Rule rule, std::string text) { out.push_back({rule, std::move(text)}); };
    // Everything below relies on whole rows. With 25 cells rows() would give 2 and the last five
    // would escape the row checks; with none, the stacking check would read row -1.
    if (f.cells.empty() || f.cells.size() % kCols != 0) {
        add(Rule::Shape, eng::format("the board holds %zu cells, not whole rows of %d", f.cells.size(), kCols));
        return out;
    }
    if (f.rows() > kMaxRows) add(Rule::Shape, eng::format("%d rows leave no room to shoot (at most %d)", f.rows(), kMaxRows));
    if (std::all_of(f.cells.begin(), f.cells.end(), [](int c) { return c == 0; })) add(Rule::Shape, "the board is empty");
    for (size_t i = 0; i < f.cells.size(); ++i)
        if (!knownCode(f.cells[i]))
            add(Rule::Codes, eng::format("row %zu column %zu holds the unknown code %d", i / kCols, i % kCols, f.cells[i]));
    // Every bubble below the top row has a bubble above it, so whichever row is the ceiling,
    // everything from there down hangs from it.
    for (int r = 1; r < f.rows(); ++r)
        for (int c = 0; c < kCols; ++c)
            if (f.at(r, c) != 0 && !heldFromAbove(f, r, c))
                add(Rule::Hanging, eng::format("row %d column %d hangs from nothing above it", r, c));
    // Magnetic fields pull every shot: few, and not in the first rows the player sees.
    int fields = 0;
    // Row 0 is the top and the lowest rows are seen first: on 20 rows, fields in rows 14 to 19 are
    // reported. With six rows or fewer the bound is 0 or negative, so every field is reported; the
    // cast to int keeps that comparison signed.
    for (size_t i = 0; i < f.cells.size(); ++i)
        if (f.cells[i] == kFieldCode) {
            ++fields;
            if (static_cast<int>(i / kCols) >= f.rows() - 6)
                add(Rule::Fields, eng::format("a magnetic field in row %zu, among the first six rows seen", i / kCols));
        }
    if (fields > 2) add(Rule::Fields, eng::format("%d magnetic fields (at most 2)", fields));
    if (stacked) {
        // The formation below starts at row index rows(). After 7 rows its row 0 would sit on an
        // odd row and be shifted, so the neighbours checked for it alone would no longer be the
        // real ones.
        if (f.rows() % 2) add(Rule::Stacking, "an odd row count flips the offsets of the formation stacked below");
        // The hanging check starts at row 1, so a top row's support is never tested there. A last
        // row without weak cells guarantees it for whatever is stacked below.
        for (int c = 0; c < kCols; ++c)
            if (weakCode(f.at(f.rows() - 1, c)))
                add(Rule::Stacking, eng::format("the last row is open at column %d: the formation below would hang from nothing", c));
    }
    return out;
}

std::vector<Problem> levelProblems(int level, const Formation& f, const ModelRow& row) {
    std::vector<Problem> out;
    auto add = [&](Rule rule, std::string text) { out.push_back({rule, std::move(text)}); };
    if (row.model < 0 || row.model > 3) add(Rule::Model, eng::format("model %d (0 key, 1 steps, 2 time, 3 chase)", row.model));
    if (row.model != 0 && row.limit <= 0) add(Rule::Model, "a step, time or chase level needs a limit above 0");
    const float* t = row.factors;
    // Negating the whole chain, rather than testing for each bad order, also reports NaN, since
    // any comparison with it is false.
    if (!(t[0] > 0 && t[0] < t[1] && t[1] < t[2] && t[2] < t[3])) add(Rule::Model, "the four score factors must rise from above 0");
    bool targeted[7] = {};
    for (auto [kind, count] : row.targets) {
        if (kind < 1 || kind > 6 || count < 1) {
            add(Rule::Model, eng::format("colour target %d x %d: a colour 1 to 6 and a count from 1", kind, count));
            // Skipping here keeps a kind outside 1 to 6 from indexing targeted, whose seven slots
            // let the colour be the index. A target with a bad count is not marked either, so a
            // valid one of that colour after it is no duplicate.
            continue;
        }
        // The header shows one count per colour: a second target of the same colour has no label.
        if (targeted[kind]) add(Rule::Model, eng::format("colour %d is targeted twice: one target a colour", kind));
        targeted[kind] = true;
    }
    const int keys = static_cast<int>(std::count(f.cells.begin(), f.cells.end(), kKeyCode));
    if (row.model == 0 && keys != 1) add(Rule::Key, eng::format("a key level needs one key, this board has %d", keys));
    if (row.model != 0 && keys != 0) add(Rule::Key, eng::format("only key levels hold a key, this board has %d", keys));
    if (level <= kLessonLevels && row.model != 0) add(Rule::Model, "the lesson levels 1 to 3 are key levels");
    return out;
}

std::vector<Problem> storyLevelProblems(int level, const Formation& f, const ModelRow& row) {
    std::vector<Problem> out;
    // On the field lesson level the filter drops both Fields findings, the position and the count
    // above two; its other rules still apply.
    for (auto& p : formationProblems(f, level > kLessonLevels))
        if (!(level == kFieldLessonLevel && p.rule == Rule::Fields)) out.push_back(std::move(p));
    for (auto& p : levelProblems(level, f, row)) out.push_back(std::move(p));
    return out;
}

std::vector<Problem> chaseProblems(int level, const ModelRow& row, const HCSVFile& chaseTable) {
    std::vector<Problem> out;
    auto add = [&](std::string text) { out.push_back({Rule::Chase, std::move(text)}); };
    int found = -1;
    for (int r = 0; r < chaseTable.getRowNum() && found < 0; ++r)
        if (HCSVFile::toInt(chaseTable.getData(r, 0)) == level) found = r;
    if (found < 0) {
        add(eng::format("a chase level needs its zombie schedule: no row for level %d in zoomModelColor.csv", level));
        return out;
    }
    long road = 0;
    // Parts start at column 2. Lengths are cut to whole numbers before adding, and a malformed
    // part adds nothing, so it can also cause the coverage problem below. For a limit of 500 the
    // parts must reach 490; a longer schedule passes.
    for (int c = 2; c < chaseTable.getColsByRows(found); ++c) {
        float part[2];
        if (HCSVFile::toFloats(chaseTable.getData(found, c), part, 2) != 2 || part[0] < 1 || part[0] > 6 || part[1] < 0)
            add(eng::format("chase part \"%s\" is not \"colour length\" with a colour 1 to 6", chaseTable.getData(found, c)));
        else
            road += static_cast<long>(part[1]);
    }
    if (chaseTable.getColsByRows(found) <= 2) add("the zombie schedule has no parts");
    // Rounding the parts down may leave a few metres of road uncovered.
    else if (road < static_cast<long>(row.limit * 0.98))
        add(eng::format("the zombie schedule covers %ld of the road's %d", road, row.limit));
    return out;
}

bool findModelRow(const HCSVFile& table, int level, ModelRow& out) {
    for (int r = 0; r < table.getRowNum(); ++r) {
        if (HCSVFile::toInt(table.getData(r, 1)) != level) continue;
        // Clears targets left from an earlier call, as they are appended below. When no row
        // matches, out stays untouched.
        out = ModelRow();
        out.model = HCSVFile::toInt(table.getData(r, 0));
        out.limit = HCSVFile::toInt(table.getData(r, 2));
        // Starts from zeros because ModelRow's own defaults would pass the factor rule and hide a
        // cell that could not be read.
        float t[4] = {0, 0, 0, 0};
        HCSVFile::toFloats(table.getData(r, 3), t, 4);
        std::copy(t, t + 4, out.factors);
        for (int c = 4; c < table.getColsByRows(r); ++c) {
            const char* cell = table.getData(r, c);
            if (!*cell) continue;  // the battle skips empty target cells
            float kc[2];
            if (HCSVFile::toFloats(cell, kc, 2) == 2) out.targets.push_back({static_cast<int>(kc[0]), static_cast<int>(kc[1])});
            else out.targets.push_back({0, 0});
        }
        return true;
    }
    return false;
}

std::vector<Problem> storedFormationProblems(int formation) {
    Formation f;
    if (!ParseXML().parseCSVFromBubbleData(std::to_string(formation), f.cells, f.serve))
        return {{Rule::Files, eng::format("no formation file %d.csv", formation)}};
    return formationProblems(f, true);
}

// Each step needs the one before, so a failed read returns a single Files problem at once instead
// of checking half-filled data.
std::vector<Problem> storedLevelProblems(int level) {
    Formation f;
    if (!ParseXML().parseCSVFromBubbleData(std::to_string(level), f.cells, f.serve))
        return {{Rule::Files, eng::format("no formation file %d.csv", level)}};
    HCSVFile table(nullptr, ",");
    ModelRow row;
    if (table.openFile("zoomModel.csv") != 1) return {{Rule::Files, "zoomModel.csv cannot be read"}};
    if (!findModelRow(table, level, row)) return {{Rule::Files, eng::format("no row for level %d in zoomModel.csv", level)}};
    auto out = storyLevelProblems(level, f, row);
    if (row.model == kChaseModel) {
        HCSVFile chase(nullptr, ",");
        chase.openFile("zoomModelColor.csv");
        for (auto& p : chaseProblems(level, row, chase)) out.push_back(std::move(p));
    }
    return out;
}

// All cells go on one line with no row breaks; the reader has to split them by kCols. The serve
// line comes first, and only when there is one.
std::string formationText(const Formation& f) {
    std::string s;
    auto row = [&s](const std::vector<int>& values) {
        for (size_t i = 0; i < values.size(); ++i) s += (i ? "," : "") + std::to_string(values[i]);
        s += "\n";
    };
    if (!f.serve.empty()) row(f.serve);
    row(f.cells);
    return s;
}

// The columns are in the order findModelRow reads them. Level 12 with model 1, limit 30, default
// factors and target (4, 10) gives "1,12,30,0.4 0.6 1 1.2,4 10", without a line end.
std::string modelRowText(int level, const ModelRow& row) {
    std::string s = eng::format("%d,%d,%d,%g %g %g %g", row.model, level, row.limit, row.factors[0], row.factors[1],
                                row.factors[2], row.factors[3]);
    for (auto [kind, count] : row.targets) s += eng::format(",%d %d", kind, count);
    return s;
}

}  // namespace levels
