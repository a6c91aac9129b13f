/*
 * Converts skeleton JSON into indexed data and applies animations to a pose. The reader goes
 * through bones, slots, skins and animations in that order, since each part refers by name to
 * earlier ones and stores indices instead. The first error stops the conversion and no partial
 * data is returned. Files are parsed through a shared cache, and the resulting constant data can
 * serve many skeletons. At playback an animation is sampled at a given time and combined with the
 * setup pose.
 */
#include "engine/skeleton/SkeletonData.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/AssetCache.h"
#include "engine/skeleton/Timeline.h"

namespace eng {

// Reads the JSON tree into SkeletonData. Every fault records the first error and makes the read fail;
// jsoncpp is only asked for values whose type was checked first, so it never throws.
class SkeletonJsonReader {
public:
    // Keeps a reference to the caller's string, which must be empty at the start because an empty
    // string means success.
    explicit SkeletonJsonReader(std::string& error) : error_(error) {}

    std::shared_ptr<SkeletonData> read(const Json::Value& root) {
        auto data = std::make_shared<SkeletonData>();
        d_ = data.get();
        if (!root.isObject()) return fail("the top level is not an object");
        if (const Json::Value* sk = member(root, "skeleton", Json::objectValue))
            d_->name = str(*sk, "name", "");
        // Has no result of its own: a wrong type here is recorded in error_, and the check after
        // the first bone then stops the read.
        readEvents(root);
        // The order is fixed: slots look up bones, skins look up slots, and animations look up
        // both. The short circuit stops at the first part that fails.
        if (!readBones(root) || !readSlots(root) || !readSkins(root) || !readAnimations(root)) return nullptr;
        return ok() ? data : nullptr;
    }

private:
    bool ok() const { return error_.empty(); }
    std::nullptr_t fail(const std::string& why) {
        // Keeps the first message, so callers further out can add a general one without hiding the
        // precise cause.
        if (error_.empty()) error_ = why;
        return nullptr;
    }
    bool failed(const std::string& why) {
        fail(why);
        return false;
    }

    // The member `key` of `obj` when present; a member of another type is an error (null returned).
    const Json::Value* member(const Json::Value& obj, const char* key, Json::ValueType type) {
        // An explicit null counts as absent. As null also comes back for a wrong type, callers
        // that must tell the two apart check ok() afterwards.
        const Json::Value* v = obj.find(key, key + std::strlen(key));
        if (!v || v->isNull()) return nullptr;
        // realValue stands for any number here, so both 3 and 3.5 are accepted; other types must
        // match exactly.
        bool right = type == Json::realValue ? v->isNumeric() : v->type() == type;
        if (!right) {
            fail(std::string("\"") + key + "\" has the wrong type");
            return nullptr;
        }
        return v;
    }
    // On a bad value this records the error and still returns the default, so a caller can read
    // several fields in a row and check ok() once at the end.
    float num(const Json::Value& obj, const char* key, float def) {
        const Json::Value* v = member(obj, key, Json::realValue);
        if (!v) return def;
        double x = v->asDouble();
        // Tested as a double before narrowing, so an infinite or huge value never reaches the
        // float arithmetic of the poses.
        if (!std::isfinite(x) || std::fabs(x) > 1e9) {
            fail(std::string("\"") + key + "\" is not a usable number");
            return def;
        }
        return static_cast<float>(x);
    }
    std::string str(const Json::Value& obj, const char* key, const std::string& def) {
        const Json::Value* v = member(obj, key, Json::stringValue);
        return v ? v->asString() : def;
    }
    bool has(const Json::Value& obj, const char* key) {
        const Json::Value* v = obj.find(key, key + std::strlen(key));
        return v && !v->isNull();
    }
    // A missing colour is opaque white, which leaves a tint unchanged when multiplied.
    Color4F color(const Json::Value& obj, const char* key) {
        std::string text = str(obj, key, "ffffffff");
        Color4F c;
        if (!parseColor(text, c)) fail(std::string("\"") + key + "\" is not a colour rrggbb[aa]: " + text);
        return c;
    }
    // Takes two hex digits per channel, in either case, with alpha 1 when only six digits are
    // given. For "ff8000" the middle pair gives 8 * 16 + 0 = 128, so the result is about (1,
    // 0.502, 0, 1).
    static bool parseColor(const std::string& s, Color4F& out) {
        if (s.size() != 6 && s.size() != 8) return false;
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < s.size(); i += 2) {
            int v = 0;
            for (std::size_t j = i; j < i + 2; ++j) {
                char c = s[j];
                int digit = c >= '0' && c <= '9' ? c - '0'
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (digit < 0) return false;
                v = v * 16 + digit;
            }
            ch[i / 2] = v / 255.f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }

    void readEvents(const Json::Value& root) {
        const Json::Value* ev = member(root, "events", Json::objectValue);
        if (!ev) return;
        for (const auto& name : ev->getMemberNames()) d_->eventNames.push_back(name);
    }

    bool readBones(const Json::Value& root) {
        const Json::Value* bones = member(root, "bones", Json::arrayValue);
        // When "bones" has the wrong type, member() has already recorded that, and this message is
        // dropped.
        if (!bones || bones->empty()) return failed("a skeleton needs at least one bone");
        for (Json::ArrayIndex i = 0; i < bones->size(); ++i) {
            const Json::Value& b = (*bones)[i];
            if (!b.isObject()) return failed("bone " + std::to_string(i) + " is not an object");
            BoneData bone;
            bone.name = str(b, "name", "");
            if (bone.name.empty()) return failed("bone " + std::to_string(i) + " has no name");
            if (d_->boneIndex_.count(bone.name)) return failed("bone \"" + bone.name + "\" is defined twice");
            if (has(b, "parent")) {
                std::string parent = str(b, "parent", "");
                // Only bones already read can be found, so a parent's index is below its child's.
                // Skeleton::updateWorldTransform() depends on this, and it also rules out cycles.
                bone.parent = d_->findBone(parent);
                if (bone.parent < 0)
                    return failed("bone \"" + bone.name + "\" names an unknown (or later) parent \"" + parent + "\"");
            } else if (i > 0) {
                return failed("bone \"" + bone.name + "\" has no parent; only the first bone may be the root");
            }
            bone.setup = {num(b, "x", 0), num(b, "y", 0), num(b, "rotation", 0), num(b, "scaleX", 1),
                          num(b, "scaleY", 1)};
            bone.length = num(b, "length", 0);
            if (bone.length < 0) return failed("bone \"" + bone.name + "\" has a negative length");
            // The empty text adds nothing; it only returns false, with the error that one of the
            // reads above recorded.
            if (!ok()) return failed("");
            // The index is the size before the push, and the name must be used before the bone is
            // moved away.
            d_->boneIndex_[bone.name] = static_cast<int>(d_->bones.size());
            d_->bones.push_back(std::move(bone));
        }
        return ok();
    }

    // Gives an attachment name its number within one slot, adding it on first use. In a new slot
    // "sword" gets 0, "axe" gets 1, and "sword" asked again gives 0. Numbers stay fixed because
    // names are only appended, so setup values, skin rows and animation keys can all share them.
    int nameIndex(SlotData& slot, const std::string& name) {
        for (std::size_t i = 0; i < slot.attachmentNames.size(); ++i)
            if (slot.attachmentNames[i] == name) return static_cast<int>(i);
        slot.attachmentNames.push_back(name);
        return static_cast<int>(slot.attachmentNames.size() - 1);
    }

    bool readSlots(const Json::Value& root) {
        const Json::Value* slots = member(root, "slots", Json::arrayValue);
        // Slots are optional, so a null result is a failure only when an error was recorded with
        // it.
        if (!ok()) return false;
        if (!slots) return true;
        for (Json::ArrayIndex i = 0; i < slots->size(); ++i) {
            const Json::Value& s = (*slots)[i];
            if (!s.isObject()) return failed("slot " + std::to_string(i) + " is not an object");
            SlotData slot;
            slot.name = str(s, "name", "");
            if (slot.name.empty()) return failed("slot " + std::to_string(i) + " has no name");
            if (d_->slotIndex_.count(slot.name)) return failed("slot \"" + slot.name + "\" is defined twice");
            std::string bone = str(s, "bone", "");
            slot.bone = d_->findBone(bone);
            if (slot.bone < 0) return failed("slot \"" + slot.name + "\" names an unknown bone \"" + bone + "\"");
            std::string attachment = str(s, "attachment", "");
            // Registered before any skin is read, so the setup attachment has number 0 in its
            // slot. Whether a skin provides it is not checked here.
            if (!attachment.empty()) slot.setupAttachment = nameIndex(slot, attachment);
            slot.color = color(s, "color");
            std::string blend = str(s, "blend", "normal");
            if (blend == "additive") slot.blend = SlotBlend::Additive;
            else if (blend != "normal") return failed("slot \"" + slot.name + "\" has an unknown blend \"" + blend + "\"");
            if (!ok()) return false;
            d_->slotIndex_[slot.name] = static_cast<int>(d_->slots.size());
            d_->slots.push_back(std::move(slot));
        }
        return true;
    }

    bool readSkins(const Json::Value& root) {
        // The default skin is created first even when the file has none; Skeleton takes
        // skins.front() as its start and fallback.
        d_->skins.push_back(Skin{"default", {}});
        const Json::Value* skins = member(root, "skins", Json::objectValue);
        if (!ok()) return false;
        if (!skins) return true;
        for (const auto& skinName : skins->getMemberNames()) {
            const Json::Value& skinValue = (*skins)[skinName];
            if (!skinValue.isObject()) return failed("skin \"" + skinName + "\" is not an object");
            // The pointer is taken anew for each skin, because push_back may move the vector; no
            // skin is added while it is in use.
            Skin* skin = &d_->skins[0];
            if (skinName != "default") {
                d_->skins.push_back(Skin{skinName, {}});
                skin = &d_->skins.back();
            }
            // One row per slot, addressed by slot index, which is why the slots must be complete
            // by now.
            skin->table.resize(d_->slots.size());
            for (const auto& slotName : skinValue.getMemberNames()) {
                int slot = d_->findSlot(slotName);
                if (slot < 0) return failed("skin \"" + skinName + "\" names an unknown slot \"" + slotName + "\"");
                const Json::Value& entries = skinValue[slotName];
                if (!entries.isObject()) return failed("skin \"" + skinName + "\" slot \"" + slotName + "\" is not an object");
                for (const auto& attachmentName : entries.getMemberNames()) {
                    if (!readAttachment(*skin, slot, attachmentName, entries[attachmentName])) return false;
                }
            }
        }
        return true;
    }

    // Adds one region to the shared attachment list and enters its index in the skin's row for the
    // slot. The same name in two skins gives two attachments under one name number, which is how a
    // change of skin swaps pictures without touching slot poses.
    bool readAttachment(Skin& skin, int slot, const std::string& name, const Json::Value& a) {
        std::string where = "attachment \"" + name + "\" of slot \"" + d_->slots[slot].name + "\"";
        if (!a.isObject()) return failed(where + " is not an object");
        std::string type = str(a, "type", "region");
        if (type != "region") {
            // An unsupported type is only a warning: the rest of the file still loads, and the
            // name gets no entry in this skin.
            logWarn("skeleton: %s has unsupported type \"%s\"; skipped", where.c_str(), type.c_str());
            return ok();
        }
        RegionAttachment r;
        r.name = name;
        // The atlas region defaults to the attachment's own name.
        r.region = str(a, "region", name);
        r.x = num(a, "x", 0);
        r.y = num(a, "y", 0);
        r.rotation = num(a, "rotation", 0);
        r.scaleX = num(a, "scaleX", 1);
        r.scaleY = num(a, "scaleY", 1);
        // A size of 0 means not given; SkeletonAnimation then takes it from the atlas.
        r.width = num(a, "width", 0);
        r.height = num(a, "height", 0);
        r.color = color(a, "color");
        if (!ok()) return false;
        if (r.width < 0 || r.height < 0) return failed(where + " has a negative size");
        int index = nameIndex(d_->slots[slot], name);
        auto& row = skin.table[slot];
        // Rows grow on demand, with -1 for names this skin lacks. Entering number 2 into an empty
        // row makes it -1, -1 and then the new attachment index.
        if (static_cast<int>(row.size()) <= index) row.resize(index + 1, -1);
        row[index] = static_cast<int>(d_->attachments.size());
        d_->attachments.push_back(std::move(r));
        return true;
    }

    // Reads the keys of one timeline: an array of objects with increasing "time".
    template <class Key, class Fill>
    bool readKeys(const Json::Value& owner, const char* kind, const std::string& where, std::vector<Key>& out,
                  Fill fill) {
        // A missing timeline is fine and leaves `out` empty, which Animation::apply() takes as a
        // channel not to touch.
        const Json::Value* keys = member(owner, kind, Json::arrayValue);
        if (!ok()) return false;
        if (!keys) return true;
        float last = 0;
        for (Json::ArrayIndex i = 0; i < keys->size(); ++i) {
            const Json::Value& k = (*keys)[i];
            std::string at = where + " " + kind + " key " + std::to_string(i);
            if (!k.isObject()) return failed(at + " is not an object");
            Key key;
            // A missing time means 0, so it passes only for keys at the very start.
            key.time = num(k, "time", 0);
            if (key.time < 0) return failed(at + " has a negative time");
            // Equal times are allowed, only going back is refused. The last key therefore has the
            // greatest time, which readAnimation() uses for the duration.
            if (i > 0 && key.time < last) return failed(at + " is earlier than the key before it");
            last = key.time;
            // This also catches a bad number in "time", which num() turned into 0. The general
            // message survives only when nothing more precise was recorded, as for an event
            // without a name.
            if (!fill(k, key) || !ok()) return failed(at + " is malformed");
            out.push_back(std::move(key));
        }
        return true;
    }
    template <class Key>
    bool readCurve(const Json::Value& k, Key& key) {
        // Only "stepped" changes the key; "linear" leaves the key's initial curve as it is.
        std::string curve = str(k, "curve", "linear");
        if (curve == "stepped") key.curve = Curve::Stepped;
        else if (curve != "linear") return failed("unknown curve \"" + curve + "\"");
        return true;
    }

    bool readAnimations(const Json::Value& root) {
        const Json::Value* anims = member(root, "animations", Json::objectValue);
        if (!ok()) return false;
        if (!anims) return true;
        for (const auto& name : anims->getMemberNames()) {
            const Json::Value& a = (*anims)[name];
            if (!a.isObject()) return failed("animation \"" + name + "\" is not an object");
            Animation anim;
            anim.name = name;
            if (!readAnimation(a, anim)) return false;
            // A name occurs once here because the parser refuses duplicate keys, so no index entry
            // is overwritten.
            d_->animationIndex_[name] = static_cast<int>(d_->animations.size());
            d_->animations.push_back(std::move(anim));
        }
        return true;
    }

    // Reads all timelines of one animation while tracking the latest key time in `end`, which
    // becomes the duration unless the file gives a longer one.
    bool readAnimation(const Json::Value& a, Animation& anim) {
        std::string where = "animation \"" + anim.name + "\"";
        float end = 0;
        auto extend = [&end](const auto& keys) {
            if (!keys.empty()) end = std::max(end, keys.back().time);
        };
        if (const Json::Value* bones = member(a, "bones", Json::objectValue)) {
            for (const auto& boneName : bones->getMemberNames()) {
                BoneTimeline t;
                t.bone = d_->findBone(boneName);
                if (t.bone < 0) return failed(where + " names an unknown bone \"" + boneName + "\"");
                const Json::Value& tl = (*bones)[boneName];
                if (!tl.isObject()) return failed(where + " bone \"" + boneName + "\" is not an object");
                std::string at = where + " bone \"" + boneName + "\"";
                // Builds the key reader for two-part values with a chosen default. Translation is
                // added to the setup pose and scale multiplies it, so 0 and 1 are the values that
                // change nothing: a scale key with only "x" leaves the height alone.
                auto vec2 = [this](float def) {
                    return [this, def](const Json::Value& k, Vec2Key& key) {
                        key.x = num(k, "x", def);
                        key.y = num(k, "y", def);
                        return readCurve(k, key);
                    };
                };
                if (!readKeys(tl, "translate", at, t.translate, vec2(0)) ||
                    !readKeys(tl, "rotate", at, t.rotate,
                              [this](const Json::Value& k, FloatKey& key) {
                                  key.value = num(k, "angle", 0);
                                  return readCurve(k, key);
                              }) ||
                    !readKeys(tl, "scale", at, t.scale, vec2(1)))
                    return false;
                extend(t.translate);
                extend(t.rotate);
                extend(t.scale);
                anim.bones.push_back(std::move(t));
            }
        }
        // A "bones" member of the wrong type looks absent to the condition above; this check turns
        // it into a failure.
        if (!ok()) return false;
        if (const Json::Value* slots = member(a, "slots", Json::objectValue)) {
            for (const auto& slotName : slots->getMemberNames()) {
                SlotTimeline t;
                t.slot = d_->findSlot(slotName);
                if (t.slot < 0) return failed(where + " names an unknown slot \"" + slotName + "\"");
                const Json::Value& tl = (*slots)[slotName];
                if (!tl.isObject()) return failed(where + " slot \"" + slotName + "\" is not an object");
                std::string at = where + " slot \"" + slotName + "\"";
                // The reference holds through the key reading below, as no slot is added after
                // readSlots(). It is not const because a key may bring in a name that no skin has
                // mentioned.
                SlotData& slot = d_->slots[t.slot];
                if (!readKeys(tl, "color", at, t.color,
                              [this](const Json::Value& k, ColorKey& key) {
                                  key.color = color(k, "color");
                                  return readCurve(k, key);
                              }) ||
                    !readKeys(tl, "attachment", at, t.attachment,
                              [this, &slot](const Json::Value& k, AttachmentKey& key) {
                                  std::string n = str(k, "name", "");
                                  // An empty or missing name becomes -1, which makes the slot show
                                  // nothing from this key on.
                                  key.nameIndex = n.empty() ? -1 : nameIndex(slot, n);
                                  return true;
                              }))
                    return false;
                extend(t.color);
                extend(t.attachment);
                anim.slots.push_back(std::move(t));
            }
        }
        if (!ok()) return false;
        if (!readKeys(a, "events", where, anim.events, [this](const Json::Value& k, EventKey& key) {
                key.name = str(k, "name", "");
                // False without a recorded error, so readKeys() reports the key as malformed.
                return !key.name.empty();
            }))
            return false;
        extend(anim.events);
        anim.duration = end;
        if (has(a, "duration")) {
            float d = num(a, "duration", end);
            if (!ok()) return false;
            // Rounding in a writer may put the last key a hair past the duration it meant.
            if (d < end - 1e-4f) return failed(where + " has a duration shorter than its last key");
            // Never ends before the last key. With a last key at 1.0, a stated 0.99995 is within
            // the tolerance and becomes 1.0, a stated 2 stays 2, and 0.9 has been refused above.
            anim.duration = std::max(d, end);
        }
        return ok();
    }

    std::string& error_;
    SkeletonData* d_ = nullptr;
};

std::shared_ptr<const SkeletonData> SkeletonData::parse(const std::string& json, std::string& error) {
    error.clear();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Otherwise a repeated bone or animation name would silently replace the earlier one, since an
    // object keeps one value per key.
    builder["rejectDupKeys"] = true;
    // Limits the nesting depth, so a deeply nested text ends in an exception caught below instead
    // of exhausting the call stack.
    builder["stackLimit"] = 200;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseErrors;
    try {
        if (!reader->parse(json.data(), json.data() + json.size(), &root, &parseErrors)) {
            error = "not valid JSON: " + parseErrors;
            return nullptr;
        }
        SkeletonJsonReader r(error);
        auto data = r.read(root);
        // Makes sure that a null result comes with a reason.
        if (!data && error.empty()) error = "unreadable skeleton";
        return data;
    } catch (const std::exception& e) {  // a jsoncpp limit (depth) reports by throwing
        error = std::string("not valid JSON: ") + e.what();
        return nullptr;
    }
}

namespace {
AssetCache<SkeletonData>& dataCache() {
    static AssetCache<SkeletonData> cache;
    return cache;
}
}  // namespace

// The loader callback ignores the full path, as skeleton data refers to no neighbouring file. The
// caller shares ownership of the result, so it outlives a later clearCache().
std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& file) {
    return loadCachedAsset(dataCache(), file, "skeleton", [](const std::string& text, const std::string&,
                                                             std::string& error) { return parse(text, error); });
}

void SkeletonData::clearCache() { dataCache().clear(); }

// A linear search that returns a pointer into this data, so whoever keeps it must keep the data
// alive too.
const Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    int i = indexOf(animationIndex_, n);
    return i < 0 ? nullptr : &animations[i];
}

// Writes absolute values worked out from the setup pose, not from the pose passed in, so repeated
// calls do not add up. Channels without keys keep what the vectors hold, hence the caller sets the
// starting pose first. Both vectors must cover all bones and slots of the data, because the
// indices are used unchecked. Events are not handled here.
void Animation::apply(float time, const std::vector<BoneData>& setup, std::vector<BonePose>& bones,
                      std::vector<SlotPose>& slots) const {
    for (const auto& t : this->bones) {
        const BonePose& s = setup[t.bone].setup;
        BonePose& p = bones[t.bone];
        if (!t.translate.empty()) {
            // With a setup x of 10 and a sampled 5 the bone stands at 15.
            Vec2 v = sampleVec2(t.translate, time);
            p.x = s.x + v.x;
            p.y = s.y + v.y;
        }
        if (!t.rotate.empty()) p.rotation = s.rotation + sampleAngle(t.rotate, time);
        if (!t.scale.empty()) {
            Vec2 v = sampleVec2(t.scale, time);
            // Scale is relative as well: a setup scale of 2 and a sampled 0.5 give 1.
            p.scaleX = s.scaleX * v.x;
            p.scaleY = s.scaleY * v.y;
        }
    }
    for (const auto& t : this->slots) {
        SlotPose& p = slots[t.slot];
        // Unlike the bone channels, a colour key replaces the setup colour.
        if (!t.color.empty()) p.color = sampleColor(t.color, time);
        if (!t.attachment.empty()) {
            const AttachmentKey* k = lastKeyAtOrBefore(t.attachment, time);
            // Before the first attachment key there is no key to take, and the slot keeps the
            // attachment it came with.
            if (k) p.attachment = k->nameIndex;
        }
    }
}

}  // namespace eng
