#pragma once
// A battle whose road the test drives: zombies placed by hand, the spawner and the gun switched
// off unless a test wants them, and the road's notifications recorded.
#include <map>
#include <string>

#include "battle/AllZoombies.h"
#include "battle/MyHeros.h"
#include "engine/base/Boxed.h"
#include "engine/services/NotificationCenter.h"
#include "profile/UserInfo.h"
#include "support/BattleFixture.h"

class RoadFixture : public BattleFixture {
protected:
    static constexpr const char* kSpawner = "addNextZoomTimeUpdate";
    static constexpr const char* kGun = "addBullet2";

    void SetUp() override {
        BattleFixture::SetUp();
        auto* nc = eng::NotificationCenter::getInstance();
        for (const char* name : {"HERO_HP", "LOWER_HP", "GAME_FALSE", "KILL_ZOOMBLE"})
            nc->addObserver(this, [this, name](eng::Ref* p) {
                ++posted[name];
                if (auto* box = dynamic_cast<eng::BoxedFloat*>(p)) lastHpPercent = box->value;
            }, name);
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        BattleFixture::TearDown();
    }

    // A quiet battle: the board of one row, nothing spawns and the gun holds fire.
    MainGameLayer* startRoad(int level = 30, int mode = MainGameLayer::kModeStory) {
        MainGameLayer* b = startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}, true, level, mode);
        if (!b) return nullptr;
        b->unschedule(kSpawner);
        b->unschedule(kGun);
        for (eng::Node* c : std::vector<eng::Node*>(b->m_zoomNode->getChildren()))
            if (dynamic_cast<AllZoombies*>(c)) c->removeFromParent();
        posted.clear();
        UserInfo::shardUserInfo()->m_killNum = 0;
        return b;
    }
    AllZoombies* addZombie(ZoomType kind, float x, float strength = 1.f) {
        AllZoombies* z = AllZoombies::createWithGame(battle, kind, strength, true);
        z->setPosition({x, 0});
        battle->m_zoomNode->addChild(z, 1);
        z->testSchedule();
        return z;
    }
    // x in the zombie layer where a zombie just touches the car.
    float carX() const { return battle->m_zoomNode->convertToNodeSpace(battle->m_hero->getWorldPosition()).x; }
    int zombiesOnRoad() const {
        int n = 0;
        for (eng::Node* c : battle->m_zoomNode->getChildren())
            if (dynamic_cast<AllZoombies*>(c)) ++n;
        return n;
    }

    std::map<std::string, int> posted;
    float lastHpPercent = -1;
};
