#pragma once
// Story levels on disk, as the game reads them: the formation "<n>.csv" and the level's row of
// "zoomModel.csv". The editor loads and saves through here; a save writes each file whole or not
// at all, and refuses a level that breaks the level rules.
#include <string>
#include <vector>

#include "EditorModel.h"

namespace editor {

// Level n as the assets hold it: an empty one-row board when it has no formation, the default row
// (a key level) when the model table has none.
Level loadLevel(int number);

// Why saveLevel would refuse the level (empty when it would not): the level rules, with the chase
// schedule of the table in dir (or the assets').
std::vector<std::string> whySaveRefused(const Level& level, const std::string& dir);

// Writes <dir>/<n>.csv and the level's row into <dir>/zoomModel.csv (starting from the table in dir,
// or from the assets' when dir has none). Returns why it refused; nothing is written then.
std::vector<std::string> saveLevel(const Level& level, const std::string& dir);

// Writes the whole text to path through a temporary file in the same directory (flushed to disk,
// then renamed over path). False, with path untouched, on any failure.
bool writeFileWhole(const std::string& path, const std::string& text);

}  // namespace editor
