#pragma once
// The cannon screen: the grade (1 wooden, 2 mechanical, 3 biological; bought with diamonds), which
// caps the coin upgrades and opens the dye, steel-ball and grenade tracks, and eleven tracks.
#include "shop/UpgradeScreen.h"

class CPaotaiUpdate : public UpgradeScreen {
public:
    static constexpr const char* kClassName = "CPaotaiUpdate";
    static constexpr int kTag = 28;
    static int COST_UNLOCK;
    static CPaotaiUpdate* create();
    static CPaotaiUpdate* createPaotaiLayer();
    // Highest level a coin upgrade may reach on track t at grade g (0 when the track is locked).
    static int coinCap(int t, int grade);

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;

    void onUpBtnCallback(int tag);
    void onFullUpCallback(int tag);
    void onUpPaoCallback();
    void onIndroduceBtnCallback(int tag);
    void updatePaoTexture();
    void lockAndUnlockUpBtn();
    int grade() const { return m_paoGrade; }

protected:
    void storeLevel(int t, int level) override;
    int storedLevel(int t) override;

private:
    void initData();

    int m_paoGrade = 1;
    eng::Node* m_paoSC = nullptr;
    eng::Node* m_paoUpBtn = nullptr;
    eng::Node* m_paoTai = nullptr;
    eng::Node* m_desLabel = nullptr;
    eng::Node* m_paoUpZiFnt = nullptr;
    std::vector<eng::Node*> m_descButtons;
};
