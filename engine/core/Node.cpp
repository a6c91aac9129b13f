/*
 * Maintains a tree of nodes and carries life cycle, transforms and drawing down through it. A
 * parent holds one reference to each child, while the child's parent pointer owns nothing.
 * Children are appended, marked dirty and sorted only when an ordered list is needed. Timers and
 * actions live in a scheduler and an action manager under the node's address; they run only while
 * the node is in the running tree and not paused, which onEnter(), onExit(), pause() and resume()
 * keep up to date.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
// Shared by all nodes and only counts up, so a larger number means added or reordered later.
uint64_t g_arrival = 0;
}

Node* Node::create() { return autoreleaseInitialized(new Node()); }

Node::Node() {
    Director* d = Director::getInstance();
    scheduler_ = d->getScheduler();
    actionManager_ = d->getActionManager();
}

Node::~Node() {
    for (Node* c : children_) {
        // A child retained elsewhere outlives this node, so its back pointer must not keep
        // pointing here.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (actionManager_) actionManager_->removeAllActionsFromTarget(this);
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

// ----- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }
// Passes the child's present tag on, because insertChild() overwrites it.
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logError("Node::addChild: null child");
        return;
    }
    // parent_ can name one parent only; a second insertion would leave two lists holding the
    // child.
    if (child->parent_) {
        logError("Node::addChild: child already has a parent");
        return;
    }
    if (child == this) {
        logError("Node::addChild: a node cannot be its own child");
        return;
    }
    insertChild(child, z, tag);
    // Under a parent that is not running, the child waits for that parent's onEnter().
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z, int tag) {
    // This reference is given back by detachChild() or by the parent's destructor.
    child->retain();
    child->parent_ = this;
    child->tag_ = tag;
    child->zOrder_ = z;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Children with (z, arrival) of (1, 5), (0, 6), (1, 7) end up in the arrival order 6, 5, 7.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// Searches direct children in draw order, so among duplicate tags the lowest z wins, then the
// earliest arrival.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool doCleanup) {
    // Keep the child alive through onExit and cleanup, which may run game callbacks.
    RefPtr<Node> keep(child);
    // Runs while the child is still attached, so its exit code can still reach the parent.
    if (running_ && child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    // Callbacks may have moved the child, or removed it already (then that removal released it).
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    children_.erase(it);
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (std::find(children_.begin(), children_.end(), child) != children_.end()) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Iterates over a copy because each removal edits children_; removeChild() ignores entries
    // that a callback has already taken out.
    std::vector<Node*> copy = children_;
    for (Node* c : copy) removeChild(c, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    // A fresh arrival number moves the child behind its equals in z, even when z itself has not
    // changed.
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

void Node::setZOrder(int z) {
    // Going through the parent marks its list dirty; setting zOrder_ alone would leave the old
    // draw order.
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

// Removes timers and actions for good through the whole subtree, whereas onExit() only pauses
// them. The children stay attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> copy = children_;
    for (Node* c : copy) c->cleanup();
}

// ----- transform ---------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // Whatever changes position, rotation, scale, mirroring or anchor has to set the flag, or the
    // cached matrix stays in use.
    if (!transformDirty_) return localTransform_;
    Vec2 ap = getAnchorPointInPoints();
    float rad = -degToRad(rotation_);  // clockwise degrees
    float cs = std::cos(rad), sn = std::sin(rad);
    float sx = mirrored_ ? -scaleX_ : scaleX_, sy = scaleY_;
    Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
    // With anchor point (50, 25), position (200, 100), scale 2 and no rotation, tx = 200 - 100 =
    // 100 and ty = 100 - 50 = 50, which puts the anchor back at (200, 100).
    Affine t;
    t.a = cs * sx;
    t.b = sn * sx;
    t.c = -sn * sy;
    t.d = cs * sy;
    // Translate so that the anchor sits at pos: pos - M * ap.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    localTransform_ = t;
    transformDirty_ = false;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the root is applied last. The pixel rounding done
    // in visit() is not part of this result.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// ----- life cycle --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks enters through
    // addChild().
    running_ = true;
    std::vector<Node*> copy = getChildren();
    for (Node* c : copy) {
        RefPtr<Node> keep(c);
        // A sibling's callback may have removed this child or already made it enter; the checks
        // prevent a stray or second onEnter().
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    // Timers and actions set up before the node entered start now.
    bool p = paused_;
    scheduler_->setTargetPaused(this, p);
    actionManager_->setTargetPaused(this, p);
}

void Node::onExit() {
    // Paused rather than removed, so timers and actions carry on if the node enters again.
    scheduler_->setTargetPaused(this, true);
    actionManager_->setTargetPaused(this, true);
    running_ = false;
    std::vector<Node*> copy = getChildren();
    for (Node* c : copy) {
        RefPtr<Node> keep(c);
        if (c->parent_ == this && c->running_) c->onExit();
    }
}

void Node::pause() {
    // Remembered across onExit() and onEnter(), so entering again does not undo a pause. Children
    // are not affected.
    paused_ = true;
    scheduler_->setTargetPaused(this, true);
    actionManager_->setTargetPaused(this, true);
}

void Node::resume() {
    paused_ = false;
    // Outside the running tree this clears the flag but keeps everything paused until onEnter().
    scheduler_->setTargetPaused(this, !running_);
    actionManager_->setTargetPaused(this, !running_);
}

// ----- timers ------------------------------------------------------------------------------------

void Node::setScheduler(Scheduler* s) {
    if (s == scheduler_ || !s) return;
    // Existing timers are dropped, not moved, so choose the scheduler before scheduling anything.
    scheduler_->unscheduleAllForTarget(this);
    scheduler_ = s;
}

// Timer callbacks keep their node alive until they return: a callback may remove its own node.
namespace {
// Captures a plain pointer because a RefPtr stored in the timer would keep the node alive as long
// as the timer exists. The reference is held only during the call, so a node removed by its own
// callback is destroyed after cb returns.
TimerCallback keepingAlive(Node* node, TimerCallback cb) {
    return [node, cb = std::move(cb)](float dt) {
        RefPtr<Node> keep(node);
        cb(dt);
    };
}
}  // namespace

void Node::scheduleUpdate() {
    // A timer added before the node enters starts paused, and onEnter() releases it.
    scheduler_->scheduleUpdate(this, keepingAlive(this, [this](float dt) { update(dt); }), paused_ || !running_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(TimerCallback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    scheduler_->schedule(this, key, keepingAlive(this, std::move(cb)), interval, repeat, delay, paused_ || !running_);
}

void Node::scheduleOnce(TimerCallback cb, const std::string& key, float delay) {
    scheduler_->scheduleOnce(this, key, keepingAlive(this, std::move(cb)), delay, paused_ || !running_);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(this, key); }
void Node::unscheduleAllSelectors() { scheduler_->unscheduleAllForTarget(this); }

// ----- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logError("Node::runAction: null action");
        return nullptr;
    }
    actionManager_->addAction(action, this, paused_ || !running_);
    return action;
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager_->removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// ----- drawing -----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    // Hides the whole subtree, but timers and actions are not stopped by this.
    if (!visible_) return;
    Affine world = parentToWorld * nodeToParentTransform();
    if (wholePixels_) {
        if (const float px = renderer.designPointsPerPixel(); px > 0) {
            // With 0.5 points per pixel, 10.3 becomes round(20.6) * 0.5 = 10.5. Children inherit
            // the rounded origin and so shift together with the node.
            world.tx = std::round(world.tx / px) * px;
            world.ty = std::round(world.ty / px) * px;
        }
    }
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Negative z draws beneath the node itself: for z of -1, 0 and 2 the order is -1, this node,
    // 0, 2. The second loop continues from the same index, which relies on the sort above.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace eng
