/*
 * Makes ammunition bubbles and burns down time bombs: create sets the fuse, runTimeBomb starts one
 * tick per second, and the last tick hands the bomb to the handler set by the battle.
 */
#include "battle/BulletBubble.h"

#include "engine/base/Log.h"

namespace {
constexpr const char* kFuseTimer = "fuse";
}

BulletBubble* BulletBubble::create(MainGameLayer* game, BubleType type, BubbleSkill skill) {
    auto* bullet = new BulletBubble();
    if (!bullet->initWithTypeSkill(type, skill)) {
        bullet->release();
        return nullptr;
    }
    bullet->m_game = game;
    bullet->m_damage = kDefaultDamage;
    if (skill == SKILL_TIMEBLT) bullet->m_bombTime = kTimeBombFuse;
    bullet->autorelease();
    return bullet;
}

void BulletBubble::runTimeBomb() {
    schedule([this](float) { fuseTick(); }, kFuseTimer, 1.f);
}

void BulletBubble::fuseTick() {
    // A fuse of 5 passes 4, 3, 2 and 1 and ends on the fifth tick.
    m_bombTime -= 1.f;
    if (m_bombTime > 0.f) return;
    unschedule(kFuseTimer);
    if (m_onTimeBombOver) {
        // The handler removes the bomb, which could free it in the middle of this call; keep holds
        // it until the handler returns.
        eng::RefPtr<BulletBubble> keep(this);
        m_onTimeBombOver(this);
    } else {
        eng::logError("BulletBubble: time bomb burnt down without a battle to remove it");
        removeFromParent();
    }
}
