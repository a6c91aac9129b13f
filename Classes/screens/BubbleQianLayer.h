#pragma once
// The thirty-day sign-in calendar. Once per calendar day (by the server's clock) the player signs in
// for that day's reward; missed days of the cycle can be made up for diamonds; thirty days after the
// first sign-in the cycle starts again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"
#include "screens/ChoujiangOKLayer.h"

namespace eng {
class BitmapLabel;
class ControlButton;
}  // namespace eng

class BubbleQianLayer : public eng::Layer,
                        public eng::MemberBinder,
                        public eng::SelectorResolver,
                        public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleQiandaoLayer";
    static constexpr int kCycleDays = 30;
    static constexpr int kMakeUpPrice = 10;
    static constexpr int kDayTagBase = 100;  // day d is child 100 + d of qianNode

    static BubbleQianLayer* create();
    static BubbleQianLayer* createBubbleQianLayer();
    ~BubbleQianLayer() override;

    // The reward of day 1..30 (empty outside).
    static std::vector<myGoodData> rewardOfDay(int day);
    static std::string getSpNameByTag(int kind);
    static std::string signedPictureOf(int day);

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void keyBackClicked() override;

    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void getQianInfo();
    void getQianTimeInfo(eng::Ref* = nullptr);
    void qianBmRefrush();
    void saveQianData(int day);
    void backBtnCall(eng::Ref*, eng::ControlEvent);
    void okQianBtnCall(eng::Ref*, eng::ControlEvent);
    void moreQianBtnCall(eng::Ref*, eng::ControlEvent);
    void goShop();
    void goNewBuy();

    bool gotTime() const { return m_gotTime; }
    bool canSign() const { return m_canSign; }
    int missedDays() const { return m_missedDays; }
    int signedDays() const { return m_signedDays; }
    std::string statusText() const;
    bool isDayMarked(int day) const;

    eng::Node* mainNode = nullptr;
    eng::Node* qianNode = nullptr;
    eng::Node* back = nullptr;
    eng::ControlButton* backBtn = nullptr;
    eng::ControlButton* moreQianBtn = nullptr;
    eng::ControlButton* okQianBtn = nullptr;
    eng::BitmapLabel* qianBmfnt = nullptr;

private:
    void markDay(int day);
    void flyRewards(int day, const std::vector<myGoodData>& rewards);
    void showDialog(const char* text);

    int m_enterLayer = -1;
    bool m_gotTime = false;
    bool m_canSign = false;
    int m_missedDays = 0;
    int m_signedDays = 0;
    int64_t m_nowSec = 0;
    int64_t m_firstSec = 0;
};
