/*
 * Finds assets by name, reads them whole, and looks after the directory for saved data. Reads go
 * through fullPathForFilename(), which tries the search paths in order and takes the first match,
 * so the order decides which copy of an asset wins. Failures come back as an empty result or false
 * rather than as exceptions from the filesystem calls. Saved files are replaced through a
 * temporary file.
 */
#include "engine/platform/FileUtils.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
// Search joins directory and name as plain text, so the slash must be there. An empty path stays
// empty and means the working directory.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}
// Compares whole path components: "ui/../a.png" is refused, while "a..b.png" passes.
bool climbsOut(const std::string& name) {
    for (const auto& part : fs::path(name))
        if (part == "..") return true;
    return false;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    // Never deleted, so it can still be used while other statics are destroyed at exit.
    static FileUtils* f = new FileUtils();
    return f;
}

FileUtils::FileUtils() {
    // Added first, so the environment's directory overrides the built-in ones. An empty variable
    // counts as unset.
    if (const char* env = std::getenv("BUBBLE_ASSETS_DIR"); env && *env) searchPaths_.push_back(withSlash(env));
#ifdef BUBBLE_BUILD_ASSETS
    searchPaths_.push_back(withSlash(BUBBLE_BUILD_ASSETS));
#endif
#ifdef BUBBLE_SOURCE_ASSETS
    searchPaths_.push_back(withSlash(BUBBLE_SOURCE_ASSETS));
#endif
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) searchPaths_.insert(searchPaths_.begin(), withSlash(path));
    else searchPaths_.push_back(withSlash(path));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    // An absolute name is checked as it stands and skips the search paths. A directory does not
    // count as a match.
    if (name[0] == '/') return fs::is_regular_file(name, ec) ? name : std::string();
    if (climbsOut(name)) {
        logError("FileUtils: refusing asset name that leaves the assets: %s", name.c_str());
        return {};
    }
    for (const auto& dir : searchPaths_) {
        std::string full = dir + name;
        if (fs::is_regular_file(full, ec)) return full;
    }
    return {};
}

// An empty result can also mean an empty file; only the log tells the two apart.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        logError("FileUtils: file not found: %s", name.c_str());
        return {};
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        logError("FileUtils: cannot read %s", full.c_str());
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

// The first non-empty choice wins: setWritablePath(), BUBBLE_DATA_DIR, XDG_DATA_HOME, HOME, then a
// directory under the working one. The path is returned even when it could not be created.
std::string FileUtils::getWritablePath() const {
    std::string dir = writable_;
    if (dir.empty()) {
        if (const char* env = std::getenv("BUBBLE_DATA_DIR"); env && *env) dir = env;
    }
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) dir = std::string(xdg) + "/bubble";
        else if (home && *home) dir = std::string(home) + "/.local/share/bubble";
        else dir = "./bubble-data";
    }
    // Created once per path: the key-value store asks for this path on every access.
    static std::string created;
    if (dir != created) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // A failure is not remembered, so the next call tries again.
        if (ec) logError("FileUtils: cannot create writable directory %s: %s", dir.c_str(), ec.message().c_str());
        else created = dir;
    }
    return withSlash(dir);
}

void FileUtils::setWritablePath(const std::string& dir) { writable_ = dir; }

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data) const {
    // Written in full and synced before the rename, so the old file or the new one survives a crash.
    std::string tmp = fullPath + ".tmp";
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        logError("FileUtils: cannot write %s", tmp.c_str());
        return false;
    }
    // fflush() must precede fsync(), which only covers data that has already left the stdio
    // buffer.
    bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size() && std::fflush(out) == 0 &&
              ::fsync(fileno(out)) == 0;
    // fclose() stands first so that the file is closed even when writing failed.
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (!ok) {
        logError("FileUtils: write failed for %s", tmp.c_str());
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, fullPath, ec);
    if (ec) {
        // Logged before remove(), which overwrites ec. The old file is still in place here.
        logError("FileUtils: cannot replace %s: %s", fullPath.c_str(), ec.message().c_str());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace eng
