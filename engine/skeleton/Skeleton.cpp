/*
 * Holds the pose of one skeleton over shared, constant data. Local bone values and slot values
 * start from the setup pose and may then be changed from outside; world transforms follow only
 * when updateWorldTransform() runs. Attachments are looked up through the current skin at the
 * moment of asking.
 */
#include "engine/skeleton/Skeleton.h"

namespace eng {

Affine localTransform(float x, float y, float rotation, float scaleX, float scaleY) {
    float r = degToRad(rotation);
    float cs = std::cos(r), sn = std::sin(r);
    Affine t;
    t.a = cs * scaleX;
    t.b = sn * scaleX;
    t.c = -sn * scaleY;
    t.d = cs * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

// The data must contain at least one skin, the first being the default. The setup pose comes first
// because it sizes the local poses that the world update reads.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    skin_ = &data_->skins.front();
    bones_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    bonePoses_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bonePoses_.size(); ++i) bonePoses_[i] = data_->bones[i].setup;
    slotPoses_.resize(data_->slots.size());
    for (std::size_t i = 0; i < slotPoses_.size(); ++i)
        slotPoses_[i] = {data_->slots[i].color, data_->slots[i].setupAttachment};
}

// One forward pass is enough because a parent's index is lower than its child's; otherwise a child
// would use its parent's old transform.
void Skeleton::updateWorldTransform() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BonePose& p = bonePoses_[i];
        Affine local = localTransform(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = data_->bones[i].parent;
        bones_[i].world = parent < 0 ? local : bones_[parent].world * local;
    }
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[i];
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* s = data_->findSkin(name);
    if (!s) return false;
    skin_ = s;
    return true;
}

// A name the current skin lacks falls back to the default skin, so a skin need only list what it
// changes.
int Skeleton::attachmentOf(int slot) const {
    int nameIndex = slotPoses_[slot].attachment;
    if (nameIndex < 0) return -1;
    int a = skin_->find(slot, nameIndex);
    if (a < 0 && skin_ != &data_->skins.front()) a = data_->skins.front().find(slot, nameIndex);
    return a;
}

Affine Skeleton::attachmentTransform(const RegionAttachment& a) {
    return localTransform(a.x, a.y, a.rotation, a.scaleX, a.scaleY);
}

}  // namespace eng
