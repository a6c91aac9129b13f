#include "engine/render/Texture2D.h"

#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace eng {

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
    if (glName_ && currentContext() && s_deleter) s_deleter(glName_);
}

bool Texture2D::loadPixels() {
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

void Texture2D::dropPixelsIfReloadable() {
    if (!path_.empty() && !decodeFailed_) image_ = Image();
}

void Texture2D::updateImage(Image image) {
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    dirty_ = true;
    noteNewPixels();
}

void Texture2D::noteNewPixels() {
    stamp_ = nextStamp();
    opaque_ = !image_.rgba.empty();
    for (size_t i = 3; i < image_.rgba.size() && opaque_; i += 4) opaque_ = image_.rgba[i] == 255;
}

uint64_t Texture2D::nextStamp() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace eng
