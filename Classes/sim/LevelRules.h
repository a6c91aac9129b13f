#pragma once
// The rules a story level's data must keep for the battle to play it: the formation's cell codes and
// shape (every bubble hangs from the ceiling whichever row the ceiling is, room left to shoot, rows
// that stack), and its row of the model table (model, limit, score factors, colour targets, one key
// on key levels), and a chase level's zombie schedule. The data test, the level editor and the
// level_check tool (which the level generator runs on what it writes) all check levels with these.
#include <string>
#include <utility>
#include <vector>

class HCSVFile;

namespace levels {

constexpr int kCols = 10;
constexpr int kMaxRows = 98;  // a shot always finds a free row below a formation
constexpr int kLessonLevels = 3;  // tutorial boards, shown whole and never stacked
constexpr int kFieldLessonLevel = 13;  // teaches magnetic fields: they may be seen from the first shot

struct Formation {
    std::vector<int> cells;  // row-major, kCols a row, the top row first
    std::vector<int> serve;  // the scripted launcher list of a tutorial level (usually empty)
    int rows() const { return static_cast<int>(cells.size()) / kCols; }
    int at(int r, int c) const { return cells[static_cast<std::size_t>(r * kCols + c)]; }
};

// One row of the model table: model 0 key, 1 steps, 2 time, 3 chase.
constexpr int kChaseModel = 3;
struct ModelRow {
    int model = 0;
    int limit = 0;
    float factors[4] = {0.4f, 0.6f, 1.0f, 1.2f};
    std::vector<std::pair<int, int>> targets;  // (colour 1..6, count)
};

enum class Rule { Shape, Codes, Hanging, Fields, Stacking, Key, Model, Chase, Files };

struct Problem {
    Rule rule;
    std::string text;
};

bool knownCode(int code);
// Cells that read as empty in some mode (the key outside key levels, fuel outside counter-attack):
// they must never be what holds another bubble up.
bool weakCode(int code);
constexpr int kKeyCode = 7;
constexpr int kFieldCode = -7;

// stacked: the formation is stacked on others (open modes and refills: every level past the lessons).
std::vector<Problem> formationProblems(const Formation& f, bool stacked);
// The model row's own rules and those between it and the formation (the key).
std::vector<Problem> levelProblems(int level, const Formation& f, const ModelRow& row);

// Every rule of story level `level`: its formation's (stacked past the lessons) and its model row's.
std::vector<Problem> storyLevelProblems(int level, const Formation& f, const ModelRow& row);
// A chase level's zombie schedule in the chase table (first row whose column 0 is the level): parts
// "kind length" of the colours 1..6 that together cover the road.
std::vector<Problem> chaseProblems(int level, const ModelRow& row, const HCSVFile& chaseTable);

// The model table's row of the level (the first whose column 1 is the level); false when none.
// Malformed factors read as zeros and a malformed target as colour 0, so that the rules report them
// (the battle would fall back to defaults or skip them).
bool findModelRow(const HCSVFile& table, int level, ModelRow& out);

// Story levels and bare formations (the replay ones) as stored where the file search finds them,
// read as the battle reads them, checked against every rule that applies.
std::vector<Problem> storedLevelProblems(int level);
std::vector<Problem> storedFormationProblems(int formation);

// Files as the game reads them.
std::string formationText(const Formation& f);
std::string modelRowText(int level, const ModelRow& row);

}  // namespace levels
