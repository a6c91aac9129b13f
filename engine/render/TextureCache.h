#pragma once
// Textures by asset name. addImage probes the size from the file header only; pixels are decoded when
// a GL renderer first draws the texture.
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a .png or .pvr.ccz asset. A missing file gives null and one log line per name;
    // a file whose header cannot be read gives the placeholder checker (and a log line).
    Texture2D* addImage(const std::string& file);
    // Cached texture or null, without loading.
    Texture2D* textureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    // After a lost GL context: every texture (cached or not) uploads again from its file or pixels on
    // next use.
    void reloadAll();
    // The shared checker shown for pictures that cannot be found or read (64 x 64).
    Texture2D* getPlaceholder();
    // Logs "missing picture" once per name; true the first time.
    bool reportMissingOnce(const std::string& what);
    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, bool> reported_;
    RefPtr<Texture2D> placeholder_;
};

}  // namespace eng
