#pragma once
// Readers and writers of the asset file formats the engine consumes: PNG, .pvr.ccz, plist sheets,
// BMFont text files. Shared by the generator, its gallery and the asset check.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gen {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha
};

// Writers return false (and leave no partial file behind where possible) on failure.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& straightRgba);
bool writePvrCcz(const std::string& path, int w, int h, const std::vector<uint8_t>& premultipliedRgba);

// Readers return nullopt on any malformed input.
std::optional<Image> readPng(const std::string& path);
std::optional<Image> readPvrCcz(const std::string& path);  // un-premultiplied
std::optional<Image> readImage(const std::string& path);   // by extension
// Size only, from the header (cheap).
std::optional<std::pair<int, int>> probeImageSize(const std::string& path);

struct SheetFrame {
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the texture (as stored)
    bool rotated = false;
    float offsetX = 0, offsetY = 0;
    int sourceW = 0, sourceH = 0;
};
struct Sheet {
    std::string textureFileName;
    int width = 0, height = 0;  // metadata size
    std::map<std::string, SheetFrame> frames;
};
std::optional<Sheet> readSheet(const std::string& plistPath, std::string* error = nullptr);

struct FontChar {
    int x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};
struct BitmapFont {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;
    std::map<char32_t, FontChar> chars;
};
std::optional<BitmapFont> readFnt(const std::string& path, std::string* error = nullptr);

std::optional<std::string> readTextFile(const std::string& path);

}  // namespace gen
