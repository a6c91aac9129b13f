#pragma once
// The teaching mask: the whole screen dimmed except a hole over the thing to look at, with a pointing
// hand, the cat and its speech bubble. A touch that begins inside a hole (or inside a node let
// through, such as a skip button) reaches the screen below; every other touch is swallowed.
//
//   auto* mask = zhezhaoLayer::createZheZhaoLayer(worldPoint, 0.6f, type);
//   mask->letThrough(skipButton);
//   scene->addChild(mask, 1, tag);
//
// The type selects the hole's picture and shape, the hand, the cat and the text (textForType).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"


class zhezhaoLayer : public eng::Layer {
public:
    static constexpr int kTagHole = 111;
    static constexpr int kDimAlpha = 160;
    // Ahead of every menu and control, so nothing under the mask reacts outside its holes.
    static constexpr int kTouchPriority = -129;

    // point is in world coordinates; scale 0 gives no hole. flip puts the cat on the left with a
    // mirrored speech bubble; raised lifts the hole to (-20, +70) from the point.
    static zhezhaoLayer* createZheZhaoLayer(eng::Vec2 point, float scale, int type, bool flip = false,
                                            bool raised = false);
    bool initMyLayer(eng::Vec2 point, float scale, int type, bool flip, bool raised);

    // A button shown over the mask (a skip button, wherever it sits in the tree): a touch that begins
    // and ends on it calls onTap; the mask keeps that touch, so nothing below reacts to it.
    void addButton(eng::Node* button, std::function<void()> onTap);
    // A second hole of the same picture at another point.
    void setTwoCircle(eng::Vec2 point, float scale = 0.6f);
    // Touches that begin on this node also pass (its bounding box, read at touch time).
    void letThrough(eng::Node* node);
    // The speech frame with the type's text (empty frame for a type without one).
    void addCatSay();

    // The text of a mask type; empty when the type has none.
    static std::string textForType(int type);
    // True when a touch beginning at this world point reaches the screen below.
    bool passesTouchAt(eng::Vec2 world) const;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    int getType() const { return m_type; }
    eng::Node* getStencil() const { return m_stencil; }
    eng::Node* getSayFrame() const { return m_sayFrame; }

    int m_type = 0;
    bool m_flip = false;
    bool m_raised = false;
    eng::Node* m_dim = nullptr;
    eng::Node* m_stencil = nullptr;
    eng::Sprite* m_sayFrame = nullptr;

protected:
    zhezhaoLayer() = default;
    eng::Sprite* makeHole(eng::Vec2 point, float scale);
    void addRing(eng::Vec2 point);
    void addHand(eng::Vec2 point);
    void addCat();

    eng::ClippingNode* m_clip = nullptr;
    std::vector<eng::Sprite*> m_holes;  // children of m_stencil
    struct Button {
        eng::RefPtr<eng::Node> node;
        std::function<void()> onTap;
    };
    static bool touches(const eng::Node* node, eng::Vec2 world);
    std::vector<Button> m_buttons;
    int m_pressed = -1;  // index in m_buttons of the button the current touch began on
    std::vector<eng::RefPtr<eng::Node>> m_through;  // a node that has left the tree is skipped
};
