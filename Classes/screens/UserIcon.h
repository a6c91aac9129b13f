#pragma once
// The head-icon picker over the settings: ten heads on a pad; a tap on one makes it the player's icon.
#include "engine/core/Layer.h"

class UserIcon : public eng::ColorLayer {
public:
    static constexpr int kHeadTagBase = 19999;  // head h is tag 19999 + h on the pad
    static UserIcon* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    eng::Node* getPad() const { return m_pad; }
    // Picks head h (1..10) as a tap on it would.
    void choose(int head);

private:
    eng::Node* m_pad = nullptr;
    eng::Vec2 m_touchStart;
};
