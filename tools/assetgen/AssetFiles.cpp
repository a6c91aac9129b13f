#include "AssetFiles.h"

#include <png.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace gen {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (i * 8)));
}
void putLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (i * 8)));
}
uint32_t getBE32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t getLE32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::optional<std::vector<uint8_t>> readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// "{{x,y},{w,h}}" / "{x,y}" -> numbers in order.
std::vector<float> numbers(const char* text) {
    std::vector<float> out;
    if (!text) return out;
    const char* p = text;
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            out.push_back(std::strtof(p, &end));
            if (end == p) break;
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

}  // namespace

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr)) return false;
    std::vector<uint8_t> buf(size);
    if (!png_image_write_to_memory(&img, buf.data(), &size, 0, rgba.data(), 0, nullptr)) return false;
    buf.resize(size);
    return writeAll(path, buf);
}

bool writePvrCcz(const std::string& path, int w, int h, const std::vector<uint8_t>& premul) {
    std::vector<uint8_t> pvr;
    putLE32(pvr, 0x03525650);
    putLE32(pvr, 0x02);  // premultiplied
    const uint8_t fmt[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    pvr.insert(pvr.end(), fmt, fmt + 8);
    putLE32(pvr, 0);  // colour space linear RGB
    putLE32(pvr, 0);  // channel type unsigned byte normalised
    putLE32(pvr, static_cast<uint32_t>(h));
    putLE32(pvr, static_cast<uint32_t>(w));
    for (uint32_t v : {1u, 1u, 1u, 1u, 0u}) putLE32(pvr, v);  // depth, surfaces, faces, mipmaps, metadata
    pvr.insert(pvr.end(), premul.begin(), premul.end());

    uLongf packedLen = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> out = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    putBE32(out, static_cast<uint32_t>(pvr.size()));
    size_t headerLen = out.size();
    out.resize(headerLen + packedLen);
    if (compress2(out.data() + headerLen, &packedLen, pvr.data(), static_cast<uLong>(pvr.size()), 6) != Z_OK) return false;
    out.resize(headerLen + packedLen);
    return writeAll(path, out);
}

std::optional<Image> readPng(const std::string& path) {
    auto bytes = readAll(path);
    if (!bytes) return std::nullopt;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes->data(), bytes->size())) return std::nullopt;
    img.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

std::optional<Image> readPvrCcz(const std::string& path) {
    auto bytes = readAll(path);
    if (!bytes || bytes->size() < 16 || std::memcmp(bytes->data(), "CCZ!", 4) != 0) return std::nullopt;
    const uint8_t* h = bytes->data();
    if (h[4] != 0 || h[5] != 0) return std::nullopt;  // zlib only
    uLongf len = getBE32(h + 12);
    if (len < 52 || len > (1u << 30)) return std::nullopt;
    std::vector<uint8_t> pvr(len);
    if (uncompress(pvr.data(), &len, h + 16, static_cast<uLong>(bytes->size() - 16)) != Z_OK || len != pvr.size())
        return std::nullopt;
    const uint8_t* p = pvr.data();
    if (getLE32(p) != 0x03525650) return std::nullopt;
    const uint8_t rgba8[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    if (std::memcmp(p + 8, rgba8, 8) != 0) return std::nullopt;  // the generator writes RGBA8888 only
    Image out;
    out.height = static_cast<int>(getLE32(p + 24));
    out.width = static_cast<int>(getLE32(p + 28));
    uint32_t meta = getLE32(p + 48);
    size_t need = 52ull + meta + static_cast<size_t>(out.width) * out.height * 4;
    if (out.width <= 0 || out.height <= 0 || need > pvr.size()) return std::nullopt;
    out.rgba.assign(pvr.begin() + 52 + meta, pvr.begin() + static_cast<long>(need));
    bool premul = (getLE32(p + 4) & 2) != 0;
    if (premul)
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            unsigned a = out.rgba[i + 3];
            if (a == 0 || a == 255) continue;
            for (int k = 0; k < 3; ++k) out.rgba[i + k] = static_cast<uint8_t>(std::min(255u, out.rgba[i + k] * 255u / a));
        }
    return out;
}

std::optional<Image> readImage(const std::string& path) {
    if (endsWith(path, ".pvr.ccz")) return readPvrCcz(path);
    return readPng(path);
}

std::optional<std::pair<int, int>> probeImageSize(const std::string& path) {
    if (endsWith(path, ".pvr.ccz")) {
        auto img = readPvrCcz(path);
        if (!img) return std::nullopt;
        return std::make_pair(img->width, img->height);
    }
    std::ifstream f(path, std::ios::binary);
    uint8_t head[24];
    if (!f.read(reinterpret_cast<char*>(head), 24)) return std::nullopt;
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
    return std::make_pair(static_cast<int>(getBE32(head + 16)), static_cast<int>(getBE32(head + 20)));
}

std::optional<Sheet> readSheet(const std::string& plistPath, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Sheet> {
        if (error) *error = plistPath + ": " + why;
        return std::nullopt;
    };
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(plistPath.c_str()) != tinyxml2::XML_SUCCESS) return fail("not readable XML");
    auto* plist = doc.FirstChildElement("plist");
    auto* top = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!top) return fail("no top dict");
    Sheet sheet;
    for (auto* key = top->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        auto* value = key->NextSiblingElement();
        if (!value) break;
        std::string k = key->GetText() ? key->GetText() : "";
        if (k == "metadata") {
            for (auto* mk = value->FirstChildElement("key"); mk; mk = mk->NextSiblingElement("key")) {
                auto* mv = mk->NextSiblingElement();
                std::string name = mk->GetText() ? mk->GetText() : "";
                if (!mv) break;
                if (name == "textureFileName" && mv->GetText()) sheet.textureFileName = mv->GetText();
                if (name == "size") {
                    auto n = numbers(mv->GetText());
                    if (n.size() == 2) sheet.width = static_cast<int>(n[0]), sheet.height = static_cast<int>(n[1]);
                }
            }
        } else if (k == "frames") {
            for (auto* fk = value->FirstChildElement("key"); fk; fk = fk->NextSiblingElement("key")) {
                auto* fd = fk->NextSiblingElement("dict");
                if (!fd || !fk->GetText()) return fail("frame without dict");
                SheetFrame fr;
                bool haveFrame = false;
                for (auto* ek = fd->FirstChildElement("key"); ek; ek = ek->NextSiblingElement("key")) {
                    auto* ev = ek->NextSiblingElement();
                    std::string e = ek->GetText() ? ek->GetText() : "";
                    if (!ev) break;
                    auto n = numbers(ev->GetText());
                    if (e == "frame" && n.size() == 4) {
                        fr.x = int(n[0]), fr.y = int(n[1]), fr.w = int(n[2]), fr.h = int(n[3]);
                        haveFrame = true;
                    } else if (e == "offset" && n.size() == 2) {
                        fr.offsetX = n[0], fr.offsetY = n[1];
                    } else if (e == "sourceSize" && n.size() == 2) {
                        fr.sourceW = int(n[0]), fr.sourceH = int(n[1]);
                    } else if (e == "rotated") {
                        fr.rotated = std::string(ev->Name()) == "true";
                    }
                }
                if (!haveFrame) return fail(std::string("frame ") + fk->GetText() + " has no rectangle");
                sheet.frames[fk->GetText()] = fr;
            }
        }
    }
    if (sheet.textureFileName.empty()) return fail("no textureFileName");
    return sheet;
}

std::optional<BitmapFont> readFnt(const std::string& path, std::string* error) {
    auto text = readTextFile(path);
    if (!text) {
        if (error) *error = path + ": not readable";
        return std::nullopt;
    }
    BitmapFont font;
    std::istringstream in(*text);
    std::string line;
    auto field = [](const std::string& l, const std::string& key) -> std::string {
        auto pos = l.find(" " + key + "=");
        if (pos == std::string::npos) return {};
        pos += key.size() + 2;
        if (pos < l.size() && l[pos] == '"') {
            auto end = l.find('"', pos + 1);
            return l.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        }
        auto end = l.find_first_of(" \r\n", pos);
        return l.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    };
    auto num = [&](const std::string& l, const std::string& key) {
        std::string v = field(l, key);
        return v.empty() ? 0 : std::atoi(v.c_str());
    };
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            font.lineHeight = num(line, "lineHeight");
            font.base = num(line, "base");
            font.scaleW = num(line, "scaleW");
            font.scaleH = num(line, "scaleH");
        } else if (line.rfind("page ", 0) == 0) {
            font.pages.push_back(field(line, "file"));
        } else if (line.rfind("char ", 0) == 0) {
            FontChar c{num(line, "x"),       num(line, "y"),       num(line, "width"),    num(line, "height"),
                       num(line, "xoffset"), num(line, "yoffset"), num(line, "xadvance"), num(line, "page")};
            font.chars[static_cast<char32_t>(num(line, "id"))] = c;
        }
    }
    if (font.pages.empty() || font.chars.empty()) {
        if (error) *error = path + ": no pages or no chars";
        return std::nullopt;
    }
    return font;
}

std::optional<std::string> readTextFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace gen
