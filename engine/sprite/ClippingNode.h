#pragma once
// Clipping. ClippingNode draws its children only where its stencil node draws (or, inverted, only
// where it does not); with an alpha threshold below 1 only stencil pixels whose alpha exceeds it
// count, so a sprite's shape (not its rectangle) is the mask. ClippingRectNode clips its children to
// a rectangle of its own space with the scissor. Both nest.
#include "engine/core/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1 (the default) uses every drawn pixel of the stencil; 0.5 only the more opaque half.
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

class ClippingRectNode : public Node {
public:
    // The rectangle is in this node's space.
    static ClippingRectNode* create(const Rect& clippingRegion);
    static ClippingRectNode* create();
    void setClippingRegion(const Rect& r) { region_ = r; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool e) { enabled_ = e; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const Affine& parentToWorld) override;

private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace eng
