#pragma once
// A picture the renderer can draw from. It knows its size from the start (probed from the file
// header, or given with the pixels); pixels are decoded and uploaded only when a GL renderer first
// draws it, so headless runs never decode. Sizes are in pixels; one pixel is one design point.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace eng {

class Texture2D : public Ref {
public:
    // A texture backed by a file (path resolved already); pixels decode on first use.
    static Texture2D* createWithFile(const std::string& fullPath, int width, int height);
    // A texture from premultiplied RGBA pixels kept in memory (labels, fixtures).
    static Texture2D* createWithImage(Image image);
    // The magenta and black checker shown for pictures that cannot be found or read.
    static Texture2D* createPlaceholder(int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    Size getContentSizeInPixels() const { return getContentSize(); }
    bool hasPremultipliedAlpha() const { return true; }
    // The file it came from ("" for textures made from pixels).
    const std::string& getPath() const { return path_; }

    // True once its pixels are known to be opaque everywhere (drawn without blending then).
    bool isOpaque() const { return opaque_; }
    // True once the pixels are known to be opaque wherever bilinear sampling inside the rectangle of
    // texture coordinates (0..1, top left first) can reach.
    bool isOpaqueWithin(float u0, float v0, float u1, float v1) const;
    // True when this texture shows the checker because its pixels could not be read.
    bool isPlaceholder() const { return placeholder_; }
    // Decodes the pixels now if they are not in memory. On a decode failure the texture keeps its size,
    // turns into the placeholder checker and logs once; returns false then.
    bool loadPixels();
    // Pixels in memory, or null (call loadPixels first).
    const Image* pixels() const { return image_.rgba.empty() ? nullptr : &image_; }
    // Drops decoded pixels of a file texture (they can be decoded again); memory textures keep theirs.
    void dropPixelsIfReloadable();
    // Replaces the pixels of a memory texture (same or new size); the GL copy is refreshed on next use.
    void updateImage(Image image);
    // Differs for every texture and every change of its pixels, so a frame drawn from it can be told
    // from one drawn from other pixels at the same address.
    uint64_t contentStamp() const { return stamp_; }

    // --- GL side, used by the GL renderer --------------------------------------------------------
    // GL texture name, 0 when not uploaded in the current context.
    unsigned getName() const { return currentContext() ? glName_ : 0; }
    void setName(unsigned name) { glName_ = name; glContext_ = s_context; dirty_ = false; }
    bool needsUpload() const { return !currentContext() || glName_ == 0 || dirty_; }
    // Every GL name becomes stale (context lost or destroyed); textures upload again on next use.
    static void invalidateAllGLNames() { ++s_context; }
    // Deletes GL names through this hook while the context is alive (set by the GL renderer).
    static void setGLDeleter(void (*deleter)(unsigned name)) { s_deleter = deleter; }

private:
    Texture2D() = default;
    bool currentContext() const { return glContext_ == s_context; }

    int width_ = 0, height_ = 0;
    std::string path_;
    Image image_;
    bool placeholder_ = false;
    bool decodeFailed_ = false;
    unsigned glName_ = 0;
    unsigned glContext_ = 0;
    bool dirty_ = false;
    bool opaque_ = false;
    // Blocks of kOpaqueBlock x kOpaqueBlock pixels: for each (x, y), how many blocks above and to the left
    // of it hold a pixel that is not opaque (a summed-area table, (columns + 1) x (rows + 1)).
    static constexpr int kOpaqueBlock = 8;
    std::vector<uint32_t> seeThroughBlocks_;
    int blockColumns_ = 0, blockRows_ = 0;
    void noteNewPixels();
    uint64_t stamp_ = nextStamp();
    static uint64_t nextStamp();
    static unsigned s_context;
    static void (*s_deleter)(unsigned);
};

}  // namespace eng
