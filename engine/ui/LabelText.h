#pragma once
// Widgets show text in whichever label kind they were given; these reach the text of any of them.
#include <string>

#include "engine/core/Node.h"

namespace eng {

// A system-font label (null when labels cannot be made).
Node* createTextLabel(const std::string& text, const std::string& fontName, float fontSize);
// The text of a system-font, bitmap-font or atlas label; "" for other nodes.
std::string labelText(const Node* label);
// Sets the text of such a label; other nodes are left alone.
void setLabelText(Node* label, const std::string& text);
// True for backgrounds that stretch to a size (nine-slice sprites) rather than keep their picture's.
bool isStretchable(const Node* background);

}  // namespace eng
