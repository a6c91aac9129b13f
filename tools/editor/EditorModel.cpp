/*
 * Keeps one level in memory and turns every change into a whole-level snapshot that can be taken
 * back. The public setters, and typed text once setField has parsed it, go through edit, which
 * changes a copy, compares it with the present level and moves the old one onto the undo stack
 * only when they differ. Undo and redo pass whole levels between the two stacks and the present
 * one, while the saved copy stays apart, so undoing back to the saved state counts as unmodified
 * again.
 */
#include "EditorModel.h"

#include <algorithm>
#include <optional>

#include "engine/base/CommandLine.h"
#include "engine/base/Log.h"

namespace editor {

namespace {

// The pieces of text between any of the separators, empty pieces dropped.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators) {
    // The views point into the caller's text, which must outlive them. With no separator left, end
    // becomes text.size(), so the last piece is taken and start moves past the size, ending the
    // loop.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::optional<int> wholeNumber(std::string_view text, int lo, int hi) {
    const auto n = eng::CommandLine::toInteger(text);
    // The range is checked before the cast, so narrowing to int cannot change the value.
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace

// Edits are recorded and the level counts as modified by this comparison, so a field left out here
// could change without undo or save noticing.
bool Level::operator==(const Level& o) const {
    return number == o.number && formation.cells == o.formation.cells && formation.serve == o.formation.serve &&
           row.model == o.row.model && row.limit == o.row.limit && std::equal(row.factors, row.factors + 4, o.row.factors) &&
           row.targets == o.row.targets;
}

EditorModel::EditorModel(Level level) : level_(std::move(level)), saved_(level_) {
    // A board is whole rows; a new level starts with one empty row to paint on.
    auto& cells = level_.formation.cells;
    // Rounds up to whole rows: with 11 columns, 25 cells would become 33, the added ones empty at
    // the end of the bottom row.
    cells.resize((cells.size() + levels::kCols - 1) / levels::kCols * levels::kCols, 0);
    if (cells.empty()) cells.assign(levels::kCols, 0);
    // Taken again after the padding, so that filling up a short row does not show as an unsaved
    // change.
    saved_ = level_;
}

// Positions off the board read as empty, so callers may ask without checking first.
int EditorModel::cellAt(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= levels::kCols) return 0;
    return level_.formation.at(row, col);
}

template <class Edit>
void EditorModel::edit(Edit&& change) {
    Level next = level_;
    change(next);
    // Returning here also leaves the redo stack alone: painting a cell with the code it already
    // has costs no redo.
    if (next == level_) return;
    // Within a stroke only the state before its first change is kept.
    if (stroke_ != Stroke::Recorded) {
        // From here until the last line level_ is moved from; next was copied before, so nothing
        // reads it in between.
        undo_.push_back(std::move(level_));
        // The oldest state goes first, so after 501 recorded edits the first one can no longer be
        // undone.
        if (static_cast<int>(undo_.size()) > kMaxUndo) undo_.erase(undo_.begin());
        if (stroke_ == Stroke::Open) stroke_ = Stroke::Recorded;
    }
    // The undone states no longer follow from the level as it now is.
    redo_.clear();
    level_ = std::move(next);
}

void EditorModel::paint(int row, int col, int code) {
    if (row < 0 || row >= rows() || col < 0 || col >= levels::kCols || !levels::knownCode(code)) return;
    edit([&](Level& l) { l.formation.cells[static_cast<size_t>(row * levels::kCols + col)] = code; });
}

void EditorModel::addRowAtTop() {
    if (rows() >= levels::kMaxRows) return;
    // Row 0 is the top, so the index of every existing row grows by one.
    edit([](Level& l) { l.formation.cells.insert(l.formation.cells.begin(), levels::kCols, 0); });
}

void EditorModel::removeRowAtTop() {
    // The last row stays, so the board is never without cells to paint on.
    if (rows() <= 1) return;
    edit([](Level& l) { l.formation.cells.erase(l.formation.cells.begin(), l.formation.cells.begin() + levels::kCols); });
}

void EditorModel::setModel(int model) {
    edit([&](Level& l) { l.row.model = std::clamp(model, 0, 3); });
}

void EditorModel::setLimit(int limit) {
    edit([&](Level& l) { l.row.limit = std::clamp(limit, 0, 9999); });
}

void EditorModel::setFactors(const float factors[4]) {
    edit([&](Level& l) { std::copy(factors, factors + 4, l.row.factors); });
}

void EditorModel::setTargets(std::vector<std::pair<int, int>> targets) {
    // Moving out of the parameter works because edit calls the change exactly once.
    edit([&](Level& l) { l.row.targets = std::move(targets); });
}

std::string EditorModel::fieldText(Field field) const {
    const levels::ModelRow& row = level_.row;
    switch (field) {
        case Field::Model: return std::to_string(row.model);
        case Field::Limit: return std::to_string(row.limit);
        case Field::Factors: return eng::format("%g %g %g %g", row.factors[0], row.factors[1], row.factors[2], row.factors[3]);
        case Field::Targets: {
            std::string s;
            // The comma goes before every target but the first: {3, 12} and {4, 10} give "3 12, 4
            // 10", which setField reads back.
            for (auto [kind, count] : row.targets) s += (s.empty() ? "" : ", ") + eng::format("%d %d", kind, count);
            return s;
        }
    }
    return {};
}

std::string EditorModel::setField(Field field, std::string_view text) {
    switch (field) {
        case Field::Model: {
            const auto model = wholeNumber(text, 0, 3);
            if (!model) return "the model is 0 key, 1 steps, 2 time or 3 chase";
            setModel(*model);
            return {};
        }
        case Field::Limit: {
            const auto limit = wholeNumber(text, 0, 9999);
            if (!limit) return "the limit is a whole number from 0 to 9999";
            setLimit(*limit);
            return {};
        }
        case Field::Factors: {
            const auto parts = pieces(text, " ,\t");
            float factors[4];
            // Stops at four so that extra numbers cannot run past the array; the count is checked
            // after the loop, before factors is read.
            for (size_t i = 0; i < parts.size() && i < 4; ++i) {
                const auto f = eng::CommandLine::toReal(parts[i]);
                if (!f) return "the score factors are four numbers";
                factors[i] = static_cast<float>(*f);
            }
            if (parts.size() != 4) return "the score factors are four numbers";
            setFactors(factors);
            return {};
        }
        case Field::Targets: {
            // Targets gather here first, so one bad entry refuses the whole text and leaves the
            // level as it was. Empty text gives an empty list, which clears the targets.
            std::vector<std::pair<int, int>> targets;
            for (std::string_view target : pieces(text, ",;")) {
                const auto parts = pieces(target, " \t");
                // A piece of blanks only, as after the comma in "3 12, ", is passed over.
                if (parts.empty()) continue;
                const auto kind = parts.size() == 2 ? wholeNumber(parts[0], -99, 99) : std::nullopt;
                const auto count = parts.size() == 2 ? wholeNumber(parts[1], -9999, 9999) : std::nullopt;
                if (!kind || !count) return "a colour target is a colour and a count, as in \"3 12, 4 10\"";
                targets.push_back({*kind, *count});
            }
            setTargets(std::move(targets));
            return {};
        }
    }
    return {};
}

void EditorModel::undo() {
    if (undo_.empty()) return;
    // Undo only moves states across, so both stacks together never hold more than kMaxUndo and
    // redo needs no trimming.
    redo_.push_back(std::move(level_));
    level_ = std::move(undo_.back());
    undo_.pop_back();
}

void EditorModel::redo() {
    if (redo_.empty()) return;
    undo_.push_back(std::move(level_));
    level_ = std::move(redo_.back());
    redo_.pop_back();
}

std::vector<levels::Problem> EditorModel::problems() const {
    return levels::storyLevelProblems(level_.number, level_.formation, level_.row);
}

}  // namespace editor
