#include "EditorModel.h"

#include <algorithm>

namespace editor {

bool Level::operator==(const Level& o) const {
    return number == o.number && formation.cells == o.formation.cells && formation.serve == o.formation.serve &&
           row.model == o.row.model && row.limit == o.row.limit && std::equal(row.factors, row.factors + 4, o.row.factors) &&
           row.targets == o.row.targets;
}

EditorModel::EditorModel(Level level) : level_(std::move(level)), saved_(level_) {
    // A board is whole rows; a new level starts with one empty row to paint on.
    auto& cells = level_.formation.cells;
    cells.resize((cells.size() + levels::kCols - 1) / levels::kCols * levels::kCols, 0);
    if (cells.empty()) cells.assign(levels::kCols, 0);
    saved_ = level_;
}

int EditorModel::cellAt(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= levels::kCols) return 0;
    return level_.formation.at(row, col);
}

template <class Edit>
void EditorModel::edit(Edit&& change) {
    Level next = level_;
    change(next);
    if (next == level_) return;
    undo_.push_back(std::move(level_));
    if (static_cast<int>(undo_.size()) > kMaxUndo) undo_.erase(undo_.begin());
    redo_.clear();
    level_ = std::move(next);
}

void EditorModel::paint(int row, int col, int code) {
    if (row < 0 || row >= rows() || col < 0 || col >= levels::kCols || !levels::knownCode(code)) return;
    edit([&](Level& l) { l.formation.cells[static_cast<size_t>(row * levels::kCols + col)] = code; });
}

void EditorModel::addRowAtTop() {
    if (rows() >= levels::kMaxRows) return;
    edit([](Level& l) { l.formation.cells.insert(l.formation.cells.begin(), levels::kCols, 0); });
}

void EditorModel::removeRowAtTop() {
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
    edit([&](Level& l) { l.row.targets = std::move(targets); });
}

void EditorModel::undo() {
    if (undo_.empty()) return;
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
    auto out = levels::formationProblems(level_.formation, level_.number > 3);
    auto more = levels::levelProblems(level_.number, level_.formation, level_.row);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

}  // namespace editor
