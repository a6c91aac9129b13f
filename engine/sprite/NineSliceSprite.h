#pragma once
// A nine-slice sprite: the corners keep their size, the edges stretch along one axis and the centre
// along both, so a panel picture fills any preferred size.
#include <string>

#include "engine/core/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

class NineSliceSprite : public Node {
public:
    // capInsets: the stretching centre of the picture in pixels from its top-left corner; an empty
    // rectangle splits the picture in thirds. A missing file shows the placeholder (logged).
    static NineSliceSprite* create(const std::string& file, Rect capInsets = {});
    // Null when no frame has the name.
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name, Rect capInsets = {});
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, Rect capInsets = {});
    bool initWithSpriteFrame(SpriteFrame* frame, Rect capInsets);

    void setPreferredSize(Size s) { setContentSize(s); }
    Size getPreferredSize() const { return contentSize_; }
    void setCapInsets(Rect insets) { capInsets_ = insets; }
    // The insets in effect (thirds when none were given).
    Rect getCapInsets() const;
    Size getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size(); }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setSpriteFrame(SpriteFrame* frame) { frame_ = frame; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
