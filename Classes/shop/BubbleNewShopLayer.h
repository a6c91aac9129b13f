/*
 * Declares a modal layer that also acts as the owner of a layout: through the three reader
 * interfaces it takes in nodes and hands out button callbacks by name. A caller picks the opening
 * tab with setEnterMenu, and menuCall takes the tab number after that. The tiles, banners and
 * layout nodes are held as bare pointers, so the class itself keeps none of them alive.
 */
#pragma once
// The shop: sale packs, items for coins or diamonds, and coin and diamond packs for real money.
#include <vector>

#include "engine/layout/LayoutReader.h"
#include "shop/ModalLayer.h"

namespace eng {
class ScrollView;
class MenuItem;
class Touch;
}  // namespace eng
class GoodData;

class BubbleNewShopLayer : public ModalLayer,
                           public eng::MemberBinder,
                           public eng::SelectorResolver,
                           public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleNewShopLayer";
    static constexpr int kTag = 15;
    static BubbleNewShopLayer* create();
    static BubbleNewShopLayer* createBubbleNewShopLayer();
    void setEnterLayer(int tag) { m_enterLayer = tag; }
    // Anything outside 1 to 3 falls back to the first tab: 3 stays 3, while 0 and 4 both become 1.
    void setEnterMenu(int tab) { m_enterMenu = tab >= 1 && tab <= 3 ? tab : 1; }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::MenuCallback onResolveMenuSelector(eng::Ref* target, const std::string& name) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onBack() override;

    void menuCall(int tab);
    void buyGood(int id, int quantity, int index);
    void beginBuyGold(int pack);
    void beginBuyLibao(int bannerTag);
    void buySuccess(eng::Ref*);
    void buyFailed(eng::Ref*);
    void libaoRefrush();
    void tanShouChong();
    // Relies on the coin tab being number 3; renumbering the tabs means changing this too.
    void gotoBuyGold() { menuCall(3); }
    void gotoUnlock(int id);
    void backCall();
    void bagBtnCall();
    void helpBtnCall();
    void helpClosed() { m_helpOpen = false; }

    int currentTab() const { return m_tab; }
    // Hands out the live list, not a copy, so a caller that keeps the reference sees later changes
    // to it.
    const std::vector<GoodData*>& tiles() const { return m_tiles; }
    const std::vector<eng::Node*>& banners() const { return m_banners; }
    static std::string lockMessage(int id);

private:
    void clearTab();
    void initLibao();
    void initDaoju();
    void initJinbi();
    void tap(eng::Vec2 world);
    void flyToBag(GoodData* tile, int quantity);

    int m_enterLayer = -1;
    int m_enterMenu = 1;
    // Starts at 0, a value setEnterMenu can't produce, so currentTab() gives 0 until a tab has
    // been set.
    int m_tab = 0;
    int m_selectedPack = 0;
    bool m_helpOpen = false;
    eng::Vec2 m_touchStart;
    std::vector<GoodData*> m_tiles;
    std::vector<eng::Node*> m_banners;
    eng::ScrollView* m_scroll = nullptr;
    eng::Node* m_mainNode = nullptr;
    eng::MenuItem* m_menus[3] = {nullptr, nullptr, nullptr};
    eng::Node* m_helpBtn = nullptr;
    eng::Node* m_bagBtn = nullptr;
    eng::Node* m_scrollbg = nullptr;
    eng::Node* m_gobag = nullptr;
    eng::Node* m_bagsmall = nullptr;
};
