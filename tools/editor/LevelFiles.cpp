/*
 * Loads a story level from its formation file and its row in the shared model table, and writes
 * both back. Saving runs the level rules first and stops at the first list of complaints. Then it
 * takes the table text from the target directory or, failing that, from the assets, splices the
 * one row in memory, and hands the formation and the table to writeFileWhole in that order. The
 * other rows of the table keep their text and their order.
 */
#include "LevelFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so CRLF line ends survive to the caller. A file that
// cannot be opened reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The table in dir when there is one, else the assets' (empty when neither exists).
std::string tableText(const std::string& dir, const std::string& name) {
    // With an error code, a missing directory counts as "no file here" and falls through to the
    // assets instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(fs::path(dir) / name, ec)) return readText((fs::path(dir) / name).string());
    const std::string found = eng::FileUtils::getInstance()->fullPathForFilename(name);
    return found.empty() ? std::string() : readText(found);
}

// The table text with the level's row (column 1 == level) replaced, or added in level order.
std::string withRow(const std::string& table, int level, const std::string& row) {
    std::vector<std::string> lines;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty()) lines.push_back("model,level,limit,factors,target1,target2,target3");
    auto levelOf = [](const std::string& line) {
        HCSVFile csv(nullptr, ",");
        csv.parseText(line);
        // A line that parses to no row counts as level 0, which neither equals nor exceeds a level
        // numbered from 1, so it is passed over.
        return csv.getRowNum() ? HCSVFile::toInt(csv.getData(0, 1)) : 0;
    };
    size_t at = lines.size();
    bool replace = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int n = levelOf(lines[i]);
        if (n == level) {
            at = i, replace = true;
            break;
        }
        // Remembers just the first higher level, but the scan goes on, because in an unsorted
        // table the level's own row may still follow.
        if (n > level && at == lines.size()) at = i;
    }
    if (replace) lines[at] = row;
    else lines.insert(lines.begin() + static_cast<long>(at), row);
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

Level loadLevel(int number) {
    Level level;
    level.number = number;
    ParseXML().parseCSVFromBubbleData(std::to_string(number), level.formation.cells, level.formation.serve);
    HCSVFile table(nullptr, ",");
    // Without a table, level.row keeps its default values.
    if (table.openFile("zoomModel.csv") == 1) levels::findModelRow(table, number, level.row);
    return level;
}

bool writeFileWhole(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".saving";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        // write may accept fewer bytes than asked, so the loop carries on from what was done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on a file
    // with missing contents.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> whySaveRefused(const Level& level, const std::string& dir) {
    std::vector<std::string> refused;
    auto problems = levels::storyLevelProblems(level.number, level.formation, level.row);
    // Chase levels also depend on a second table, so their schedule is checked as well and the
    // complaints are joined into one list.
    if (level.row.model == levels::kChaseModel) {
        HCSVFile chase(nullptr, ",");
        chase.parseText(tableText(dir, "zoomModelColor.csv"));
        auto more = levels::chaseProblems(level.number, level.row, chase);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const auto& p : problems) refused.push_back(p.text);
    if (level.number < 1) refused.push_back("levels are numbered from 1");
    return refused;
}

std::vector<std::string> saveLevel(const Level& level, const std::string& dir) {
    if (auto refused = whySaveRefused(level, dir); !refused.empty()) return refused;

    const std::string table = withRow(tableText(dir, "zoomModel.csv"), level.number, levels::modelRowText(level.number, level.row));
    const std::string formation = (fs::path(dir) / (std::to_string(level.number) + ".csv")).string();
    // The formation first: a level whose table row is older than its board still plays.
    if (!writeFileWhole(formation, levels::formationText(level.formation)))
        return {"cannot write " + formation};
    if (!writeFileWhole((fs::path(dir) / "zoomModel.csv").string(), table)) return {"cannot write zoomModel.csv in " + dir};
    return {};
}

}  // namespace editor
