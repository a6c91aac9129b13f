#pragma once
// Touch priorities shared by the widgets, and the rule for when a widget may take a touch.
#include "engine/core/Node.h"

namespace eng {

// Menus and control buttons are served before ordinary layers (priority 0).
constexpr int kMenuTouchPriority = -128;
constexpr int kControlTouchPriority = -128;
constexpr int kScrollViewTouchPriority = 0;

// A widget claims touches only while it is in the running tree and it and every ancestor are visible.
inline bool isTouchableInTree(const Node* node) { return node->isRunning() && node->isVisibleInTree(); }

// Menus and buttons also need to be enabled, both to claim a touch and to fire when it ends: one
// hidden or disabled while the finger is down does not fire.
inline bool acceptsTouches(const Node* widget, bool enabled) { return enabled && isTouchableInTree(widget); }

// True unless an enclosing clipping scroll view hides the world point: a button scrolled out of
// view must not take touches.
bool isPointInsideClippingAncestors(const Node* node, Vec2 world);

// Gives every menu, control and scroll view in the subtree (the root included) this priority, so a
// modal screen can sit its widgets below (before) everything registered so far.
void setTouchPriorityInTree(Node* root, int priority);

}  // namespace eng
