#include "engine/ui/TouchPriority.h"

#include "engine/ui/Control.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

namespace eng {

void setTouchPriorityInTree(Node* root, int priority) {
    if (!root) return;
    if (dynamic_cast<Menu*>(root) || dynamic_cast<Control*>(root) || dynamic_cast<ScrollView*>(root))
        static_cast<Layer*>(root)->setTouchPriority(priority);
    for (Node* child : root->getChildren()) setTouchPriorityInTree(child, priority);
}

}  // namespace eng
