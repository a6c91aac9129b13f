/*
 * Holds a picture's pixels and answers where they are opaque. A file texture starts with only its
 * size and path, and loadPixels fills in the pixels on demand; a memory texture has them from
 * creation. Whenever pixels arrive or change, noteNewPixels gives a new stamp and rebuilds the
 * opacity data that isOpaqueWithin reads, so it must run after image_ is set.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace eng {

// Starts at 1 while a texture's glContext_ starts at 0, so a new texture never counts as uploaded.
unsigned Texture2D::s_context = 1;
void (*Texture2D::s_deleter)(unsigned) = nullptr;

Texture2D* Texture2D::createWithFile(const std::string& fullPath, int width, int height) {
    auto* t = new Texture2D();
    t->path_ = fullPath;
    t->width_ = width;
    t->height_ = height;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(Image image) {
    auto* t = new Texture2D();
    t->width_ = image.width;
    t->height_ = image.height;
    t->image_ = std::move(image);
    t->noteNewPixels();
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createPlaceholder(int width, int height) {
    Texture2D* t = createWithImage(placeholderImage(width, height));
    t->placeholder_ = true;
    return t;
}

Texture2D::~Texture2D() {
    // A name from an earlier context is not deleted: in the present one the same number may belong
    // to another texture.
    if (glName_ && currentContext() && s_deleter) s_deleter(glName_);
}

bool Texture2D::loadPixels() {
    // After a failed decode the checker is in image_, so later calls return false here without
    // reading the file again.
    if (!image_.rgba.empty()) return !decodeFailed_;
    std::string error;
    if (path_.empty()) {
        error = "no pixels";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Image decoded;
        if (bytes.empty()) error = "cannot read the file";
        else if (decodeImage(bytes, imageFormatOf(path_), decoded, error)) {
            if (decoded.width != width_ || decoded.height != height_)
                logWarn("Texture: %s decoded as %dx%d, its header said %dx%d", path_.c_str(), decoded.width,
                        decoded.height, width_, height_);
            // The decoded size wins over the probed one, because isOpaqueWithin scales by width_
            // and height_ and looks up blocks laid out from the image.
            width_ = decoded.width;
            height_ = decoded.height;
            image_ = std::move(decoded);
            noteNewPixels();
            return true;
        }
    }
    if (!decodeFailed_) logError("Texture: cannot decode %s (%s); showing a placeholder", path_.c_str(), error.c_str());
    decodeFailed_ = true;
    placeholder_ = true;
    image_ = placeholderImage(width_, height_);
    noteNewPixels();
    return false;
}

// The stamp and opacity data outlive the dropped pixels, so isOpaqueWithin still answers. A failed
// texture keeps its checker, since decoding again would not bring the picture back.
void Texture2D::dropPixelsIfReloadable() {
    if (!path_.empty() && !decodeFailed_) image_ = Image();
}

void Texture2D::updateImage(Image image) {
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    // The GL name stays current, so only this flag makes needsUpload true; setName clears it.
    dirty_ = true;
    noteNewPixels();
}

void Texture2D::noteNewPixels() {
    stamp_ = nextStamp();
    opaque_ = !image_.rgba.empty();
    for (size_t i = 3; i < image_.rgba.size() && opaque_; i += 4) opaque_ = image_.rgba[i] == 255;
    seeThroughBlocks_.clear();
    blockColumns_ = blockRows_ = 0;
    const int w = image_.width, h = image_.height;
    // An opaque picture needs no table. Without one, isOpaqueWithin answers false for a picture
    // that is not opaque.
    if (opaque_ || image_.rgba.size() != static_cast<size_t>(w) * h * 4 || w <= 0 || h <= 0) return;
    const int cols = (w + kOpaqueBlock - 1) / kOpaqueBlock, rows = (h + kOpaqueBlock - 1) / kOpaqueBlock;
    std::vector<uint8_t> seeThrough(static_cast<size_t>(cols) * rows, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image_.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] != 255)
                seeThrough[static_cast<size_t>(y / kOpaqueBlock) * cols + x / kOpaqueBlock] = 1;
    // The extra row and column of zeros let sums at the top and left edges work without special
    // cases. A 20 pixel width gives 3 blocks and 4 table columns.
    seeThroughBlocks_.assign(static_cast<size_t>(cols + 1) * (rows + 1), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            seeThroughBlocks_[(y + 1) * (cols + 1) + x + 1] = seeThrough[static_cast<size_t>(y) * cols + x] +
                                                              seeThroughBlocks_[y * (cols + 1) + x + 1] +
                                                              seeThroughBlocks_[(y + 1) * (cols + 1) + x] -
                                                              seeThroughBlocks_[y * (cols + 1) + x];
    blockColumns_ = cols;
    blockRows_ = rows;
}

bool Texture2D::isOpaqueWithin(float u0, float v0, float u1, float v1) const {
    if (opaque_) return true;
    if (seeThroughBlocks_.empty()) return false;
    // Bilinear sampling reaches one pixel beyond the rectangle's pixels.
    auto block = [](float t, int pixels, bool up) {
        // Widens by a pixel, then rounds outward to whole blocks. With 64 pixels, 0.25 to 0.5
        // becomes pixels 15 to 33, hence block edges 1 to 5: blocks 1 through 4 are checked.
        const float p = t * pixels + (up ? 1.f : -1.f);
        const int px = static_cast<int>(up ? std::ceil(p) : std::floor(p));
        const int clamped = std::max(0, std::min(pixels, px));
        return up ? (clamped + kOpaqueBlock - 1) / kOpaqueBlock : clamped / kOpaqueBlock;
    };
    const int x0 = block(std::min(u0, u1), width_, false), x1 = block(std::max(u0, u1), width_, true);
    const int y0 = block(std::min(v0, v1), height_, false), y1 = block(std::max(v0, v1), height_, true);
    // A rectangle wholly beyond the picture clamps to nothing and is not reported as opaque.
    if (x1 <= x0 || y1 <= y0) return false;
    const int stride = blockColumns_ + 1;
    // The corner above and to the left is added back because both subtractions removed it.
    const uint32_t count = seeThroughBlocks_[y1 * stride + x1] - seeThroughBlocks_[y0 * stride + x1] -
                           seeThroughBlocks_[y1 * stride + x0] + seeThroughBlocks_[y0 * stride + x0];
    return count == 0;
}

uint64_t Texture2D::nextStamp() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace eng
