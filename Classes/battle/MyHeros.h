#pragma once
// The hero: a driver in a car at the right of the road. It carries the gun's ammunition counter,
// loses HP to bites (six damage states), and in counter-attack mode runs on fuel and rams zombies.
// One battle hero at a time is shared (sharedMyHeros); cut-scenes and menus build private ones.
#include <string>

#include "engine/core/Node.h"

class AllZoombies;
class BubbleAnimations;
class HCSVFile;

enum NPCType { NPC_FARMER = 0, NPC_LAOYE = 1, NPC_FALALI = 2 };
enum CarType { CAR_TRACTOR = 1, CAR_LAOYECHE = 2, CAR_FALALI = 3 };
enum HeroState {
    HERO_FULL = 0,
    HERO_SCRATCHED = 1,
    HERO_DAMAGED = 2,
    HERO_BROKEN = 3,
    HERO_CRITICAL = 4,
    HERO_WRECKED = 5,
};

// The car's numbers at its upgrade levels.
struct CarStats {
    float speed = 0.9f;
    float damage = 100.f;
    float fullHp = 1000.f;
};

class MyHeros : public eng::Node {
public:
    // Child tags.
    static constexpr int kTagBottle1 = 100, kTagBottle2 = 101, kTagFlame1 = 103, kTagFlame2 = 104;
    static constexpr int kTagKeyAni = 105, kTagBanzi = 106, kTagQuanji = 107, kTagBulletCounter = 200;
    static constexpr int kTagCannon = 1000;
    static constexpr float kCounterSpeed = 4.5f;  // the ram's step in counter-attack mode
    static constexpr float kBoostedDefault = 0.9f;
    static constexpr float kRestartFuel = 50.f;   // a stalled car needs more than this to run again
    static constexpr float kFullFuel = 1000.f;

    // The battle hero, made the shared one; null (logged) when a body part cannot be built.
    static MyHeros* createWithType(NPCType npc, CarType car, int unused);
    // The shared battle hero; builds driver 0 / car 1 when there is none.
    static MyHeros* sharedMyHeros();
    // The shared hero if one lives, without building one.
    static MyHeros* currentShared();
    // An unshared hero (cut-scene, menus).
    static MyHeros* create(NPCType npc, CarType car, int unused);
    ~MyHeros() override;

    // Driver and car of the profile's car choice 0..2, and the portrait picture.
    static void carChoice(int currentCar, NPCType& npc, CarType& car, std::string& portrait);
    // Stats of car type T from carBubbleLV.csv at the given part levels; missing or non-positive
    // cells keep the defaults (logged), levels are clamped to 0..9.
    static CarStats readCarStats(const HCSVFile& table, int carType, int speedLv, int damageLv, int armourLv);
    // The damage state for hp against full HP.
    static HeroState stateForHp(float hp, float fullHp);

    void setNPCAndCar(NPCType npc, CarType car);
    void initCarInfo(NPCType npc);

    // --- HP -----------------------------------------------------------------------------------
    void beAttacked(AllZoombies* zombie);
    void addhp(float x);
    float gethp() const { return m_fullHp; }
    void sethp(float full) { m_fullHp = full; }
    float getCurHp() const { return m_curhp; }
    void setCurHp(float hp) { m_curhp = hp; }
    // Revive: full HP and the undamaged state.
    void reviveFull();
    float getHpPercent() const { return m_fullHp > 0 ? m_curhp / m_fullHp * 100.f : 0.f; }

    // --- speed, damage, fuel ------------------------------------------------------------------
    float getSpeed() const { return m_carSpeed; }
    void setSpeed(float s) { m_carSpeed = s; }
    float getCarDamage() const { return m_carDamage; }
    void addCarPower(float x);
    void useCarPower(float x);
    float getPower() const { return m_power; }
    bool isNoPower() const { return m_noPower; }
    bool isBoost() const { return m_isBoost; }
    bool isCountModel() const { return m_isCountModel; }
    void changeCountState();

    // --- ammunition counter -------------------------------------------------------------------
    void addBulletNum(int n);
    void useBullet(int n = 1);
    int getBulletNum() const { return m_bulletNum; }

    // --- looks --------------------------------------------------------------------------------
    void changeAnimation(HeroState s);
    HeroState getHeroState() const { return m_heroState; }
    static std::string getAniNameByState(HeroState s);
    static std::string getNPCByState(HeroState s);
    void runNPCAni();
    // The gun's recoil when it fires.
    void runCannonAni();

    void addFireButton();
    void addFire();
    void removeFire();
    void addBanshou();
    void removeBanshou();
    void addQuanji();
    void removeQuanji();
    void quanjiTanhuangSound();
    void quanjiAtkSound();
    void addKeyAni();
    void keyAniChangeAni(const std::string& name, bool loop);
    void scaleKeyAni(float t, float sx, float sy);
    float getKeyAniTime() const;
    void removeKeyAni();

    void runPause();
    void runResume();

    NPCType getNpcType() const { return m_npcType; }
    CarType getCarType() const { return m_carType; }

    // Internal state named by the game's rules (public for the battle and tests).
    float m_curhp = 1000;
    float m_fullHp = 1000;
    float m_carSpeed = 0.9f;
    float m_carDamage = 100;
    float m_power = kFullFuel;
    bool m_isCountModel = false;
    bool m_noPower = false;
    bool m_isBoost = false;
    int m_bulletNum = 0;
    HeroState m_heroState = HERO_FULL;
    CarType m_carType = CAR_TRACTOR;
    NPCType m_npcType = NPC_FARMER;
    std::string m_npcName, m_npcAniName = "people01", m_carNameA, m_carNameB, m_carAniName = "car01", m_carSkin;
    BubbleAnimations* m_carAniB = nullptr;
    BubbleAnimations* m_npcAni = nullptr;
    BubbleAnimations* m_carAniA = nullptr;
    BubbleAnimations* m_cannonAni = nullptr;

protected:
    MyHeros() = default;
    bool initWithType(NPCType npc, CarType car);
    BubbleAnimations* buildPart(const std::string& skeleton, const std::string& first);
    void showBulletNum(bool pop);
    void playPartsAnimation(bool now, bool loop);

    static MyHeros* s_shared;
};
