#pragma once
// A bar that shows a cropped part of its sprite: 0 % shows nothing, 100 % the whole picture.
// Horizontal bars fill from the left (or from the right when reversed), vertical ones from the bottom
// (or the top). The bar's content size is its sprite's; the sprite itself is not a child.
#include "engine/core/Node.h"
#include "engine/sprite/Sprite.h"

namespace eng {

class ProgressBar : public Node {
public:
    enum class Type { Horizontal, Vertical };

    static ProgressBar* create(Sprite* sprite);
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

    // The visible part of the sprite's quad in this node's space (empty at 0 %).
    bool croppedQuad(LocalQuad& out) const;
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    Type type_ = Type::Horizontal;
    bool reverse_ = false;
};

}  // namespace eng
