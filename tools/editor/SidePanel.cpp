/*
 * Builds four captioned text fields with hints beside them and passes what is typed to a callback.
 * show() fills the fields from the model. A tap attaches a field to the keyboard, and a tap
 * elsewhere or commit() detaches it. The detach handler is the one place where text reaches the
 * callback, so all ways of ending an entry go through it. The attach and detach handlers also
 * redraw the frames to mark the field in use.
 */
#include "SidePanel.h"

#include <algorithm>

#include "common/AllBubbles.h"
#include "engine/base/Log.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/DrawNode.h"

namespace editor {

namespace {

const char* kModelNames[] = {"钥匙", "步数", "时间", "追逐"};
// What the limit counts in each model.
const char* kLimitUnits[] = {"（不用）", "发", "秒", "米"};

constexpr float kRowHeight = 30;

// Anchored at the left middle, so the position given is the left end of the text and the centre of
// its row.
eng::TextLabel* label(const std::string& s, float size, eng::Color3B colour) {
    auto* l = eng::TextLabel::create(s, "Arial", size);
    l->setColor(colour);
    l->setAnchorPoint({0, 0.5f});
    return l;
}

}  // namespace

SidePanel* SidePanel::create(Take take) {
    auto* p = new SidePanel();
    p->init();
    p->take_ = std::move(take);
    p->build();
    p->autorelease();
    return p;
}

void SidePanel::build() {
    frames_ = eng::DrawNode::create();
    addChild(frames_);
    targetIcons_ = eng::Node::create();
    addChild(targetIcons_);
    // Two short fields side by side, then the two long ones, one a row.
    const struct {
        Field field;
        const char* caption;
        float x, y, width;
    } layout[] = {
        {Field::Model, "模式", 10, 340, 44},
        {Field::Limit, "限制", 230, 340, 84},
        {Field::Factors, "分数", 10, 297, 250},
        {Field::Targets, "目标", 10, 254, 250},
    };
    // The boxes keep the order of the layout, and show() and showTargets() pick them by index: 0
    // model, 1 limit, 2 factors, 3 targets. Reordering the layout means changing those too.
    for (const auto& l : layout) {
        eng::TextLabel* caption = label(l.caption, 20, {200, 200, 215});
        caption->setPosition(l.x, l.y);
        addChild(caption);
        // The area is centred on the caption's height. The model field, at x 10 and y 340, covers
        // x 58 to 102 and y 325 to 355.
        Box box{l.field, eng::Rect(l.x + 48, l.y - kRowHeight / 2, l.width, kRowHeight)};
        box.input = eng::TextField::create("", "Arial", 20);
        box.input->setAnchorPoint({0, 0.5f});
        box.input->setPosition(box.area.getMinX() + 6, l.y);
        box.input->setTextColor({255, 255, 255});
        box.input->setMaxLength(40);
        box.input->setDelegate(this);
        addChild(box.input, 1);
        box.hint = label("", 18, {160, 200, 160});
        box.hint->setPosition(box.area.getMaxX() + 8, l.y);
        addChild(box.hint);
        boxes_.push_back(box);
    }
    drawBoxes(nullptr);
}

void SidePanel::drawBoxes(const eng::TextField* typing) {
    // The frames are one drawing, so a change of the active field redraws all four. A null
    // argument matches no box and leaves them all plain.
    frames_->clear();
    for (const Box& b : boxes_) {
        const eng::Vec2 lo = b.area.origin, hi{b.area.getMaxX(), b.area.getMaxY()};
        const eng::Vec2 corners[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        const bool active = b.input == typing;
        frames_->drawPolygon(corners, 4, {0.05f, 0.06f, 0.1f, 1}, active ? 2.f : 1.f,
                             active ? eng::Color4F{1, 0.85f, 0.3f, 1} : eng::Color4F{0.45f, 0.47f, 0.6f, 1});
    }
}

void SidePanel::show(const EditorModel& model) {
    const levels::ModelRow& row = model.level().row;
    for (Box& b : boxes_) b.input->setString(model.fieldText(b.field));
    // Keeps a model number outside 0 to 3 from indexing past the name and unit arrays.
    const int m = std::clamp(row.model, 0, 3);
    boxes_[0].hint->setString(kModelNames[m]);
    boxes_[1].hint->setString(kLimitUnits[m]);
    // The battle keeps the default factors on key levels up to 4.
    boxes_[2].hint->setString(m == 0 && model.level().number <= 4 ? "（1–4 关的钥匙关用默认）" : "逐个升高");
    // Key levels play without colour targets.
    boxes_[3].hint->setString(m == 0 ? "（钥匙关不用）" : "");
    showTargets(row);
}

void SidePanel::showTargets(const levels::ModelRow& row) {
    targetIcons_->removeAllChildren();
    if (row.model == 0) return;
    const Box& box = boxes_[3];
    // The targets box ends at x 308, so icons start at 332 and step by 80: 332, 412, 492 and 572
    // fit, and a fifth at 652 is past the limit of 600. A skipped colour takes up no space.
    float x = box.area.getMaxX() + 24;
    for (auto [kind, count] : row.targets) {
        if (kind < 1 || kind > 6 || x > 600) continue;  // the rules report a bad colour
        if (AllBubbles* b = AllBubbles::create(static_cast<BubleType>(kind), SKILL_PLAIN, false)) {
            b->setScale(0.42f);
            b->setPosition(x, box.area.getMidY());
            targetIcons_->addChild(b);
        }
        auto* n = label(eng::format("×%d", count), 18, {235, 235, 245});
        n->setPosition(x + 16, box.area.getMidY());
        targetIcons_->addChild(n);
        x += 80;
    }
}

bool SidePanel::tapAt(eng::Vec2 world) {
    // The box areas are in the panel's own coordinates, so the tap is converted before it is
    // compared.
    const eng::Vec2 local = convertToNodeSpace(world);
    for (Box& b : boxes_)
        if (b.area.containsPoint(local)) {
            b.input->attachWithIME();
            return true;
        }
    // A tap outside the boxes ends the entry before the caller acts on the false result, so the
    // typed value is already taken by then.
    commit();
    return false;
}

void SidePanel::commit() {
    // The attached field may belong to something other than this panel, so it is let go only when
    // it is one of these boxes.
    if (eng::TextField* f = eng::TextInput::instance().getAttachedField())
        for (Box& b : boxes_)
            if (b.input == f) f->detachWithIME();
}

bool SidePanel::onTextFieldAttachWithIME(eng::TextField* sender) {
    drawBoxes(sender);
    return false;
}

bool SidePanel::onTextFieldDetachWithIME(eng::TextField* sender) {
    drawBoxes(nullptr);
    // The sender is matched to its box to learn which model field the text belongs to.
    for (Box& b : boxes_)
        if (b.input == sender && take_) take_(b.field, sender->getString());
    return false;
}

}  // namespace editor
