#pragma once
// A zombie on the road: it walks in from the left, bites the car while it touches it, is shot down
// by the ammunition, dies (run over, shot, burnt) and scrolls away with the road. Outside a battle
// (menus, result screens, the cut-scene) the same actor wanders or walks off as a decoration.
#include <string>
#include <vector>

#include "common/BubbleTypes.h"
#include "engine/core/Node.h"

class MainGameLayer;
class MyHeros;
class BubbleAnimations;

enum ZoomType {
    ZOOM_LAOTOU = 1,
    ZOOM_BOSS = 2,
    ZOOM_CHUSHI = 3,
    ZOOM_NV = 4,
    ZOOM_NAN = 5,
    ZOOM_YONGBING = 6,
};

enum ZoomState { ZOOM_DEAD = 0, ZOOM_ATTACK = 1, ZOOM_WALK = 2, ZOOM_NONE = 4 };

// One kind's numbers per unit of strength.
struct ZoomKind {
    const char* skeleton;
    const char* ash;
    float maxHp;
    float step;
    float bite;
    float fuelCost;
    float hpBarY;
    const char* hitSound;
};

class AllZoombies : public eng::Node {
public:
    static constexpr float kBodyRadius = 30.f;
    static constexpr float kCarRadius = 75.f;
    static constexpr float kEnterX = -80.f;
    // The battle's road band is 100 points high: zombies are drawn at this scale there so that
    // their HP bars (up to 190 above the feet) stay on the road, below the header.
    static constexpr float kRoadScale = 0.5f;

    // A battle zombie; null when it cannot be built. A kind outside 1..6 is taken as kind 5.
    static AllZoombies* createWithGame(MainGameLayer* game, ZoomType type, float strength, bool showHp);
    // The same without a battle scene.
    static AllZoombies* createZoom(ZoomType type, float strength, bool showHp);
    ~AllZoombies() override;

    // The numbers of a kind (kind 5 for anything outside 1..6).
    static const ZoomKind& kindInfo(int type);
    static ZoomType validKind(int type);
    // Spawner code 100..105 to kind; any other code is kind 5.
    static ZoomType kindForCode(int code);
    // Strength factor of the zombies of a story level.
    static float strengthForLevel(int level);
    static std::string deathSound(int type);
    // True when the circles (30 around the zombie, 75 around the car) overlap.
    static bool touches(eng::Vec2 zombie, eng::Vec2 car);

    void testSchedule();
    void changeScheduleByState(ZoomState s);
    void changeAnimation(const std::string& name, bool loop);

    void getDamage(BubleType type, BubbleSkill skill, float damage, bool doubled);
    void getVirtualDamage(BubleType type, BubbleSkill skill, float damage, bool doubled);
    void diedByPower();
    void deadByFire();
    void beAtkByQuanji(float time, float percent);
    void quanjiEnd();
    void runDunAni();
    void runMoneyAction();
    // Leaves the battle's lists and forgets every contact.
    void getClear();

    // Cut-scene behaviours.
    void addTimeBomb(eng::Vec2 p);
    void moveToTimeBomb(float dt);
    void temptationbulletCall();
    void temptationbulletAttackCall();
    void getTempDamage(BubbleSkill skill, float damage);

    // Decorations.
    void runRuleLess(float speedFactor = 0.25f);
    void runFallLayerMove();
    void runPause();
    void runResume();

    void draw(eng::Renderer& renderer, const eng::Affine& nodeToWorld) override;
    void onExit() override;

    ZoomType getZoomType() const { return m_zoomType; }
    ZoomState getState() const { return m_state; }
    bool isDead() const { return m_isDead; }
    float getHp() const { return m_hp; }
    float getVirtualHp() const { return m_virtualHp; }
    float getMaxHp() const { return m_maxHp; }
    int getColorType() const { return m_colorType; }
    MainGameLayer* getGame() const { return m_game; }
    BubbleAnimations* getBody() const { return m_ani; }

    // State named by the game's rules (public for the battle, the cut-scene and tests).
    ZoomType m_zoomType = ZOOM_NAN;
    float m_strength = 1.f;
    int m_colorType = ZOOM_NAN;
    float m_maxHp = 0, m_hp = 0, m_virtualHp = 0;
    float m_atk = 0, m_speed = 0, m_powerCost = 0, m_moneyNum = 1.f, m_hpBarY = 0;
    bool m_showHp = false;
    std::string m_skeletonName, m_curAniName = "walk", m_ashName;
    ZoomState m_state = ZOOM_NONE;
    bool m_isDead = false, m_isPaused = false, m_isAttacking = false, m_isBurnt = false, m_stopped = false;
    bool m_faceLeft = false, m_moveRight = true;
    eng::Vec2 m_timeBombPos;
    AllZoombies* m_temptTarget = nullptr;  // re-checked against the cut-scene's list each tick
    float m_knockPercent = 0;
    MainGameLayer* m_game = nullptr;
    BubbleAnimations* m_ani = nullptr;

protected:
    AllZoombies() = default;
    bool initWithKind(ZoomType type, float strength, bool showHp);
    bool buildBody();
    MyHeros* hero() const;
    float carStep() const;
    bool touchesCar() const;
    void walkTick(float dt);
    void attackTick(float dt);
    void burnOut(bool removeWhenDone);
    void playBeatk();
    void setFacingLeft(bool left);
    void stopTicks();
};
