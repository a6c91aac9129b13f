#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <fstream>

namespace eng {

namespace {
// Enough for a PNG header and the first zlib block of a .pvr.ccz.
constexpr std::size_t kProbeBytes = 16 * 1024;

std::vector<uint8_t> readPrefix(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(n);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

bool TextureCache::reportMissingOnce(const std::string& what) {
    if (reported_[what]) return false;
    reported_[what] = true;
    logError("missing picture: %s", what.c_str());
    return true;
}

Texture2D* TextureCache::getPlaceholder() {
    if (!placeholder_) {
        placeholder_ = Texture2D::createPlaceholder(64, 64);
    }
    return placeholder_.get();
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    if (full.empty()) {
        reportMissingOnce(file);
        return nullptr;
    }
    // The header is all a probe needs; the pixels are read when a GL renderer first draws.
    std::vector<uint8_t> bytes = readPrefix(full, kProbeBytes);
    ImageFormat format = imageFormatOf(file);
    ImageInfo info = probeImage(bytes, format);
    if (!info.ok) {
        logError("Texture: %s: %s; showing a placeholder", file.c_str(), info.error.c_str());
        Texture2D* t = getPlaceholder();
        textures_[file] = t;
        return t;
    }
    Texture2D* t = Texture2D::createWithFile(full, info.width, info.height);
    textures_[file] = t;
    return t;
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& file) { textures_.erase(file); }

void TextureCache::removeAllTextures() {
    textures_.clear();
    reported_.clear();
}

void TextureCache::reloadAll() {
    // Names of the lost context are meaningless now; each texture uploads again (file textures decode
    // their file again, memory textures keep their pixels) when next drawn.
    Texture2D::invalidateAllGLNames();
}

}  // namespace eng
