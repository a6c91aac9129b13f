#include "engine/sprite/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Plist.h"

namespace eng {

namespace {

std::string directoryOf(const std::string& file) {
    auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string textureNameFor(const std::string& plist, const PlistValue& root) {
    std::string name = root["metadata"]["textureFileName"].asString();
    if (name.empty()) {
        // Sheets without metadata name their picture after themselves.
        auto dot = plist.find_last_of('.');
        return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    return directoryOf(plist) + name;
}

// One frame's dict; false (with the reason) when a required key is missing or malformed.
bool readFrame(const PlistValue& d, Rect& rect, bool& rotated, Vec2& offset, Size& original, std::string& why) {
    if (!d.isDict()) {
        why = "not a dict";
        return false;
    }
    if (!d.has("frame")) {
        // The older layout: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight.
        if (!d.has("x") || !d.has("y") || !d.has("width") || !d.has("height")) {
            why = "no \"frame\" key";
            return false;
        }
        rect = Rect(float(d["x"].asDouble()), float(d["y"].asDouble()), float(d["width"].asDouble()),
                    float(d["height"].asDouble()));
        offset = {float(d["offsetX"].asDouble()), float(d["offsetY"].asDouble())};
        original = {float(d["originalWidth"].asDouble(rect.size.width)), float(d["originalHeight"].asDouble(rect.size.height))};
        rotated = false;
    } else {
        if (!parsePlistRect(d["frame"].asString(), rect)) {
            why = "malformed \"frame\" " + d["frame"].asString();
            return false;
        }
        rotated = d["rotated"].asBool(false);
        offset = {};
        if (d.has("offset") && !parsePlistPoint(d["offset"].asString(), offset)) {
            why = "malformed \"offset\"";
            return false;
        }
        original = rect.size;
        if (d.has("sourceSize") && !parsePlistSize(d["sourceSize"].asString(), original)) {
            why = "malformed \"sourceSize\"";
            return false;
        }
    }
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0) {
        why = "empty or negative rectangle";
        return false;
    }
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { addSpriteFramesWithFile(plist, nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (sheets_.count(plist)) return;
    PlistValue root = loadPlistFile(plist);
    if (root.isNull()) return;  // logged by the reader
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        logError("SpriteFrameCache: %s has no \"frames\" dict", plist.c_str());
        return;
    }
    if (!texture) {
        std::string textureName = textureNameFor(plist, root);
        texture = TextureCache::getInstance()->addImage(textureName);
        if (!texture) {
            logError("SpriteFrameCache: texture %s of %s is missing; frames show a placeholder", textureName.c_str(),
                     plist.c_str());
            texture = TextureCache::getInstance()->getPlaceholder();
        }
    }
    auto& names = sheets_[plist];
    for (const std::string& name : frames.keys()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        std::string why;
        if (!readFrame(frames[name], rect, rotated, offset, original, why)) {
            logError("SpriteFrameCache: %s: frame %s skipped (%s)", plist.c_str(), name.c_str(), why.c_str());
            continue;
        }
        // On the placeholder the rectangle tiles the checker (it repeats), so the frame keeps its size.
        frames_[name] = SpriteFrame::create(texture, rect, rotated, offset, original);
        names.insert(name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    for (auto& [plist, names] : sheets_) names.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace eng
