#pragma once
// Frames by name, filled from sprite-sheet plists. The sheet's texture lives next to the plist.
#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the sheet (once per file, again when a later sheet took some of its names). A missing file or malformed plist logs and adds
    // nothing; frames with missing keys are skipped with a log line; a missing or unreadable texture
    // gives frames on the placeholder checker.
    void addSpriteFramesWithFile(const std::string& plist);
    // The same with an explicit texture (the plist's own texture name is ignored).
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSheetLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when missing (no log: callers look up first and load the sheet when needed).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Removes the frames this sheet set; a name another sheet loaded later stays with that sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    void store(const std::string& name, SpriteFrame* frame, const std::string& plist);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::set<std::string>> sheets_;  // plist -> the frame names it owns
    std::map<std::string, std::string> owner_;             // frame name -> the sheet that set it
    std::set<std::string> incomplete_;                     // sheets that lost names to later sheets
};

}  // namespace eng
