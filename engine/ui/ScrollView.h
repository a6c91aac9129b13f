#pragma once
// A viewport onto a larger container node. The container's position is the content offset; dragging
// moves it (along the allowed direction), a released drag decelerates, and offsets can be set at once
// or animated. Children added to the scroll view go into the container; the container is clipped to
// the view rectangle.
//
// The scroll view claims touches that begin inside its view rectangle (while it and every ancestor
// are visible) but never swallows them: the screens under it compute their own taps from the same
// touch.
#include "engine/core/Layer.h"
#include "engine/ui/TouchPriority.h"

namespace eng {

class ScrollView;

enum class ScrollDirection { None, Horizontal, Vertical, Both };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // Every change of the content offset (drag, deceleration, animation or a direct set).
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer {
public:
    // A null container gets a plain node.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    static ScrollView* create();
    bool initWithViewSize(Size viewSize, Node* container);

    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    // The container's size (as the content size of a scroll view traditionally means).
    void setContentSize(Size size) override;
    const Size& getContentSize() const;
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }

    // Without bouncing the offset is kept within [minContainerOffset, maxContainerOffset].
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float duration);
    Vec2 getContentOffset() const;
    // The lowest offset: the container's far edge meets the view's far edge.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }

    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setClippingToBounds(bool clip);
    bool isClippingToBounds() const { return clipping_; }

    bool isDragging() const { return dragging_; }
    // True once the current (or last) touch moved far enough to count as a drag rather than a tap.
    bool isTouchMoved() const { return touchMoved_; }
    bool isDecelerating() const;
    void stopDeceleration();
    bool isAnimating() const;
    void stopAnimatedContentOffset();

    // The view rectangle in world space.
    Rect getViewRect() const;

    void addChild(Node* child) override { addChild(child, child ? child->getZOrder() : 0); }
    void addChild(Node* child, int zOrder) override { addChild(child, zOrder, child ? child->getTag() : kInvalidTag); }
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    // Distance (points) a touch travels before it counts as a drag.
    static constexpr float kDragThreshold = 7;
    // Deceleration: the speed is multiplied by this every frame and stops below kStopSpeed points.
    static constexpr float kDecelerationRate = 0.95f;
    static constexpr float kStopSpeed = 1;
    static constexpr float kAnimationDuration = 0.15f;

protected:
    // Called after every offset change, before the delegate.
    virtual void onScrolled() {}
    void applyOffset(Vec2 offset);
    Vec2 clampOffset(Vec2 offset) const;
    Vec2 restrictToDirection(Vec2 v) const;

    Node* clipper_ = nullptr;
    Node* container_ = nullptr;
    Size viewSize_;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 lastPoint_;
    Vec2 velocity_;

private:
    void decelerate(float dt);
    void startAnimation(Vec2 target, float duration);
    void animate(float dt);
    void relocateIfOutside();

    Vec2 animFrom_, animTo_;
    float animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace eng
