#pragma once
// Text from a picture of equal cells: the character c shows cell (c - startChar), cells counted along
// the rows of the picture. Used for digits and the few symbols after them. Content size is
// itemWidth * characters x itemHeight.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

class DigitLabel : public Node {
public:
    // A missing picture gives a label drawing placeholder cells (logged once). Characters outside the
    // picture are left blank.
    static DigitLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    std::string text_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
