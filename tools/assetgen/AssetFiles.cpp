/*
 * Encodes pixel buffers to disk by way of a temporary neighbour that is renamed once writing has
 * succeeded, and loads whole files into strings.
 */
#include "AssetFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/render/Image.h"

namespace gen {

namespace {
bool moveInto(const std::string& tmp, const std::string& path) { return std::rename(tmp.c_str(), path.c_str()) == 0; }
}  // namespace

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    std::string tmp = path + ".part", error;
    return eng::writePng(tmp, w, h, rgba.data(), error) && moveInto(tmp, path);
}

bool writePvrCcz(const std::string& path, int w, int h, const std::vector<uint8_t>& premul) {
    std::vector<uint8_t> bytes = eng::encodePvrCcz(w, h, premul.data(), true);
    std::string tmp = path + ".part";
    {
        // The inner scope closes the stream, flushing its buffer, before the rename gives the file
        // its final name.
        std::ofstream f(tmp, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    return moveInto(tmp, path);
}

std::optional<std::string> readTextFile(const std::string& path) {
    // Binary mode keeps line endings as stored; an empty file yields an empty string, not nullopt.
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace gen
