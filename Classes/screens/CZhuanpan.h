#pragma once
// The lottery wheel: a draw costs 1000 coins, 10 diamonds or a ticket; the wheel spins, stops on the
// prize and the reward dialog shows it. The charge and the prize are one commit at the tap, so no
// draw is paid for without its prize, whatever happens during the seven seconds of show.
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"
#include "shop/CUpdateTools.h"

namespace eng {
class ControlButton;
class Sprite;
}  // namespace eng
class BubbleAnimations;

class CZhuanpan : public eng::Layer,
                  public CUpdateTools,
                  public eng::MemberBinder,
                  public eng::SelectorResolver,
                  public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "CZhuanpan";
    enum ZType { kWheelMenu = 0, kWheelOther = 1 };
    static constexpr int kFree = 110, kCoins = 111, kDiamonds = 112, kTicket = 113;
    static constexpr int kCoinPrice = 1000, kDiamondPrice = 10;
    static constexpr int kTicketGoods = 19;
    // Reveal nodes on the wheel.
    static constexpr int kTagRevealIcon = 110, kTagRevealCount = 111, kTagRevealVeil = 112, kTagRevealFrame = 113,
                         kTagRevealSparks = 114;

    static CZhuanpan* create();
    static CZhuanpan* createZhuanLayer();
    ~CZhuanpan() override;

    // The slice a draw r (0..99) lands on; -1 for the one value the table leaves out.
    static int sliceForDraw(int r);
    // A slice from the platform generator, drawing again on the unmapped value.
    static int drawSlice();

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void keyBackClicked() override;

    void setZhuanpanType(ZType type);
    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void onBackCallback(eng::Ref*, eng::ControlEvent);
    void onChouBtnCallback(eng::Ref* sender, eng::ControlEvent);
    void rollingZhuanpan();
    void setResult();
    void onRollingEnd();
    void choujiangAni();
    void chouAniEnd();
    void goShop();
    void goBuyMoney();

    bool isSpinning() const { return m_spinning; }
    int getPrize() const { return m_prize; }
    int getBuyGood() const { return m_buyGood; }

    eng::Node* zhuanpanNode_1 = nullptr;
    eng::Node* zhuanpanNode_2 = nullptr;
    eng::Sprite* zhuanpan_1 = nullptr;
    eng::Sprite* zhuanpan_2 = nullptr;
    eng::ControlButton* backBtn = nullptr;
    eng::ControlButton* chouBtn = nullptr;
    eng::ControlButton* chouBtn_jinbi = nullptr;
    eng::ControlButton* chouBtn_zuan = nullptr;
    eng::ControlButton* chouBtn_quan = nullptr;

private:
    // Draws, charges and credits in one commit; false (nothing written) when the charge fails.
    bool payForDraw(int tag);
    void refreshTicketCount();
    void setButtonsEnabled(bool on);
    // The header shows the balance after the charge; the prize appears with its reveal.
    void showChargedBalance();

    ZType m_type = kWheelMenu;
    int m_enterLayer = 2;
    int m_prize = -1;
    bool m_spinning = false;
    float m_sliceAngles[10] = {};
    BubbleAnimations* m_glow = nullptr;
    eng::Node* m_ticketLabel = nullptr;
    int m_buyGood = 52;
};
