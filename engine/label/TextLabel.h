#pragma once
// Text in a system font, rasterised with FreeType. Every font name maps to the CJK system font, so the
// Chinese texts show whatever font the layouts name (names with "Bold" in them draw thicker). With
// dimensions the text wraps inside the box (Latin text at spaces, CJK between any two characters), is
// aligned in it and clipped to it; without, the label is as large as its text. '\n' always breaks. The colour tints the white glyphs.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/label/TextAlign.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

class TextLabel : public Node {
public:
    struct Layout;  // the wrapped lines, measured in design points
    TextLabel();
    ~TextLabel() override;
    static TextLabel* create();
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions = {}, TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                        TextHAlign h, TextVAlign v);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Any name works; names containing "Bold" draw thickened glyphs.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size d);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign h);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign v);
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    // Number of lines after wrapping.
    int getLineCount() const { return lineCount_; }
    // The rasterised text (white, premultiplied), made on first use at the screen's pixel density
    // (content scale, in quarter steps) with a 2-pixel margin on every side; null for empty text.
    Texture2D* getTexture();

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

    // The font file every name maps to. Tests may point it elsewhere.
    static void setFontFile(const std::string& path);
    static const std::string& getFontFile();

private:
    void relayout();
    static float rasterScale();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 24;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    int lineCount_ = 0;
    bool textureDirty_ = true;
    float textureScale_ = 1;
    RefPtr<Texture2D> texture_;
    std::unique_ptr<Layout> layout_;
};

}  // namespace eng
