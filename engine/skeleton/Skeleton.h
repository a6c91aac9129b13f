#pragma once
// The pose of one skeleton instance: local bone values, world transforms, slot colours and attachments.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

// A bone of a posed skeleton, in the skeleton's space (the node's space).
struct Bone {
    const BoneData* data = nullptr;
    Affine world;
    const std::string& getName() const { return data->name; }
    float getWorldX() const { return world.tx; }
    float getWorldY() const { return world.ty; }
    // Degrees counter-clockwise of the bone's x axis.
    float getWorldRotation() const { return radToDeg(std::atan2(world.b, world.a)); }
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

    void setToSetupPose();
    // World transforms from the local values (parents come before children).
    void updateWorldTransform();

    std::vector<BonePose>& bonePoses() { return bonePoses_; }
    std::vector<SlotPose>& slotPoses() { return slotPoses_; }
    const std::vector<SlotPose>& slotPoses() const { return slotPoses_; }
    const std::vector<Bone>& bones() const { return bones_; }
    Bone* findBone(const std::string& name);

    // Selects a named skin of the data ("default" always exists); false when unknown.
    bool setSkin(const std::string& name);
    // Attachment index (into data().attachments) the slot shows now, or -1.
    int attachmentOf(int slot) const;
    // Local transform of an attachment in its bone's space.
    static Affine attachmentTransform(const RegionAttachment& a);

private:
    std::shared_ptr<const SkeletonData> data_;
    const Skin* skin_ = nullptr;
    std::vector<BonePose> bonePoses_;
    std::vector<SlotPose> slotPoses_;
    std::vector<Bone> bones_;
};

// translate * rotate (ccw degrees) * scale.
Affine localTransform(float x, float y, float rotation, float scaleX, float scaleY);

}  // namespace eng
