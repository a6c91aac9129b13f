#pragma once
// The story win screen over the frozen battle: stars, score, the coins and stamina the win earned
// (stored by the win itself; this screen only shows them), and the way on to the chest.
#include "battle/LayoutScreen.h"

class BubbleWinLayer : public LayoutScreen {
public:
    static constexpr int kTag = 18;
    static constexpr int kEnterBattle = 10;

    // Loads the layout and adds the screen to parent; null when it cannot load.
    static BubbleWinLayer* createBubbleWinLayer(eng::Node* parent);
    static BubbleWinLayer* create();
    bool init() override;
    void onEnter() override;
    void setEnterLayer(int tag) { m_enterLayer = tag; }

    void backBtnCall();
    void nextBtnCall();
    void shareBtnCall();
    void choujiangBtnCall();
    void addStars();

    eng::Node* star1Node = nullptr;
    eng::Node* star2Node = nullptr;
    eng::Node* star3Node = nullptr;
    eng::Node* scoreNode = nullptr;
    eng::Node* awardNode = nullptr;
    eng::Node* backBtn = nullptr;
    eng::Node* nextBtn = nullptr;
    eng::Node* shareBtn = nullptr;
    eng::Node* choujiangBtn = nullptr;
    int m_enterLayer = kEnterBattle;
    bool m_busy = false;

private:
    void showAwards();
    bool m_shown = false;
    bool m_starsShown = false;
};
