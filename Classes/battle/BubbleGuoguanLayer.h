#pragma once
// The level-passed chest: the prize is drawn when the screen is made, the player picks one of three
// chests, the other two open to show what they held; continue takes the prize, "get more" pays 5
// diamonds for all three. Whatever is taken is credited in the step that takes it (with the payment),
// and the reward dialog only shows it.
#include <vector>

#include "battle/LayoutScreen.h"
#include "screens/ChoujiangOKLayer.h"

class BubbleGuoguanLayer : public LayoutScreen {
public:
    static constexpr int kTag = 30;
    static constexpr int kMorePrice = 5;
    static constexpr float kPickRadius = 40;

    static BubbleGuoguanLayer* createBubbleGuoguanLayer();
    static BubbleGuoguanLayer* create();
    bool init() override;
    void onEnter() override;
    void setEnterLayer(int tag) { m_enterLayer = tag; }

    // The prize tables, by a roll of 0..99.
    static myGoodData prizeForRoll(int r);
    static myGoodData otherPrizeForRoll(int r);
    static std::string getSpNameByTag(int goodsId);
    myGoodData getM_res();
    myGoodData getM_otherRes();

    bool onTouchBegan(eng::Touch* touch) override;
    void touchBoses(int tag);
    void getBoxInfo();
    void openOtherbox();
    void openOtherBoxByIndex();
    void jixuBtnCall();
    void getMoreBtnCall();
    void goShop();
    void goBuyZuan();
    void buyOver();

    eng::Node* xiangziNode = nullptr;
    eng::Node* m_tishiFnt = nullptr;
    eng::Node* m_tishiFnt2 = nullptr;
    eng::Node* jixuBtn = nullptr;
    eng::Node* getMoreBtn = nullptr;
    eng::Node* getMoreZiNode = nullptr;
    int m_enterLayer = 10;
    myGoodData m_prize;
    std::vector<myGoodData> m_otherPrizes;
    std::vector<eng::Node*> m_closedBoxes;
    int m_chosenTag = 0;
    bool m_busy = false;
    bool m_taken = false;  // continue or get more has been pressed

private:
    void onLayoutLoaded() override;
    void addBoxes();
    void showPrize(const myGoodData& prize, eng::Vec2 at, int tagBase, float countTime);
    void removePrize(int tagBase);
    void handOver(const std::vector<myGoodData>& prizes, eng::Node* parent);
};
