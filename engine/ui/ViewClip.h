#pragma once
// The node that clips a scroll view's container to the view rectangle (a scissor rectangle).
#include "engine/core/Node.h"

namespace eng {

Node* createViewClip();
void setViewClipRect(Node* clip, const Rect& rect);
void setViewClipEnabled(Node* clip, bool enabled);

}  // namespace eng
