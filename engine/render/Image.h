#pragma once
// Decoding and encoding of the picture formats the engine reads: PNG (libpng) and .pvr.ccz (a zlib
// stream holding a PVR v3 file). Decoded pixels are always RGBA8888 with premultiplied alpha. Size
// probes read only the headers, so headless runs know every size without decoding pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, premultiplied, first row at the top
};

enum class ImageFormat { Unknown, Png, PvrCcz };
ImageFormat imageFormatOf(const std::string& name);

struct ImageInfo {
    bool ok = false;
    int width = 0, height = 0;
    std::string error;  // why ok is false
};

// Header-only probe of the bytes of a PNG or .pvr.ccz file.
ImageInfo probeImage(const std::vector<uint8_t>& bytes, ImageFormat format);
// Full decode; on failure returns false and says why in `error`.
bool decodeImage(const std::vector<uint8_t>& bytes, ImageFormat format, Image& out, std::string& error);
bool decodePng(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool decodePvrCcz(const std::vector<uint8_t>& bytes, Image& out, std::string& error);

// Writes a straight-alpha RGBA PNG (rows top first). Used by screenshots and by tests for fixtures.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);
// Encodes RGBA8888 pixels as a .pvr.ccz file (premultiplied flag set when `premultiplied`).
std::vector<uint8_t> encodePvrCcz(int width, int height, const uint8_t* rgba, bool premultiplied);

// A magenta and black checker: what a picture that cannot be shown looks like.
Image placeholderImage(int width, int height);

}  // namespace eng
