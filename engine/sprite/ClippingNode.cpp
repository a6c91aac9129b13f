#include "engine/sprite/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = makeAutoreleased<ClippingNode>();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ && running_) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The stencil is not a child, but its actions (a growing hole) must run while the clip is shown.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    if (!stencil_) {
        // Without a stencil nothing passes, unless inverted (then everything does).
        if (inverted_) Node::visit(renderer, parentToWorld);
        return;
    }
    Affine world = parentToWorld * nodeToParentTransform();
    renderer.pushStencil(alphaThreshold_);
    stencil_->visit(renderer, world);
    renderer.commitStencil(inverted_);
    Node::visit(renderer, parentToWorld);
    renderer.popStencil();
}

ClippingRectNode* ClippingRectNode::create(const Rect& region) {
    auto* c = makeAutoreleased<ClippingRectNode>();
    c->region_ = region;
    return c;
}

ClippingRectNode* ClippingRectNode::create() { return create(Rect()); }

void ClippingRectNode::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    if (!enabled_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    Affine world = parentToWorld * nodeToParentTransform();
    // The scissor is axis-aligned: a turned clip uses its bounding box.
    renderer.pushScissor(world.applyRect(region_));
    Node::visit(renderer, parentToWorld);
    renderer.popScissor();
}

}  // namespace eng
