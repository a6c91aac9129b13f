#pragma once
// Text in a bitmap font (.fnt text format with its page pictures). Every character becomes one child
// sprite tagged with its index in the string (counting UTF-8 code points, line breaks included), so
// single glyphs can be recoloured or moved: getChildByTag(7)->setColor(red). Colour and opacity of the
// label apply to every glyph. A width wraps lines (Latin at spaces, CJK anywhere); the alignment
// places each line within the widest one.
#include <string>

#include "engine/core/Node.h"
#include "engine/label/TextAlign.h"
#include "engine/sprite/Sprite.h"

namespace eng {

class BitmapFont;

class BitmapLabel : public Node {
public:
    static BitmapLabel* create();
    // A missing or unreadable font still gives a label (without glyphs) and one log line. Characters
    // the font lacks show its '?' glyph when it has one, else a blank; each is logged once per font.
    static BitmapLabel* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlign alignment = TextHAlign::Left);
    bool initWithString(const std::string& text, const std::string& fntFile, float width, TextHAlign alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setWidth(float width);
    void setAlignment(TextHAlign a);
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // The glyph sprite of the character at the index (code points), or null (blank or no glyph).
    Sprite* getLetter(int index) const;

    void setColor(Color3B c) override;
    void setOpacity(uint8_t o) override;
    void setBlendFunc(BlendFunc b);
    BlendFunc getBlendFunc() const { return blend_; }

private:
    void rebuild();

    std::string text_;
    std::string fntFile_;
    const BitmapFont* font_ = nullptr;
    float width_ = 0;
    TextHAlign alignment_ = TextHAlign::Left;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
