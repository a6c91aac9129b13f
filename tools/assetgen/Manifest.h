#pragma once
// The committed manifest: plain text, one asset per line.
//
//   # comment
//   group NAME                    a reusable list of entries ("use NAME" inserts it)
//   sheet NAME png|pvr [k=v ...]  following entries are frames of NAME.plist; k=v are defaults
//   files                         following entries are loose files
//   <name> <w> <h> <look> [k=v ...] [k="quoted value"]
//
// Other manifest files (fonts, sounds, skeletons, particles) use the same tokeniser with their own
// keywords; see docs/assets.md.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gen {

using Params = std::map<std::string, std::string>;

struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A tokenised line: words plus key=value pairs, in order.
struct Line {
    std::string file;
    int number = 0;
    bool indented = false;
    std::vector<std::string> words;
    Params params;
    std::string where() const { return file + ":" + std::to_string(number); }
    std::string get(const std::string& key, const std::string& def = "") const;
    float getFloat(const std::string& key, float def) const;
    int getInt(const std::string& key, int def) const;
};

// Reads a file into lines; '#' starts a comment outside quotes; blank lines are dropped.
std::vector<Line> readLines(const std::string& path);
std::vector<Line> tokenise(const std::string& text, const std::string& fileName);
// The lines of DIR/KIND.txt followed by those of every DIR/KIND-*.txt in name order, so that each
// subsystem can keep its own manifest file. An extra pictures file starts with its own section.
std::vector<Line> readManifest(const std::string& dir, const std::string& kind);
// The paths readManifest reads, in its order.
std::vector<std::string> manifestFiles(const std::string& dir, const std::string& kind);

struct PictureEntry {
    Line line;        // params already merged with the section defaults
    std::string name; // e.g. "yellow_no.png"
    int width = 0, height = 0;
    std::string look;
};

struct SheetSpec {
    std::string name;     // "allBubbles01"
    bool pvr = false;     // .pvr.ccz texture (else .png)
    std::vector<PictureEntry> frames;
};

struct PictureManifest {
    std::vector<SheetSpec> sheets;
    std::vector<PictureEntry> files;
};

// "<name> <w> <h> <look> k=v..." with `defaults` under the entry's own values.
PictureEntry makeEntry(const Line& line, const Params& defaults);
PictureManifest parsePictures(const std::vector<Line>& lines);

}  // namespace gen
