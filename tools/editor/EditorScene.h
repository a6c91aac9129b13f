#pragma once
// The level editor screen of the desktop program: the board as the battle draws it, a palette of
// every cell code, paint and erase with the mouse, rows added or removed at the top, side fields for
// the level's model, limit, score factors and colour targets, undo and redo; "Play" runs the battle
// on the draft in the same window and comes back, "Prove" lets the bots play it over many seeds,
// "Save" writes it into the assets.
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Scene;
}

namespace editor {

struct EditorPaths {
    std::string assetsDir;   // where Save writes (the committed assets)
    std::string simProgram;  // the simulation program Prove runs
};

// The editor on story level n (a new, empty level when it has none). The edits live for the whole
// program, across the battles that Play runs.
eng::Scene* createEditorScene(int level, const EditorPaths& paths);

// Where the editor shows a board cell (row counted from the top row shown) in a window of the given
// height: for scripted drawing.
eng::Vec2 editorCellOnScreen(int shownRow, int col, float windowHeight);
// True while "Prove" is playing the level.
bool editorProving();

}  // namespace editor
