#pragma once
// The level being edited: its formation and model row, with the edits a designer makes on the board
// (paint and erase cells, add or remove rows at the top, change the model fields) and their undo
// and redo. Knows nothing of the screen.
#include <string>
#include <string_view>
#include <vector>

#include "sim/LevelRules.h"

namespace editor {

// The side fields of the level's model row.
enum class Field { Model, Limit, Factors, Targets };

struct Level {
    int number = 1;
    levels::Formation formation;
    levels::ModelRow row;
    bool operator==(const Level& o) const;
};

class EditorModel {
public:
    explicit EditorModel(Level level);

    const Level& level() const { return level_; }
    int rows() const { return level_.formation.rows(); }
    int cellAt(int row, int col) const;

    // Each edit that changes something can be undone; one that changes nothing is not recorded.
    void paint(int row, int col, int code);
    void erase(int row, int col) { paint(row, col, 0); }
    // A row of empty cells above the top row (the board grows upwards), or the top row removed.
    void addRowAtTop();
    void removeRowAtTop();
    void setModel(int model);
    void setLimit(int limit);
    void setFactors(const float factors[4]);
    void setTargets(std::vector<std::pair<int, int>> targets);

    // A side field as the panel shows it and the designer types it: the model "1", the limit "30",
    // the score factors "0.4 0.6 1 1.2", the colour targets "3 12, 4 10" (colour and count, empty
    // for none).
    std::string fieldText(Field field) const;
    // Takes what was typed into a field as one edit. Returns why it was refused (nothing changes
    // then), empty when taken. Only the form is checked here; the level rules judge the values.
    std::string setField(Field field, std::string_view text);

    // The edits between the two (a stroke of the mouse across the board) undo as one.
    void beginStroke() { stroke_ = Stroke::Open; }
    void endStroke() { stroke_ = Stroke::None; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    // What keeps the level from being saved (empty when it may be).
    std::vector<levels::Problem> problems() const;
    // Edits since the level was loaded or last marked saved.
    bool modified() const { return !(level_ == saved_); }
    void markSaved() { saved_ = level_; }

    static constexpr int kMaxUndo = 500;

private:
    // Applies an edit to a copy; records the old state when the copy differs.
    template <class Edit>
    void edit(Edit&& change);

    Level level_, saved_;
    std::vector<Level> undo_, redo_;
    enum class Stroke { None, Open, Recorded } stroke_ = Stroke::None;
};

}  // namespace editor
