#pragma once
// Assets parsed once per name. Particle files, skeleton data and atlases share the lookup, the cache
// and the log lines; each kind supplies only its parser.
#include <map>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

template <class T>
using AssetCache = std::map<std::string, std::shared_ptr<const T>>;

// The cached asset `file`, or else its text read through FileUtils and handed to
// parse(text, fullPath, error). Null and one log line "<kind>: <file>: <why>" on failure; failures
// are not cached.
template <class T, class Parse>
std::shared_ptr<const T> loadCachedAsset(AssetCache<T>& cache, const std::string& file, const char* kind,
                                         Parse&& parse) {
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    if (full.empty()) {
        logError("%s: %s: file not found", kind, file.c_str());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const T> asset = parse(fu->getStringFromFile(full), full, error);
    if (!asset) {
        logError("%s: %s: %s", kind, file.c_str(), error.c_str());
        return nullptr;
    }
    cache[file] = asset;
    return asset;
}

}  // namespace eng
