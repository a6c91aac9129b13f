#pragma once
// The bar at the top of the main menu and the level map: stamina with its regeneration countdown,
// coins and diamonds, each with a "+" button. Rewrites itself on "HP_CHANGE".
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class ControlButton;
class DigitLabel;
class TextLabel;
}  // namespace eng

class BubbleHeadNodeLayer : public eng::Layer,
                            public eng::MemberBinder,
                            public eng::SelectorResolver,
                            public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleHeadNodeLayer";
    static constexpr int kTouchPriority = -129;
    static constexpr int kHpButton = 4, kGoldButton = 5, kZuanButton = 6;
    static constexpr int kRegenCeiling = 30;

    static BubbleHeadNodeLayer* create();
    static BubbleHeadNodeLayer* createBubbleHeadNodeLayer();
    ~BubbleHeadNodeLayer() override;

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return false; }

    void inithp();
    void hpRefresh();
    void hpCall(float dt);
    // Coins and diamonds from the profile.
    void refreshMoney();
    // Shows given figures until the next refresh (a prize already credited but not yet revealed).
    void showMoney(int coins, int diamonds);
    void buyButton(eng::Ref* sender, eng::ControlEvent event);

    const std::string& hpText() const;
    std::string goldText() const;
    std::string zuanText() const;
    std::string timeText() const;
    bool isTicking() const { return m_ticking; }
    // Seconds to the next point as last shown.
    int countdown() const { return m_countdown; }

    eng::ControlButton* hpBtn = nullptr;
    eng::ControlButton* goldBtn = nullptr;
    eng::ControlButton* zuanBtn = nullptr;
    eng::Node* hpNode = nullptr;
    eng::Node* goldNode = nullptr;
    eng::Node* zuanNode = nullptr;
    eng::Node* titleNode = nullptr;

private:
    void onHpChange(eng::Ref*);
    // Everything but the background, the map, the header itself and the hidden main menu goes.
    void clearScreens();

    eng::DigitLabel* m_goldLabel = nullptr;
    eng::DigitLabel* m_zuanLabel = nullptr;
    eng::DigitLabel* m_hpLabel = nullptr;
    eng::TextLabel* m_timeLabel = nullptr;
    bool m_ticking = false;
    int m_countdown = 0;
};
