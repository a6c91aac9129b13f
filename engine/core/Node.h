#pragma once
// The scene-graph node: a transform, children sorted by z-order, timers and actions.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    // Second construction step of create(); false means the object is unusable.
    virtual bool init() { return true; }

    // --- tree ---------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // First child (in draw order) with the tag, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children sorted by z-order, equal z in insertion order. Copy the vector before removing
    // children while walking it.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Stops actions and timers of this node and all its descendants.
    virtual void cleanup();

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }

    // --- transform ----------------------------------------------------------------------------
    virtual void setPosition(Vec2 p) { position_ = p; transformDirty_ = true; }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(Vec2 a) { anchor_ = a; transformDirty_ = true; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    virtual void setContentSize(Size s) { contentSize_ = s; transformDirty_ = true; }
    const Size& getContentSize() const { return contentSize_; }
    // Layers and scenes place their origin, not their anchor, at their position.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; transformDirty_ = true; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; transformDirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; transformDirty_ = true; }
    // Uniform scale; meaningful when x and y agree (returns x).
    float getScale() const { return scaleX_; }
    void setScaleX(float s) { scaleX_ = s; transformDirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; transformDirty_ = true; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees) { rotation_ = degrees; transformDirty_ = true; }
    float getRotation() const { return rotation_; }
    // Turned about the vertical axis: x is negated about the anchor, independently of scale.
    void setMirrored(bool m) { mirrored_ = m; transformDirty_ = true; }
    bool isMirrored() const { return mirrored_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    // The same, relative to the anchor point.
    Vec2 convertToWorldSpaceAR(Vec2 p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }
    Vec2 convertToNodeSpaceAR(Vec2 p) const { return convertToNodeSpace(p) - getAnchorPointInPoints(); }
    // The position in world space (the parent's conversion of the position).
    Vec2 getWorldPosition() const { return parent_ ? parent_->convertToWorldSpace(position_) : position_; }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- look ---------------------------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    // Drawn with its position rounded to whole target pixels (children follow), so a slow glide
    // changes the picture only when it crosses a pixel. Where it is in the world is not changed.
    void setDrawnOnWholePixels(bool on) { wholePixels_ = on; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* o) { userObject_ = o; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- life cycle ---------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // --- timers -------------------------------------------------------------------------------
    // The scheduler this node's timers run on (the director's unless changed before scheduling).
    void setScheduler(Scheduler* s);
    Scheduler* getScheduler() const { return scheduler_; }
    void scheduleUpdate();
    void unscheduleUpdate();
    // Per-frame callback after scheduleUpdate().
    virtual void update(float dt) {}
    void schedule(TimerCallback cb, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback cb, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    // Member-function selectors: `schedule(&MyLayer::tick, 1.0f)`.
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), interval,
                 repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unschedule(selectorKey(selector)); }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const { return isScheduled(selectorKey(selector)); }

    // --- actions ------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Pauses this node's own timers and actions (not its children's). Idempotent.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // --- drawing ------------------------------------------------------------------------------
    // Draws children with negative z, then this node, then the rest.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    virtual void draw(Renderer& renderer, const Affine& nodeToWorld) {}

protected:
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int z, int tag);
    // Takes a child out: onExit, clean-up, then the parent's reference goes.
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool mirrored_ = false;
    bool ignoreAnchor_ = false;
    mutable bool transformDirty_ = true;
    mutable Affine localTransform_;

    bool visible_ = true;
    bool wholePixels_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    bool running_ = false;
    bool paused_ = false;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
};

}  // namespace eng
