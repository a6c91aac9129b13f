#pragma once
// The skill cut-scene shown over a paused battle: the hero's car on a scrolling road, the cat
// announcing the skill, the bullet flying into a crowd of zombie copies and the effect on them.
// One instance at a time (sharedZoomAniLayer); it ends once, through removeSelf, which calls the
// end callback exactly once whether the scene ran out or the skip button was pressed.
#include <functional>
#include <string>
#include <vector>

#include "common/BubbleTypes.h"
#include "engine/core/Layer.h"

class AllZoombies;
class AllBubbles;
class MyHeros;
namespace eng {
class Sprite;
}

class zoomAniLayer : public eng::ColorLayer {
public:
    static constexpr int kTagZoomNode = 10001;
    static constexpr int kTagHero = 1000;
    static constexpr int kTagCat = 106;
    static constexpr int kTagSpeech = 107;
    static constexpr int kTagBulletEffect = 2000;
    static constexpr int kCrowd = 10;  // fewer zombies on the road are filled up to this many

    using EndCallback = std::function<void()>;

    // The live cut-scene, or a new one when none is up.
    static zoomAniLayer* sharedZoomAniLayer();
    // The live cut-scene without making one (null when none is up).
    static zoomAniLayer* current();
    // True while a cut-scene has been handed out and not yet ended.
    static bool isRunning() { return current() != nullptr; }
    ~zoomAniLayer() override;

    void addzooms(const std::vector<AllZoombies*>& zooms);
    void addBullet(AllBubbles* bullet);
    void addBgSprite(const std::string& name) { m_bgName = name; }
    // Called once when the scene ends; the target is kept alive until then.
    void setCallBack(eng::Ref* target, EndCallback cb);
    template <class T>
    void setCallBack(T* target, void (T::*selector)()) {
        setCallBack(target, [target, selector]() { (target->*selector)(); });
    }
    std::vector<AllZoombies*>& getAllZoombies() { return m_zooms; }
    void removeZoomFromAllZooms(AllZoombies* zoom);
    // Ends the scene: forgets the shared instance, calls the end callback once, leaves the parent.
    // Later calls do nothing.
    void removeSelf();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return true; }

    BubbleSkill getSkill() const { return m_skill; }
    MyHeros* getHero() const { return m_hero; }
    bool hasEnded() const { return m_ended; }

    eng::Node* m_sceneNode = nullptr;
    eng::Node* m_zoomNode = nullptr;
    MyHeros* m_hero = nullptr;
    eng::Sprite* m_road1 = nullptr;
    eng::Sprite* m_road2 = nullptr;
    AllBubbles* m_bullet = nullptr;
    std::vector<AllZoombies*> m_zooms;  // children of m_zoomNode; they leave it when they go
    std::string m_bgName;

protected:
    zoomAniLayer() = default;
    bool init() override;
    void bgmove(float dt);
    void runCatFightAni();
    void catAniEnd();
    void runKeyScene();
    void keyAniZoomDead();
    void winAinCall();
    void runBulletMove();
    void runBulletAttack();
    void bulletAttackCall();
    void duwuBombCall();
    void timeBombCall();
    void burnAll();
    void removeBullet();

    BubbleSkill m_skill = SKILL_NONE;
    BubleType m_bulletType = TYPE_BULLET;
    eng::Ref* m_cbTarget = nullptr;  // retained until called
    EndCallback m_callback;
    bool m_ended = false;
    bool m_started = false;
    bool m_pausedMusic = false;

    static zoomAniLayer* s_shared;
};
