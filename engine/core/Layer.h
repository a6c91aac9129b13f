#pragma once
#include "engine/core/Node.h"
#include "engine/input/Touch.h"

namespace eng {

// A full-window node that can take targeted touches and the back key. Touch and key handlers are
// registered while the layer is in the running tree and the switch is on.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Changing the priority of a registered layer re-sorts it at once.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }
    // Registers with the touch dispatcher; override to pick another priority or swallow rule.
    virtual void registerWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    void unregisterTouch();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
    bool swallows_ = true;
};

// A layer filled with one colour (premultiplied at draw time); opacity is the colour's alpha.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);
    void changeWidth(float w) { setContentSize({w, contentSize_.height}); }
    void changeHeight(float h) { setContentSize({contentSize_.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }
    Color4B getColor4B() const { return Color4B(color_, opacity_); }
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace eng
