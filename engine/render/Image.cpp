/*
 * Turns PNG and zlib-packed PVR files into 8-bit RGBA with premultiplied alpha, and writes both
 * formats. imageFormatOf() picks the format from the name, probeImage() gets the size from the
 * header, and decodeImage() repeats those checks before it unpacks the pixels. Failures come back
 * as text in an error string, and a decoder changes its output picture only on success.
 */
#include "engine/render/Image.h"

#include <png.h>
#include <zlib.h>

#include <cctype>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr int kMaxSide = 8192;  // larger pictures are corrupt headers, not art

// Each byte is widened before shifting: as a plain int, a top byte of 128 or more shifted by 24
// would run into the sign bit.
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }
// Storing into a byte keeps the low eight bits, so no masking is needed.
void putBe32(uint8_t* p, uint32_t v) { p[0] = v >> 24; p[1] = v >> 16; p[2] = v >> 8; p[3] = v; }
void putLe32(uint8_t* p, uint32_t v) { p[0] = v; p[1] = v >> 8; p[2] = v >> 16; p[3] = v >> 24; }

// Also catches header fields above 0x7FFFFFFF, which turn negative when cast to int. The limit
// keeps width times height times 4 within 256 MiB.
bool sizeOk(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// Scales colour by alpha, and 127 makes the division round to nearest: 200 at alpha 128 is 25600 +
// 127 over 255, which gives 100. Alpha 0 turns the colour black. Calling it twice on the same
// pixels would darken them.
void premultiply(std::vector<uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (int k = 0; k < 3; ++k) rgba[i + k] = static_cast<uint8_t>((rgba[i + k] * a + 127) / 255);
    }
}

// --- PNG ---------------------------------------------------------------------------------------

ImageInfo probePng(const std::vector<uint8_t>& b) {
    ImageInfo info;
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height, all big-endian.
    if (b.size() < 24 || std::memcmp(b.data(), kSig, 8) != 0) {
        info.error = "not a PNG file";
        return info;
    }
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
        info.error = "PNG without a header chunk";
        return info;
    }
    info.width = static_cast<int>(be32(b.data() + 16));
    info.height = static_cast<int>(be32(b.data() + 20));
    if (!sizeOk(info.width, info.height)) {
        info.error = format("PNG size %dx%d out of range", info.width, info.height);
        return info;
    }
    info.ok = true;
    return info;
}

// --- .pvr.ccz ----------------------------------------------------------------------------------

constexpr std::size_t kCczHeader = 16;
constexpr std::size_t kPvrHeader = 52;
constexpr uint32_t kPvrVersion = 0x03525650;
constexpr uint32_t kMaxUncompressed = 256u << 20;

enum class PvrPixels { Unknown, RGBA8888, RGBA4444, RGB565 };

// The field is eight bytes, channel letters first and then the bits of each channel. code() builds
// the same number le64() reads, with the first letter in the lowest byte. RGB565 has no fourth
// channel, so its last letter and bit count are 0.
PvrPixels pvrPixelFormat(uint64_t f) {
    auto code = [](char c0, char c1, char c2, char c3, int b0, int b1, int b2, int b3) {
        return uint64_t(uint8_t(c0)) | uint64_t(uint8_t(c1)) << 8 | uint64_t(uint8_t(c2)) << 16 |
               uint64_t(uint8_t(c3)) << 24 | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 |
               uint64_t(b3) << 56;
    };
    if (f == code('r', 'g', 'b', 'a', 8, 8, 8, 8)) return PvrPixels::RGBA8888;
    if (f == code('r', 'g', 'b', 'a', 4, 4, 4, 4)) return PvrPixels::RGBA4444;
    if (f == code('r', 'g', 'b', 0, 5, 6, 5, 0)) return PvrPixels::RGB565;
    return PvrPixels::Unknown;
}

// Both 16-bit formats take 2; Unknown would as well, but parsePvrHeader() refuses it before
// asking.
int bytesPerPixel(PvrPixels p) { return p == PvrPixels::RGBA8888 ? 4 : 2; }

struct PvrHeader {
    uint32_t flags = 0;
    PvrPixels pixels = PvrPixels::Unknown;
    int width = 0, height = 0;
    uint32_t metadata = 0;
};

// Validates the CCZ wrapper; returns the uncompressed length or 0 with an error.
uint32_t checkCcz(const std::vector<uint8_t>& b, std::string& error) {
    // Two bytes beyond the wrapper are the least a zlib stream needs for its own header.
    if (b.size() < kCczHeader + 2 || std::memcmp(b.data(), "CCZ!", 4) != 0) {
        error = "not a .pvr.ccz file (no CCZ! header)";
        return 0;
    }
    if (be16(b.data() + 4) != 0) {
        error = format(".pvr.ccz compression type %u is not zlib", be16(b.data() + 4));
        return 0;
    }
    uint32_t len = be32(b.data() + 12);
    // Bounds the buffer decodePvrCcz() allocates from this number, and makes sure it can hold a
    // PVR header.
    if (len < kPvrHeader || len > kMaxUncompressed) {
        error = format(".pvr.ccz uncompressed length %u out of range", len);
        return 0;
    }
    return len;
}

// Inflates up to `want` bytes; returns how many came out (stream end or error may stop it early).
std::size_t inflateSome(const std::vector<uint8_t>& b, uint8_t* out, std::size_t want, bool& streamEnd) {
    // Zeroed fields make zlib use its default memory functions. On an early return streamEnd is
    // left alone, so callers start it at false.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 0;
    z.next_in = const_cast<Bytef*>(b.data() + kCczHeader);
    z.avail_in = static_cast<uInt>(b.size() - kCczHeader);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(want);
    // Running out of output space is no failure here: zlib keeps what it has written. Asking for
    // 52 bytes of a longer stream returns 52 with streamEnd false, which is all a probe needs.
    int rc = inflate(&z, Z_FINISH);
    streamEnd = rc == Z_STREAM_END;
    std::size_t got = want - z.avail_out;
    inflateEnd(&z);
    return got;
}

// Reads 52 bytes from p, so the caller must have that many. The length passed in is the one the
// CCZ wrapper declares.
bool parsePvrHeader(const uint8_t* p, uint32_t uncompressed, PvrHeader& h, std::string& error) {
    if (le32(p) != kPvrVersion) {
        error = "inner file is not PVR version 3";
        return false;
    }
    h.flags = le32(p + 4);
    h.pixels = pvrPixelFormat(le64(p + 8));
    if (h.pixels == PvrPixels::Unknown) {
        error = "unsupported PVR pixel format (RGBA8888, RGBA4444 and RGB565 are read)";
        return false;
    }
    // Height is stored before width.
    h.height = static_cast<int>(le32(p + 24));
    h.width = static_cast<int>(le32(p + 28));
    if (!sizeOk(h.width, h.height)) {
        error = format("PVR size %dx%d out of range", h.width, h.height);
        return false;
    }
    if (le32(p + 32) != 1 || le32(p + 36) != 1 || le32(p + 40) != 1 || le32(p + 44) != 1) {
        error = "PVR with several surfaces, faces, mip levels or depth";
        return false;
    }
    h.metadata = le32(p + 48);
    // Summed in 64 bits so that a huge metadata length cannot wrap around. A 64 by 64 RGBA4444
    // picture without metadata needs 52 + 8192 = 8244 bytes. The exact match also proves that
    // metadata and pixels lie inside the unpacked data, which decodePvrCcz() relies on for its
    // pointer.
    uint64_t expected = kPvrHeader + uint64_t(h.metadata) + uint64_t(h.width) * h.height * bytesPerPixel(h.pixels);
    if (expected != uncompressed) {
        error = format("PVR of %dx%d needs %llu bytes but the header says %u", h.width, h.height,
                       static_cast<unsigned long long>(expected), uncompressed);
        return false;
    }
    return true;
}

// Unpacks the header alone, so it is quick, but a file cut off among its pixels still passes here
// and fails in decodePvrCcz().
ImageInfo probePvrCcz(const std::vector<uint8_t>& b) {
    ImageInfo info;
    uint32_t len = checkCcz(b, info.error);
    if (!len) return info;
    uint8_t head[kPvrHeader];
    bool end = false;
    if (inflateSome(b, head, kPvrHeader, end) != kPvrHeader) {
        info.error = ".pvr.ccz zlib stream is corrupt or too short";
        return info;
    }
    PvrHeader h;
    if (!parsePvrHeader(head, len, h, info.error)) return info;
    info.width = h.width;
    info.height = h.height;
    info.ok = true;
    return info;
}

// src must hold the full pixel data; the size check in parsePvrHeader() and the length check in
// decodePvrCcz() see to that.
void convertPvrPixels(const PvrHeader& h, const uint8_t* src, std::vector<uint8_t>& rgba) {
    std::size_t n = std::size_t(h.width) * h.height;
    rgba.resize(n * 4);
    if (h.pixels == PvrPixels::RGBA8888) {
        std::memcpy(rgba.data(), src, n * 4);
        // Bit 0x02 in the flags says the colours are multiplied by alpha already; doing it again
        // would darken them.
        if (!(h.flags & 0x02)) premultiply(rgba);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The 16-bit pixels are little-endian, with red in the highest bits.
        unsigned v = src[2 * i] | (src[2 * i + 1] << 8);
        uint8_t* o = &rgba[4 * i];
        if (h.pixels == PvrPixels::RGBA4444) {
            // 17 spreads 0 to 15 evenly over 0 to 255: 15 becomes 255 and 8 becomes 136.
            o[0] = ((v >> 12) & 15) * 17;
            o[1] = ((v >> 8) & 15) * 17;
            o[2] = ((v >> 4) & 15) * 17;
            o[3] = (v & 15) * 17;
        } else {
            // Five and six bits are scaled by their largest value and rounded down: 31 gives 255
            // and 16 gives 131. The bytes 00 F8 make 0xF800, pure red.
            o[0] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
            o[1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
            o[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
            o[3] = 255;
        }
    }
    // RGB565 is left out because its alpha is 255 throughout.
    if (h.pixels == PvrPixels::RGBA4444 && !(h.flags & 0x02)) premultiply(rgba);
}

}  // namespace

// Compares endings without regard to case, so HERO.PNG counts as PNG; the suffixes passed to
// ends() must be lower case. A bare .pvr is Unknown.
ImageFormat imageFormatOf(const std::string& name) {
    auto ends = [&](const char* suffix) {
        std::size_t n = std::strlen(suffix);
        if (name.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
        return true;
    };
    if (ends(".png")) return ImageFormat::Png;
    if (ends(".pvr.ccz")) return ImageFormat::PvrCcz;
    return ImageFormat::Unknown;
}

ImageInfo probeImage(const std::vector<uint8_t>& bytes, ImageFormat format) {
    switch (format) {
        case ImageFormat::Png: return probePng(bytes);
        case ImageFormat::PvrCcz: return probePvrCcz(bytes);
        default: break;
    }
    ImageInfo info;
    info.error = "unknown picture format (.png and .pvr.ccz are read)";
    return info;
}

bool decodeImage(const std::vector<uint8_t>& bytes, ImageFormat format, Image& out, std::string& error) {
    switch (format) {
        case ImageFormat::Png: return decodePng(bytes, out, error);
        case ImageFormat::PvrCcz: return decodePvrCcz(bytes, out, error);
        default: break;
    }
    error = "unknown picture format (.png and .pvr.ccz are read)";
    return false;
}

// Probing first applies the size limit before libpng and the pixel buffer take any memory.
bool decodePng(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    ImageInfo info = probePng(bytes);
    if (!info.ok) {
        error = info.error;
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        error = std::string("PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    // Has to be set after the header is read and before PNG_IMAGE_SIZE, which computes from it.
    // libpng then converts palette, grey and 16-bit pictures to 8-bit RGBA.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        error = std::string("PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    // PNG stores colours that are not multiplied by alpha.
    premultiply(rgba);
    out.rgba = std::move(rgba);
    return true;
}

bool decodePvrCcz(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    uint32_t len = checkCcz(bytes, error);
    if (!len) return false;
    std::vector<uint8_t> raw(len);
    bool end = false;
    std::size_t got = inflateSome(bytes, raw.data(), len, end);
    // The header is checked ahead of the full length, so a file of an unsupported kind gets that
    // message even when it is also cut short.
    if (got < kPvrHeader) {
        error = ".pvr.ccz zlib stream is corrupt or too short";
        return false;
    }
    PvrHeader h;
    if (!parsePvrHeader(raw.data(), len, h, error)) return false;
    // Both conditions matter: too few bytes means a truncated stream, and a full buffer without
    // the stream's end means it holds more than declared or lacks its closing checksum.
    if (got != len || !end) {
        error = format(".pvr.ccz holds %zu of %u bytes (truncated or corrupt)", got, len);
        return false;
    }
    convertPvrPixels(h, raw.data() + kPvrHeader + h.metadata, out.rgba);
    out.width = h.width;
    out.height = h.height;
    return true;
}

// Expects tightly packed rows, top first, and writes the values as they stand, without undoing
// premultiplied alpha.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, rgba, 0, nullptr)) {
        error = std::string("PNG: ") + img.message;
        return false;
    }
    return true;
}

// Packs RGBA8888 in the layout parsePvrHeader() accepts. premultiplied just records how the pixels
// came and does not alter them; with false, decoding multiplies them by alpha. Fields not written
// stay 0, among them the metadata length.
std::vector<uint8_t> encodePvrCcz(int width, int height, const uint8_t* rgba, bool premultiplied) {
    std::size_t pixels = std::size_t(width) * height * 4;
    std::vector<uint8_t> pvr(kPvrHeader + pixels, 0);
    uint8_t* p = pvr.data();
    putLe32(p, kPvrVersion);
    putLe32(p + 4, premultiplied ? 0x02 : 0);
    const uint8_t fmt[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    std::memcpy(p + 8, fmt, 8);
    putLe32(p + 24, static_cast<uint32_t>(height));
    putLe32(p + 28, static_cast<uint32_t>(width));
    // Depth, surfaces, faces and mip levels, each of which the reader requires to be 1.
    for (int k = 32; k < 48; k += 4) putLe32(p + k, 1);
    std::memcpy(p + kPvrHeader, rgba, pixels);

    // compressBound gives the worst case, so the buffer is large enough. compress() then puts the
    // real length in packed, and the resize cuts off the rest.
    uLongf packed = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> out(kCczHeader + packed);
    std::memcpy(out.data(), "CCZ!", 4);
    out[4] = 0, out[5] = 0;  // zlib
    out[6] = 0, out[7] = 2;  // version
    putBe32(out.data() + 12, static_cast<uint32_t>(pvr.size()));
    compress(out.data() + kCczHeader, &packed, pvr.data(), static_cast<uLong>(pvr.size()));
    out.resize(kCczHeader + packed);
    return out;
}

// Sizes of zero or less become 64, a multiple of the 16 pixel pattern, so repeated copies join
// without a seam.
Image placeholderImage(int width, int height) {
    Image img;
    img.width = width > 0 ? width : 64;
    img.height = height > 0 ? height : 64;
    img.rgba.resize(std::size_t(img.width) * img.height * 4);
    const int cell = 8;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Cells alternate with the sum of their column and row: pixel (8, 0) gives 1 and is
            // black, (8, 8) gives 2 and is magenta.
            bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* o = &img.rgba[(std::size_t(y) * img.width + x) * 4];
            o[0] = magenta ? 255 : 0;
            o[1] = 0;
            o[2] = magenta ? 255 : 0;
            o[3] = 255;
        }
    return img;
}

}  // namespace eng
