/*
 * Reaches the text of three unrelated label classes by trying a dynamic_cast to each in turn, so
 * widgets can hold any label as a plain Node.
 */
#include "engine/ui/LabelText.h"

#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/NineSliceSprite.h"

namespace eng {

Node* createTextLabel(const std::string& text, const std::string& fontName, float fontSize) {
    return TextLabel::create(text, fontName, fontSize);
}

// A null label is fine: dynamic_cast of null gives null, so it ends in the empty string like any
// other node.
std::string labelText(const Node* label) {
    if (auto* l = dynamic_cast<const TextLabel*>(label)) return l->getString();
    if (auto* l = dynamic_cast<const BitmapLabel*>(label)) return l->getString();
    if (auto* l = dynamic_cast<const DigitLabel*>(label)) return l->getString();
    return {};
}

void setLabelText(Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<TextLabel*>(label)) l->setString(text);
    else if (auto* l = dynamic_cast<BitmapLabel*>(label)) l->setString(text);
    else if (auto* l = dynamic_cast<DigitLabel*>(label)) l->setString(text);
}

bool isStretchable(const Node* background) { return dynamic_cast<const NineSliceSprite*>(background) != nullptr; }

}  // namespace eng
