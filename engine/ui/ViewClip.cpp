/*
 * Wraps ClippingRectNode behind plain Node pointers; the setters cast without a check, so pass
 * only nodes from createViewClip.
 */
#include "engine/ui/ViewClip.h"

#include "engine/sprite/ClippingNode.h"

namespace eng {

Node* createViewClip() { return ClippingRectNode::create(); }
void setViewClipRect(Node* clip, const Rect& rect) { static_cast<ClippingRectNode*>(clip)->setClippingRegion(rect); }
void setViewClipEnabled(Node* clip, bool enabled) { static_cast<ClippingRectNode*>(clip)->setClippingEnabled(enabled); }

}  // namespace eng
