#pragma once
// The bag and the pre-battle loadout: lists the goods the player owns, drinks stamina bottles, and
// before a battle picks up to four item kinds, spends the stamina and starts the battle.
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class BitmapLabel;
class ControlButton;
class MenuItem;
class ScrollView;
class Touch;
}  // namespace eng
class GoodData;

class BubbleBagLayer : public eng::Layer,
                       public eng::MemberBinder,
                       public eng::SelectorResolver,
                       public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleBagLayer";
    static constexpr int kTag = 16;
    static constexpr int kTagPanelParent = 4001;
    static constexpr int kStartStamina = 5;
    static constexpr int kMaxKinds = 4;

    static BubbleBagLayer* create();
    // Reads "BubbleBagLayer.ccbi"; null (logged) when it cannot be read.
    static BubbleBagLayer* createBubbleBagLayer();
    // -1 (a menu's bag button), 15 (the shop) and 22 open the bag; anything else the pre-battle mode.
    void setEnterLayer(int tag) { m_enterLayer = tag; }
    int getEnterLayer() const { return m_enterLayer; }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::MenuCallback onResolveMenuSelector(eng::Ref* target, const std::string& name) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void keyBackClicked() override;

    // Handlers.
    void startMenuCall();
    void backMenuCall() { backBtnCall(); }
    void backBtnCall();
    void setMenuCall();
    void shopBtnCall(int tab = 1);
    void gotoShopBuyDaoju();
    void callToGameVec(GoodData* tile);
    void useHPdaoju(GoodData* tile);
    void callToNewShop(GoodData* tile);
    void gotoUnlock(int id);
    void allBagRefrush();
    void daojuLanSort();
    void daojuMoRen();
    void gotoGame();
    void addHp();
    void addHpAni();
    std::string getTipZiFromCSV();
    void tipXuanhuan();

    // The message shown for a locked item of the loadout; "" when the id has none.
    static std::string lockMessage(int id);
    // The lists the battle gets, after the default fill (what gotoGame hands over).
    const std::vector<int>& chosenIds() const { return m_chosenIds; }
    const std::vector<int>& restIds() const { return m_restIds; }
    const std::vector<GoodData*>& tiles() const { return m_tiles; }
    bool isPreBattle() const { return m_preBattle; }
    bool isStarting() const { return m_starting; }
    GoodData* tileOf(int id) const;
    int playMode() const;

    int m_enterLayer = -1;
    bool m_preBattle = false;
    bool m_starting = false;
    std::vector<GoodData*> m_tiles;
    std::vector<int> m_chosenIds;
    std::vector<int> m_restIds;
    eng::BitmapLabel* m_tipLabel = nullptr;

private:
    void buildTiles();
    void startTipTicker();
    void tap(eng::Vec2 world);
    bool shown(int id) const;

    bool m_built = false;
    int m_staminaSpent = 0;
    eng::Vec2 m_touchStart;
    eng::ScrollView* m_scroll = nullptr;
    eng::MenuItem* m_startMenu = nullptr;
    eng::MenuItem* m_backMenu = nullptr;
    eng::MenuItem* m_setMenu = nullptr;
    eng::ControlButton* m_shopBtn = nullptr;
    eng::ControlButton* m_backBtn = nullptr;
    eng::Node* m_bagBg = nullptr;
    eng::Node* m_storyBagBg = nullptr;
    eng::Node* m_storyBeginBg = nullptr;
    eng::Node* m_biaotiNode = nullptr;
    eng::BitmapLabel* m_titleFont = nullptr;
    eng::Node* m_shopsmall = nullptr;
    eng::Node* m_goshop = nullptr;
    eng::Node* m_mainNode = nullptr;
};
