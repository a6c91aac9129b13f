#pragma once
// Small pictures, sheets and fonts written into a test's directory, so rendering tests know every
// pixel they look at. Shared by the headless and the screenshot tests (header only).
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace fixtures {

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top first
    Canvas(int w_, int h_) : w(w_), h(h_), rgba(static_cast<std::size_t>(w_) * h_ * 4, 0) {}
    void set(int x, int y, eng::Color4B c) {
        uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Pixels [x, x+rw) x [y, y+rh), y from the top.
    void fill(int x, int y, int rw, int rh, eng::Color4B c) {
        for (int j = y; j < y + rh; ++j)
            for (int i = x; i < x + rw; ++i) set(i, j, c);
    }
};

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void writePng(const std::string& path, const Canvas& c) {
    std::string error;
    if (!eng::writePng(path, c.w, c.h, c.rgba.data(), error)) eng::logError("fixture: %s", error.c_str());
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A raw PVR file in the .pvr.ccz framing (16-byte header, one zlib stream).
inline std::vector<uint8_t> cczWrap(const std::vector<uint8_t>& pvr) {
    uLongf packed = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> out(16 + packed, 0);
    out[0] = 'C', out[1] = 'C', out[2] = 'Z', out[3] = '!';
    out[7] = 2;
    auto n = static_cast<uint32_t>(pvr.size());
    out[12] = uint8_t(n >> 24), out[13] = uint8_t(n >> 16), out[14] = uint8_t(n >> 8), out[15] = uint8_t(n);
    compress(out.data() + 16, &packed, pvr.data(), static_cast<uLong>(pvr.size()));
    out.resize(16 + packed);
    return out;
}

// Colours of the fixtures.
constexpr eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kOrange{255, 128, 0, 255}, kWhite{255, 255, 255, 255};

// The flag picture (24 x 16): top-left blue, top-right yellow, bottom-left cyan, bottom-right orange,
// so turns and mirrors show.
inline eng::Color4B flagColor(int x, int y) {
    bool right = x >= 12, bottom = y >= 8;
    return bottom ? (right ? kOrange : kCyan) : (right ? kYellow : kBlue);
}

inline std::string plistFrame(const std::string& name, const std::string& frame, const std::string& offset,
                              bool rotated, const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + frame + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>" + source + "</string></dict>\n";
}

inline std::string plistDocument(const std::string& frames, const std::string& texture, const std::string& size) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>\n" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>" +
           "<key>textureFileName</key><string>" + texture + "</string><key>size</key><string>" + size +
           "</string></dict></dict></plist>\n";
}

// sheet.png (128 x 64) + sheet.plist:
//   red.png   32x32 at (0,0); green.png 32x32 at (32,0);
//   flag.png  24x16 stored turned clockwise at (64,0) (16 wide, 24 high in the texture);
//   dot.png   a 16x16 white square trimmed from a 32x32 picture, offset (4,-2), at (96,0).
inline void writeSheet(const std::string& dir, const std::string& texture = "sheet.png") {
    Canvas c(128, 64);
    c.fill(0, 0, 32, 32, kRed);
    c.fill(32, 0, 32, 32, kGreen);
    const int fw = 24, fh = 16;
    for (int v = 0; v < fh; ++v)
        for (int u = 0; u < fw; ++u) c.set(64 + (fh - 1 - v), u, flagColor(u, v));
    c.fill(96, 0, 16, 16, kWhite);
    if (texture.size() > 8 && texture.substr(texture.size() - 8) == ".pvr.ccz") {
        Canvas pm = c;  // the generator writes premultiplied pixels (all opaque here)
        writeBytes(dir + "/" + texture, eng::encodePvrCcz(c.w, c.h, pm.rgba.data(), true));
    } else {
        writePng(dir + "/" + texture, c);
    }
    std::string frames = plistFrame("red.png", "{{0,0},{32,32}}", "{0,0}", false, "{32,32}") +
                         plistFrame("green.png", "{{32,0},{32,32}}", "{0,0}", false, "{32,32}") +
                         plistFrame("flag.png", "{{64,0},{24,16}}", "{0,0}", true, "{24,16}") +
                         plistFrame("dot.png", "{{96,0},{16,16}}", "{4,-2}", false, "{32,32}");
    std::string plist = texture == "sheet.png" ? "sheet.plist" : "sheet_pvr.plist";
    writeFile(dir + "/" + plist, plistDocument(frames, texture, "{128,64}"));
}

// circle.png: 64 x 64, an opaque white disc of radius 24 on transparent pixels.
inline void writeCircle(const std::string& dir) {
    Canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            if (dx * dx + dy * dy <= 24 * 24) c.set(x, y, kWhite);
        }
    writePng(dir + "/circle.png", c);
}

// font.fnt + font.png: 'A', 'B', 'C' and '?' as white blocks 16 x 20 (with an empty 2 px gap at their
// top), ' ' a blank; advance 18, line height 24.
inline void writeBitmapFont(const std::string& dir) {
    Canvas c(64, 64);
    const char* glyphs = "ABC?";
    std::string chars;
    for (int i = 0; i < 4; ++i) {
        c.fill(i * 16, 0, 16, 20, kWhite);
        chars += eng::format("char id=%d x=%d y=0 width=16 height=20 xoffset=1 yoffset=2 xadvance=18 page=0 chnl=15\n",
                             glyphs[i], i * 16);
    }
    chars += "char id=32 x=0 y=40 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";
    writePng(dir + "/font.png", c);
    writeFile(dir + "/font.fnt", "info face=\"Fixture\" size=20 bold=0 italic=0 charset=\"\" unicode=1\n"
                                 "common lineHeight=24 base=20 scaleW=64 scaleH=64 pages=1 packed=0\n"
                                 "page id=0 file=\"font.png\"\nchars count=5\n" +
                                     chars + "kernings count=1\nkerning first=65 second=66 amount=-2\n");
}

// digits.png: ten cells of 12 x 16 for '0'..'9', each white with its index in the first two
// columns coded as the red channel (cell k has red = 20 * k at x = 0 and 1).
inline void writeDigits(const std::string& dir) {
    Canvas c(120, 16);
    for (int k = 0; k < 10; ++k) {
        c.fill(k * 12, 0, 12, 16, kWhite);
        c.fill(k * 12, 0, 2, 16, eng::Color4B(static_cast<uint8_t>(20 * k), 0, 0, 255));
    }
    writePng(dir + "/digits.png", c);
}

}  // namespace fixtures
