#pragma once
// The cat screen: the grey cat's four tracks, the yellow cat (30 diamonds, the aiming line) and its
// four tracks. Each level raises the odds of its item bubble in battle.
#include "shop/UpgradeScreen.h"

class CMyCatLayer : public UpgradeScreen {
public:
    static constexpr const char* kClassName = "MyCatLayer";
    static constexpr int kTag = 18;
    static constexpr int kYellowCatPrice = 30;
    static CMyCatLayer* create();
    static CMyCatLayer* createCatLayer(bool fromMap);

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;

    void onUpdateCallback(int tag);
    void onFullUpdateCallback(int tag);
    void onLeftOrRightBtnCallback(int tag);
    void onBackBtnCallback() { onBack(); }
    void unlockHuangCat();
    bool hasYellowCat() const { return m_yellowCat != 0; }
    bool showsYellowPage() const { return m_yellowPage; }

protected:
    void storeLevel(int t, int level) override;
    int storedLevel(int t) override;

private:
    void initData();
    void showPage(bool yellow);
    // Opened from the map for the yellow cat: a hand points at its unlock button.
    void pointAtUnlock();

    bool m_fromMap = false;
    int m_yellowCat = 0;
    bool m_yellowPage = false;
    eng::Node* m_huiCatNode = nullptr;
    eng::Node* m_huangCatNode = nullptr;
    eng::Node* m_desLabel = nullptr;
    eng::Node* m_catLayer = nullptr;
    eng::Node* m_yellowCatNode = nullptr;
    eng::Node* m_greyCatNode = nullptr;
};
