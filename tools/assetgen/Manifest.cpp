/*
 * Turns manifest text into checked picture entries. manifestFiles picks the files and readManifest
 * joins their lines, which readLines loads and tokenise splits into words and key=value pairs.
 * parsePictures then walks the lines in order, keeping the current section and its defaults as
 * state, and hands entry lines to makeEntry, which merges the defaults and checks the size. Bad
 * input ends the run of these steps with a ManifestError.
 */
#include "Manifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gen {

std::string Line::get(const std::string& key, const std::string& def) const {
    auto it = params.find(key);
    return it == params.end() ? def : it->second;
}

float Line::getFloat(const std::string& key, float def) const {
    auto it = params.find(key);
    if (it == params.end()) return def;
    try {
        return std::stof(it->second);
    } catch (...) {
        throw ManifestError(where() + ": '" + key + "' is not a number");
    }
}

// Goes through float, so a fraction is cut toward zero (2.9 gives 2) and whole numbers are exact
// up to 16777216.
int Line::getInt(const std::string& key, int def) const { return static_cast<int>(getFloat(key, static_cast<float>(def))); }

std::vector<Line> tokenise(const std::string& text, const std::string& fileName) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // The file is read in binary mode, so a CRLF ending leaves its '\r' here; left in place it
        // would become part of the last token.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line;
        line.file = fileName;
        line.number = number;
        // Taken before the spaces are skipped, because parsePictures accepts a section keyword
        // only at the left margin.
        line.indented = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t');
        size_t i = 0;
        while (i < raw.size()) {
            while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            // The '#' is tested only where a token starts, so key=C# keeps its sharp.
            if (i >= raw.size() || raw[i] == '#') break;
            std::string token, key;
            bool quoted = false;
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') {
                // The first unquoted '=' splits the token and later ones stay in the value: a=b=c
                // gives key a and value b=c.
                if (raw[i] == '=' && key.empty() && !quoted) {
                    key = token.empty() ? "=" : token;
                    token.clear();
                    ++i;
                    continue;
                }
                if (raw[i] == '"') {
                    // Quotes may open in mid-token and are dropped: form="A B" becomes key form
                    // with value A B, and a '#' inside them is ordinary text.
                    quoted = true;
                    ++i;
                    while (i < raw.size() && raw[i] != '"') token += raw[i++];
                    if (i >= raw.size()) throw ManifestError(fileName + ":" + std::to_string(number) + ": unclosed quote");
                    ++i;
                    continue;
                }
                token += raw[i++];
            }
            if (!key.empty())
                line.params[key] = token;
            else
                line.words.push_back(token);
        }
        if (!line.words.empty() || !line.params.empty()) out.push_back(std::move(line));
    }
    return out;
}

std::vector<Line> readLines(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw ManifestError("cannot read " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    // Error messages show the bare file name, without its directory.
    auto slash = path.find_last_of('/');
    return tokenise(ss.str(), slash == std::string::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> manifestFiles(const std::string& dir, const std::string& kind) {
    std::vector<std::string> extra;
    std::error_code ec;
    // A directory that can't be opened yields no extras through ec; readLines then reports the
    // base file it can't read.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind(kind + "-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
            extra.push_back(e.path().string());
    }
    // Directory order is unspecified, hence the sort. The base file goes in front afterwards,
    // since '-' sorts before '.' and would put the extras first.
    std::sort(extra.begin(), extra.end());
    extra.insert(extra.begin(), dir + "/" + kind + ".txt");
    return extra;
}

std::vector<Line> readManifest(const std::string& dir, const std::string& kind) {
    std::vector<Line> lines;
    for (const auto& path : manifestFiles(dir, kind)) {
        auto more = readLines(path);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}

PictureEntry makeEntry(const Line& line, const Params& defaults) {
    if (line.words.size() < 4)
        throw ManifestError(line.where() + ": expected '<name> <width> <height> <look> [key=value...]'");
    PictureEntry e;
    e.line = line;
    // emplace leaves an existing key alone, which is what gives the entry's values priority.
    for (auto& [k, v] : defaults) e.line.params.emplace(k, v);  // entry values win
    e.name = line.words[0];
    try {
        e.width = std::stoi(line.words[1]);
        e.height = std::stoi(line.words[2]);
    } catch (...) {
        throw ManifestError(line.where() + ": width and height must be numbers");
    }
    if (e.width <= 0 || e.height <= 0 || e.width > 4096 || e.height > 4096)
        throw ManifestError(line.where() + ": size out of range");
    e.look = line.words[3];
    return e;
}

PictureManifest parsePictures(const std::vector<Line>& lines) {
    PictureManifest m;
    std::map<std::string, std::vector<Line>> groups;
    enum class Section { None, Group, Sheet, Files } section = Section::None;
    std::string groupName;
    Params defaults;
    // An index rather than a pointer, so it stays valid when m.sheets grows.
    size_t sheet = 0;

    auto addEntry = [&](const Line& l) {
        if (section == Section::Sheet) {
            m.sheets[sheet].frames.push_back(makeEntry(l, defaults));
        } else if (section == Section::Files) {
            m.files.push_back(makeEntry(l, defaults));
        } else {
            throw ManifestError(l.where() + ": entry outside a sheet or files section");
        }
    };

    for (const Line& l : lines) {
        const std::string& w0 = l.words.empty() ? std::string() : l.words[0];
        if (!l.indented && w0 == "group") {
            if (l.words.size() != 2) throw ManifestError(l.where() + ": group NAME");
            section = Section::Group;
            groupName = l.words[1];
            // Creates the group even if no entries follow, so that "use" can find an empty one.
            // Naming a group again appends to it.
            groups[groupName];
        } else if (!l.indented && w0 == "sheet") {
            if (l.words.size() != 3 || (l.words[2] != "png" && l.words[2] != "pvr"))
                throw ManifestError(l.where() + ": sheet NAME png|pvr");
            section = Section::Sheet;
            // A sheet named again (by a subsystem's own file) gains the entries that follow.
            bool pvr = l.words[2] == "pvr";
            // Stops at the sheet with this name, or at m.sheets.size() when there is none; the
            // push_back below then makes that index valid.
            for (sheet = 0; sheet < m.sheets.size() && m.sheets[sheet].name != l.words[1]; ++sheet) {
            }
            if (sheet == m.sheets.size()) m.sheets.push_back({l.words[1], pvr, {}});
            else if (m.sheets[sheet].pvr != pvr) throw ManifestError(l.where() + ": sheet reopened with another texture kind");
            // Replaces the earlier defaults, also for a reopened sheet, whose first set is not
            // carried over.
            defaults = l.params;
        } else if (!l.indented && w0 == "files") {
            section = Section::Files;
            defaults = l.params;
        } else if (w0 == "use") {
            if (l.words.size() != 2 || !groups.count(l.words[1]))
                throw ManifestError(l.where() + ": unknown group");
            if (section == Section::Group) throw ManifestError(l.where() + ": groups do not nest");
            // Group lines are stored raw and checked here, so one group can take different
            // defaults in each section that uses it. Errors point at the group's line, not at the
            // "use".
            for (const Line& g : groups[l.words[1]]) addEntry(g);
        } else if (section == Section::Group) {
            groups[groupName].push_back(l);
        } else {
            addEntry(l);
        }
    }
    return m;
}

}  // namespace gen
