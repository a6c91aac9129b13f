#pragma once
// The mode-unlock dialog: endless (kind 0, 30 diamonds) and counter-attack (kind 1, 60 diamonds)
// bought outright while the stars fall short.
#include <functional>

#include "engine/layout/LayoutReader.h"
#include "shop/ModalLayer.h"

class CmodelJieSuoLayer : public ModalLayer,
                          public eng::MemberBinder,
                          public eng::SelectorResolver,
                          public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleModelJieSuo";
    static CmodelJieSuoLayer* create();
    static CmodelJieSuoLayer* createLayer(int kind);
    static int priceOf(int kind) { return kind == 1 ? 60 : 30; }
    // Runs once after a purchase; the unlock itself is already stored with the debit.
    void setCallbackFunc(std::function<void()> onUnlocked) { m_onUnlocked = std::move(onUnlocked); }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;

    void onBtnCallback();
    void closeBtnCallback();
    void gotoShopCallBack();
    // The purchase dialog for the 60-diamond pack over the running scene.
    static void goNewBuyLayer();
    int kind() const { return m_kind; }

private:
    int m_kind = 0;
    bool m_done = false;
    std::function<void()> m_onUnlocked;
    eng::Node* m_mainNode = nullptr;
    eng::Node* m_description = nullptr;
    eng::Node* m_costZuanNum = nullptr;
    eng::Node* m_curStarNum = nullptr;
    eng::Node* m_needStartNum = nullptr;
    eng::Node* m_costZi = nullptr;
    eng::Node* m_button = nullptr;
    eng::Node* m_closeBtn = nullptr;
};
