#pragma once
// The defeat layer in four faces: the revive offer of a lost story battle (diamonds, a paid win or
// give up, 15 seconds), the story defeat over the level map, and the results of the counter-attack
// and endless runs. Purchases it starts are its own: only their answers reach it.
#include <functional>
#include <string>

#include "battle/LayoutScreen.h"
#include "profile/UserInfo.h"

class BubbleFallLayer : public LayoutScreen {
public:
    static constexpr int kTypeRevive = 1, kTypeStory = 2, kTypeCounter = 3, kTypeEndless = 4;
    static constexpr int kTag = 17;
    static constexpr int kTagRevive = 102, kTagGiveUp = 103, kTagPaidWin = 107;
    static constexpr int kRevivePrice = 20;
    static constexpr int kProductWin = 17, kProductPack = 16;
    static constexpr int kCountdown = 15;

    static BubbleFallLayer* createBubbleFallLayer(int type, int reviveKind);
    static BubbleFallLayer* create();
    ~BubbleFallLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The pressed button (its tag says what was chosen) goes to the callback, once.
    void setCallBack(std::function<void(eng::Ref* sender)> callback) { m_callback = std::move(callback); }
    // The win the revive face sells for real money; its order carries it, and its credit records it.
    // Without one the paid-win button buys nothing.
    void setPaidWin(const UserInfo::StoryWin& win) {
        m_paidWin = win;
        m_hasPaidWin = true;
    }

    void fuhuoBtnCall(eng::Ref* sender);
    void jieshuBtnCall(eng::Ref* sender);
    void backBtnCall(eng::Ref* sender);
    void storyZaiciBtnCall();
    void storyStrongBtnCall();
    void storyLibaoBtnCall();
    void storyBackBtnCall();
    void zaiciBtnCall();
    void paihangBtnCall();
    void shareBtnCall();
    void timeDown(float dt);
    void buyOver();
    void scoreRiseCall();
    void onBuySuccess(eng::Ref* payload);
    void onBuyFailed(eng::Ref* payload);
    void onGotRanking(eng::Ref*);

    int m_layerType = kTypeRevive;
    int m_reviveKind = 1;
    bool m_busy = false;
    bool m_leaving = false;
    int m_payIndex = 0;
    eng::Node* m_countdown = nullptr;
    eng::Node* m_paySender = nullptr;

    eng::Node *fuhuoNode = nullptr, *jijiuNode = nullptr, *timeNode = nullptr, *stepNode = nullptr;
    eng::Node *storyfallNode = nullptr, *fanjiOverNode = nullptr, *helpme = nullptr;
    eng::Node *jiesuanNode1 = nullptr, *jiesuanNode2 = nullptr, *jiesuanNode3 = nullptr;
    eng::Node *fuhuoBtn = nullptr, *jieshuBtn = nullptr, *storyZaiciBtn = nullptr, *storyBackBtn = nullptr;
    eng::Node *storyLibaoBtn = nullptr, *storyStrongBtn = nullptr, *zaiciBtn = nullptr, *paihangBtn = nullptr;
    eng::Node *backBtn = nullptr, *shareBtn = nullptr;

    // Bursts left for new endless records in this run of the game.
    static int s_recordBursts;

private:
    void onLayoutLoaded() override;
    void setUpRevive();
    void setUpStoryDefeat();
    void setUpCounterResult();
    void setUpEndlessResult();
    void answer(eng::Node* sender, int tag);
    void holdCountdown(bool held);
    // Starts a purchase whose answer only this layer hears; remembers its order.
    bool startOwnPurchase(int product, const std::string& orderData = {});
    std::string m_orderId;
    UserInfo::StoryWin m_paidWin;
    bool m_hasPaidWin = false;
    std::function<void(eng::Ref*)> m_callback;
    bool m_shown = false;
};
