#pragma once
// After a battle: share a boast about it to friends or moments, or to the microblog (which the
// Java side does not offer, so it only closes).
#include <string>

#include "engine/core/Layer.h"

class ShareLayer : public eng::Layer {
public:
    static constexpr int kLevelPassed = 1, kEndlessRun = 2, kCounterAttack = 3;
    static constexpr int kFriends = 1, kMoments = 2;

    static ShareLayer* createShareLayer(int kind);
    // The text for a kind, from the profile's last battle.
    static std::string shareText(int kind);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void registerWithTouchDispatcher() override;

    void shareWeixin(int target);
    void shareWeibo();
    void close();

private:
    bool initWithKind(int kind);
    int m_shareKind = kLevelPassed;
};
