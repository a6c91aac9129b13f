#include "engine/ui/LabelText.h"

#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelBMFont.h"
#include "engine/label/LabelTTF.h"
#include "engine/sprite/Scale9Sprite.h"

namespace eng {

Node* createTextLabel(const std::string& text, const std::string& fontName, float fontSize) {
    return LabelTTF::create(text, fontName, fontSize);
}

std::string labelText(const Node* label) {
    if (auto* l = dynamic_cast<const LabelTTF*>(label)) return l->getString();
    if (auto* l = dynamic_cast<const LabelBMFont*>(label)) return l->getString();
    if (auto* l = dynamic_cast<const LabelAtlas*>(label)) return l->getString();
    return {};
}

void setLabelText(Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<LabelTTF*>(label)) l->setString(text);
    else if (auto* l = dynamic_cast<LabelBMFont*>(label)) l->setString(text);
    else if (auto* l = dynamic_cast<LabelAtlas*>(label)) l->setString(text);
}

bool isStretchable(const Node* background) { return dynamic_cast<const Scale9Sprite*>(background) != nullptr; }

}  // namespace eng
