/*
 * Declares a dialog layer that acts as its own member binder, selector resolver and loaded
 * listener, so a layout reader can hand it nodes, look up its button handlers by name and tell it
 * when a node is loaded. The item data is looked up by button tag through itemForTag, which lets
 * one handler, powerBtnCallback, take its sender and serve several buttons. The countdown is
 * private state that outside code can read but not set.
 */
#pragma once
// The stamina dialog: stamina and its countdown, the three stamina items of the bag, and, when opened
// from the bag's start button, a start button once stamina has come back.
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class ControlButton;
class DigitLabel;
class Sprite;
}  // namespace eng

class BubbleNotiliLayer : public eng::Layer,
                          public eng::MemberBinder,
                          public eng::SelectorResolver,
                          public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleNoTiLi";
    static constexpr int kStartCost = 5;

    // One stamina item: its button tag, goods id, the highest stamina it may be used at, the points.
    struct StaminaItem {
        int tag, goods, usableUpTo, points;
        const char* report;
    };
    static const StaminaItem* itemForTag(int tag);

    static BubbleNotiliLayer* create();
    static BubbleNotiliLayer* createLayer();
    ~BubbleNotiliLayer() override;

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    // Claims a touch wherever it lands, not just on the dialog's picture, so that the layer can
    // hold touches back from what lies beneath it.
    bool onTouchBegan(eng::Touch*) override { return true; }
    void keyBackClicked() override;

    void setEnterLayerTag(int tag) { m_enterLayerTag = tag; }
    int getEnterLayerTag() const { return m_enterLayerTag; }
    void hpRefresh();
    void hpCall(float dt);
    void refreshDaojuNum();
    void tiliFly(eng::Vec2 from);
    void addHpAfterAction();

    void buyBtnCallback(eng::Ref*, eng::ControlEvent);
    void closeBtnCallback(eng::Ref*, eng::ControlEvent);
    void powerBtnCallback(eng::Ref* sender, eng::ControlEvent);
    void startBtnCallback(eng::Ref*, eng::ControlEvent);

    std::string hpText() const;
    int countdown() const { return m_countdown; }

    // These stay null until the layout supplies a node, so code that can run before loading ends
    // must test them first.
    eng::Node* mainNode = nullptr;
    eng::Node* mainSp = nullptr;
    eng::Node* power_1Node = nullptr;
    eng::Node* power_5Node = nullptr;
    eng::Node* power_30Node = nullptr;
    eng::ControlButton* buyTiliBtn = nullptr;
    eng::ControlButton* closeBtn = nullptr;
    eng::ControlButton* startBtn = nullptr;
    eng::Node* tiliSp = nullptr;
    eng::Node* huifuZi = nullptr;
    eng::Node* yiman_zi = nullptr;
    eng::Node* timeZi = nullptr;
    eng::ControlButton* power_1Btn = nullptr;
    eng::ControlButton* power_5Btn = nullptr;
    eng::ControlButton* power_30Btn = nullptr;
    eng::Node* power_1Num = nullptr;
    eng::Node* power_5Num = nullptr;
    eng::Node* power_30Num = nullptr;

private:
    void close();
    eng::Node* itemNode(int tag) const;

    // Stays 0 when the opener does not call setEnterLayerTag.
    int m_enterLayerTag = 0;
    eng::DigitLabel* m_hpLabel = nullptr;
    bool m_ticking = false;
    int m_countdown = 0;
};
