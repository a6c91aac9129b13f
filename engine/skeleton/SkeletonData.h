#pragma once
// Immutable skeleton data read from our JSON format (docs/skeleton.md): bones, slots, skins of region
// attachments and animations. Loaded once per file and shared by every skeleton built from it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"

namespace eng {

// A bone's local values: translate(x, y) * rotate(rotation ccw) * scale(scaleX, scaleY).
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for the root
    BonePose setup;
    float length = 0;
};

enum class SlotBlend { Normal, Additive };

struct SlotData {
    std::string name;
    int bone = 0;
    int setupAttachment = -1;  // index into attachmentNames, -1 = nothing shown
    Color4F color;
    SlotBlend blend = SlotBlend::Normal;
    // Every attachment name this slot can show (from any skin or attachment key), by index.
    std::vector<std::string> attachmentNames;
};

struct RegionAttachment {
    std::string name;
    std::string region;  // looked up in the atlas given at load time
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;  // 0 = the region's original size
    Color4F color;
};

struct Skin {
    std::string name;
    // table[slot][attachment name index] = index into SkeletonData::attachments, or -1.
    std::vector<std::vector<int>> table;
    int find(int slot, int nameIndex) const {
        if (slot < 0 || slot >= static_cast<int>(table.size())) return -1;
        const auto& row = table[slot];
        return nameIndex >= 0 && nameIndex < static_cast<int>(row.size()) ? row[nameIndex] : -1;
    }
};

enum class Curve : uint8_t { Linear, Stepped };

struct FloatKey {
    float time = 0, value = 0;
    Curve curve = Curve::Linear;
};
struct Vec2Key {
    float time = 0, x = 0, y = 0;
    Curve curve = Curve::Linear;
};
struct ColorKey {
    float time = 0;
    Color4F color;
    Curve curve = Curve::Linear;
};
struct AttachmentKey {
    float time = 0;
    int nameIndex = -1;  // into the slot's attachmentNames; -1 hides the slot
};
struct EventKey {
    float time = 0;
    std::string name;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<Vec2Key> translate;
    std::vector<FloatKey> rotate;
    std::vector<Vec2Key> scale;
};
struct SlotTimeline {
    int slot = 0;
    std::vector<ColorKey> color;
    std::vector<AttachmentKey> attachment;
};

struct SlotPose {
    Color4F color;
    int attachment = -1;  // attachment name index of the slot
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;

    // Overwrites the values this animation keys at `time` (clamped to its keys); the rest is left as is.
    void apply(float time, const std::vector<BoneData>& setup, std::vector<BonePose>& bones,
               std::vector<SlotPose>& slots) const;
};

class SkeletonData {
public:
    // Parses the JSON text; on failure returns null and says why in `error`.
    static std::shared_ptr<const SkeletonData> parse(const std::string& json, std::string& error);
    // The data of an asset file, parsed once and cached; null (and one log line) on failure.
    static std::shared_ptr<const SkeletonData> load(const std::string& file);
    static void clearCache();

    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<RegionAttachment> attachments;
    std::vector<Skin> skins;  // skins[0] is "default" (possibly empty)
    std::vector<Animation> animations;
    std::vector<std::string> eventNames;

    int findBone(const std::string& n) const { return indexOf(boneIndex_, n); }
    int findSlot(const std::string& n) const { return indexOf(slotIndex_, n); }
    const Skin* findSkin(const std::string& n) const;
    const Animation* findAnimation(const std::string& n) const;

private:
    friend class SkeletonJsonReader;
    static int indexOf(const std::unordered_map<std::string, int>& m, const std::string& n) {
        auto it = m.find(n);
        return it == m.end() ? -1 : it->second;
    }
    std::unordered_map<std::string, int> boneIndex_, slotIndex_, animationIndex_;
};

}  // namespace eng
