/*
 * Walks the node tree in both directions: up through the parents to test a point against clipping
 * scroll views, down through the children to set priorities.
 */
#include "engine/ui/TouchPriority.h"

#include "engine/ui/Control.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

namespace eng {

bool isPointInsideClippingAncestors(const Node* node, Vec2 world) {
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (auto* view = dynamic_cast<const ScrollView*>(n); view && view->isClippingToBounds() &&
                                                             !view->getViewRect().containsPoint(world))
            return false;
    return true;
}

void setTouchPriorityInTree(Node* root, int priority) {
    if (!root) return;
    if (dynamic_cast<Menu*>(root) || dynamic_cast<Control*>(root) || dynamic_cast<ScrollView*>(root))
        static_cast<Layer*>(root)->setTouchPriority(priority);
    for (Node* child : root->getChildren()) setTouchPriorityInTree(child, priority);
}

}  // namespace eng
