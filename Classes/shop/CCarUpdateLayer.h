#pragma once
// The car screen: three cars (the second and third unlocked with diamonds), the car taken into
// battle, and four tracks per car (its own skill, speed, power, life).
#include "shop/UpgradeScreen.h"

class CCarUpdateLayer : public UpgradeScreen {
public:
    static constexpr const char* kClassName = "CCarUpdateLayer";
    static constexpr int kTag = 27;
    static int COST_UNLOCK;
    static int che;  // the car in view, 1..3
    static CCarUpdateLayer* create();
    static CCarUpdateLayer* createCarLayer();

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;

    void onUpdateCallback(int tag);
    void onFullCallback(int tag);
    // tag 1010 car 2 (80 diamonds), 1011 car 3 (100).
    void unlockCar(int tag);
    // tag 5, 6, 7: cars 1, 2, 3.
    void useCar(int tag);
    void onLefOrRighttBtnCallback(int tag);
    void onIndrolduceBtnCallback(int tag);
    void changeCarState(int car);
    int currentCar() const { return m_currentCar; }
    bool carUnlocked(int car) const { return car == 1 || (car == 2 ? m_laoyecheUnlocked : m_falaliUnlocked); }

protected:
    void storeLevel(int t, int level) override;
    int storedLevel(int t) override;

private:
    void initData();
    void addUseBtn(eng::Node* car, int tag);
    void addUseCarFlag(int current);
    void addUnlockBtn(eng::Node* car, int tag, const char* price);
    eng::Node* carNode(int car) const { return car >= 1 && car <= 3 ? m_cars[car - 1] : nullptr; }

    int m_laoyecheUnlocked = 0, m_falaliUnlocked = 0, m_currentCar = 0;
    eng::Node* m_cars[3] = {nullptr, nullptr, nullptr};
    eng::Node* m_cheLayer = nullptr;
    eng::Node* m_desLabel = nullptr;
    eng::Node* m_panels[3] = {nullptr, nullptr, nullptr};
};
