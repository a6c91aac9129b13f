#pragma once
// The defeat animation: the screen darkens, zombies swarm, the driver stumbles off to the right; at
// the end the callback runs once. From the third story defeat in a row a help tip replaces the end
// and leads to the upgrades on the level map.
#include <functional>

#include "engine/core/Layer.h"

class BubbleAnimations;

class FalseAniLayer : public eng::Layer {
public:
    static constexpr int kTagFade = 100;
    static constexpr int kHelpAfterDefeats = 2;

    static FalseAniLayer* create();
    bool init() override;
    bool onTouchBegan(eng::Touch*) override { return true; }

    void setCallBack(std::function<void()> callback) { m_callback = std::move(callback); }
    void addFalseAni();
    void addzooms();
    void runFalseAni1();
    void runFalseAni2();
    void runMove(float dt);
    void runEndAction();
    void tanHelpAni();
    void helpOKBtnCall();

    bool m_showHelp = false;
    bool m_fading = false;
    bool m_ended = false;
    eng::Size m_winSize;

private:
    BubbleAnimations* makeDriver();
    eng::Node* m_fade = nullptr;
    BubbleAnimations* m_driver = nullptr;
    std::function<void()> m_callback;
};
