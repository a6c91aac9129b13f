/*
 * Turns sprite-sheet plists into named frames and remembers which sheet each name came from.
 * Loading finds the sheet's texture, reads each frame's dict, checks its rectangle against the
 * texture and hands the result to store(), which also takes frames added by hand. Four containers
 * must change together: the frames, the names each sheet owns, the owner of each name, and the
 * sheets that lost names. That bookkeeping lets a sheet be unloaded without touching names a later
 * one took, and lets a robbed sheet be loaded again.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Plist.h"

namespace eng {

namespace {

// Without metadata the plist's own path is reused, directory included, so "ui/hero.plist" gives
// "ui/hero.png". A name from the metadata is relative to the plist and gets its directory put in
// front.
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
    // Accepts two layouts, told apart by the "frame" key, and fills the same outputs from either.
    // The outputs may be half written when it returns false, so callers must drop them then.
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
        // Only the position and size are required in this layout. The original size falls back to
        // the frame's own size.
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
        // A frame without "sourceSize" counts as untrimmed: its original size is that of the
        // rectangle.
        original = rect.size;
        if (d.has("sourceSize") && !parsePlistSize(d["sourceSize"].asString(), original)) {
            why = "malformed \"sourceSize\"";
            return false;
        }
    }
    // An origin of 0 is valid, a width or height of 0 is not. The upper bounds are left to the
    // caller, which knows the texture.
    if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0) {
        why = "empty or negative rectangle";
        return false;
    }
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and never deleted, so its frames are not released during static
    // destruction at exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { addSpriteFramesWithFile(plist, nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Loaded once; again only when another sheet has since taken some of its frame names.
    if (sheets_.count(plist) && !incomplete_.count(plist)) return;
    // A reload takes every readable name back and makes new frame objects for them. If "hero" came
    // from A and then B, loading A again gives it to A and marks B incomplete in turn.
    incomplete_.erase(plist);
    PlistValue root = loadPlistFile(plist);
    // On a first load, returning here leaves the sheet unrecorded, so a later call reads the file
    // again.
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
    sheets_[plist];  // loaded, even when no frame could be read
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
        // The rectangle holds the upright size, and a rotated frame lies on its side in the
        // texture. A rotated 40x100 frame takes 100 across and 40 down: at x 950 in a 1024-wide
        // texture it ends at 1050 and is skipped, though upright it would end at 990.
        float usedW = rotated ? rect.size.height : rect.size.width, usedH = rotated ? rect.size.width : rect.size.height;
        if (!texture->isPlaceholder() &&
            (rect.origin.x + usedW > texture->getPixelsWide() || rect.origin.y + usedH > texture->getPixelsHigh())) {
            logError("SpriteFrameCache: %s: frame %s skipped (outside its %dx%d texture)", plist.c_str(), name.c_str(),
                     texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        // On the placeholder the rectangle tiles the checker (it repeats), so the frame keeps its size.
        store(name, SpriteFrame::create(texture, rect, rotated, offset, original), plist);
    }
}

// The single place where a frame gets its name. It moves ownership away from the previous sheet
// before recording the new one; an empty plist means that no sheet owns the frame.
void SpriteFrameCache::store(const std::string& name, SpriteFrame* frame, const std::string& plist) {
    // A name belongs to the sheet that set it last, so unloading an older sheet keeps the newer frame.
    if (auto it = owner_.find(name); it != owner_.end() && it->second != plist) {
        // Uses find rather than indexing, because indexing would create an entry and make an
        // unloaded sheet count as loaded.
        if (auto sheet = sheets_.find(it->second); sheet != sheets_.end()) sheet->second.erase(name);
        incomplete_.insert(it->second);
    }
    frames_[name] = frame;
    if (plist.empty()) {
        // With no owner recorded, unloading a sheet leaves this frame alone.
        owner_.erase(name);
    } else {
        owner_[name] = plist;
        sheets_[plist].insert(name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A null frame is ignored, and a frame already stored under the name stays.
    if (!frame) return;
    store(name, frame, "");
}

// The returned pointer carries no reference for the caller. The cache's own reference ends when
// the name is removed or replaced.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Names taken over by another sheet have already left this set through store(), so what remains
// can be erased without checking owners.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second) {
        frames_.erase(name);
        owner_.erase(name);
    }
    sheets_.erase(it);
    incomplete_.erase(plist);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    if (auto it = owner_.find(name); it != owner_.end()) {
        // The sheet still counts as loaded, even when its last name goes.
        sheets_[it->second].erase(name);
        owner_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Sheets are forgotten along with their frames; otherwise the next load of a plist would
    // return early and its frames would stay missing.
    sheets_.clear();
    owner_.clear();
    incomplete_.clear();
}

}  // namespace eng
