#pragma once
// Finds asset files by name along search paths, reads whole files, and knows the writable directory.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Default search paths: $BUBBLE_ASSETS_DIR if set, then the build's generated assets, then the
    // committed assets directory.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of an asset name, or "" when no search path has it. Absolute paths are checked as
    // they stand; names that climb out of the assets ("..") are refused.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file as bytes; empty (and a log line) when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Directory for the profile and other saved state, ending in '/'. $BUBBLE_DATA_DIR or
    // setWritablePath() (--data-dir) override the default (~/.local/share/bubble/).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    bool writeFileAtomically(const std::string& fullPath, const std::string& data) const;

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::string writable_;
};

// The directory part of a path with its trailing '/' ("" for a bare name): pictures named by a
// sheet, font, atlas or particle file are looked up next to it.
inline std::string directoryOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

}  // namespace eng
