#include "engine/ui/ViewClip.h"

#if __has_include("engine/sprite/ClippingNode.h")
#include "engine/sprite/ClippingNode.h"

namespace eng {
Node* createViewClip() { return ClippingRectNode::create(); }
void setViewClipRect(Node* clip, const Rect& rect) { static_cast<ClippingRectNode*>(clip)->setClippingRegion(rect); }
void setViewClipEnabled(Node* clip, bool enabled) { static_cast<ClippingRectNode*>(clip)->setClippingEnabled(enabled); }
}  // namespace eng
#else
namespace eng {
Node* createViewClip() { return Node::create(); }
void setViewClipRect(Node*, const Rect&) {}
void setViewClipEnabled(Node*, bool) {}
}  // namespace eng
#endif
