#pragma once
// A cleared bubble travelling to the car as ammunition, or a skill bullet acted out by the header.
#include <functional>

#include "common/AllBubbles.h"

class MainGameLayer;
class AllZoombies;

class BulletBubble : public AllBubbles {
public:
    static constexpr float kDefaultDamage = 50.f;
    static constexpr float kTimeBombFuse = 5.f;

    // Called when a time bomb's fuse has burnt down; the battle removes the bomb.
    using TimeBombOver = std::function<void(BulletBubble*)>;

    // Damage 50; a time bomb (SKILL_TIMEBLT) gets a 5-second fuse. Null when the frame cannot be made.
    static BulletBubble* create(MainGameLayer* game, BubleType type, BubbleSkill skill);

    float getdamage() const { return m_damage; }
    void setdamage(float damage) { m_damage = damage; }
    float getBombTime() const { return m_bombTime; }
    void setBombTime(float seconds) { m_bombTime = seconds; }
    MainGameLayer* getGame() const { return m_game; }
    AllZoombies* getTarget() const { return m_target; }
    void setTarget(AllZoombies* zombie) { m_target = zombie; }
    void setTimeBombOver(TimeBombOver handler) { m_onTimeBombOver = std::move(handler); }

    // Burns the fuse down by one every second; at 0 the battle is asked to remove the bomb.
    void runTimeBomb();

protected:
    BulletBubble() = default;
    void fuseTick();

    float m_damage = kDefaultDamage;
    float m_bombTime = 0;
    MainGameLayer* m_game = nullptr;
    AllZoombies* m_target = nullptr;  // not owned
    TimeBombOver m_onTimeBombOver;
};
