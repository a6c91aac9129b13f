#pragma once
// The reward dialog: shows the prize of a lottery draw, or the rewards of a passed level, then leads
// back to the wheel or to the level map. It only shows: prizes are credited when they are won
// (creditRewards), together with whatever paid for them, so closing or killing the game between the
// draw and the dialog loses nothing and showing the dialog again credits nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class ControlButton;
class Sprite;
}  // namespace eng

// One prize: a goods id (51 coins, 52 diamonds) and its count.
struct myGoodData {
    int id = 0;
    int num = 0;
};

class ChoujiangOKLayer : public eng::Layer,
                         public eng::MemberBinder,
                         public eng::SelectorResolver,
                         public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "choujiangOKLayer";
    static constexpr int kCoins = 51, kDiamonds = 52;
    static constexpr int kLevelPassed = 10;  // entry tag of the chest

    static ChoujiangOKLayer* create();
    static ChoujiangOKLayer* createChoujiangOKLayer();
    ~ChoujiangOKLayer() override;

    // The prize of a wheel slice (none outside 0..9).
    static std::vector<myGoodData> prizeOfSlice(int slice);
    static std::string iconOf(int kind);
    // Credits every prize through the profile and rewrites the header's money.
    static void creditRewards(const std::vector<myGoodData>& rewards);

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch*) override { return true; }

    void setEnterLayer(int tag) { m_enterLayer = tag; }
    int getEnterLayer() const { return m_enterLayer; }
    void setChoujiangResult(int type, int slice);
    void setGuoGuanResult(const std::vector<myGoodData>& rewards) { m_rewards = rewards; }
    // Runs when the confirm closes the dialog (the opener takes its touches back).
    void setCloseCallback(std::function<void()> callback) { m_onClose = std::move(callback); }
    void initChoujiangResult();
    void initGuoguanResult();
    void addMiaoZhunJiaoXue();

    void okQianBtnCall(eng::Ref*, eng::ControlEvent);
    void backBtnCall(eng::Ref*, eng::ControlEvent);
    void nextBtnCall(eng::Ref*, eng::ControlEvent);
    void libaoBtnCall(eng::Ref*, eng::ControlEvent);
    void shengjiBtnCall(eng::Ref*, eng::ControlEvent);

    // The count text of slot 0..2 (";N", ';' being the times sign of the atlas).
    std::string slotText(int slot) const;

    eng::ControlButton* okQianBtn = nullptr;
    eng::ControlButton* backBtn = nullptr;
    eng::ControlButton* nextBtn = nullptr;
    eng::ControlButton* shengjiBtn = nullptr;
    eng::ControlButton* libaoBtn = nullptr;
    eng::Sprite* iconSp = nullptr;
    eng::Sprite* iconSp2 = nullptr;
    eng::Sprite* iconSp3 = nullptr;
    eng::Node* ttflabel = nullptr;

private:
    eng::Sprite* slot(int i) const;
    void showInSlot(int i, const myGoodData& prize, bool small);
    // The map scene, asked to act at once (0: nothing).
    void goToMap(int runBtnTag);

    int m_enterLayer = 0;
    int m_resultType = 0;
    int m_resultSlice = -1;
    std::vector<myGoodData> m_rewards;
    bool m_clicked = false;
    bool m_aimTeach = false;
    bool m_shown = false;
    std::function<void()> m_onClose;
};
