/*
 * Drives a zombie from creation to removal. Named timers tick its walk or its bite, and
 * changeScheduleByState swaps those ticks together with the body's animation. walkTick measures
 * contact with the car and either raises m_isAttacking or, in counter mode, may have the zombie
 * run over. Damage lowers m_hp and leads to the dead state, in which the walk tick carries the
 * body away and removes it past the edge. The battle and the cut-scene list the zombie, so
 * getClear and onExit take it out before it goes.
 */
#include "battle/AllZoombies.h"

#include <algorithm>

#include "battle/MainGameLayer.h"
#include "battle/MyHeros.h"
#include "battle/zoomAniLayer.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LabelText.h"
#include "profile/UserInfo.h"

namespace {

// Each name is the key by which a tick is later unscheduled. A new timer also has to be added to
// stopTicks, or it would keep running after death.
constexpr const char* kWalkTimer = "zoomWalk";
constexpr const char* kAttackTimer = "zoomAttack";
constexpr const char* kWanderTimer = "zoomWander";
constexpr const char* kTimeBombTimer = "zoomTimeBomb";
constexpr const char* kTemptTimer = "zoomTempt";
constexpr const char* kTemptHitTimer = "zoomTemptHit";
// A kind's step is the distance per tick, not per second: 1.43 at a 0.01 s tick is nominally 143
// points a second.
constexpr float kMoveTick = 0.01f;

// Indexed by kind; entry 0 stands in for nothing and is never used.
const ZoomKind kKinds[7] = {
    {"nanjiangshi", "nanjiangshichenghui", 400, 1.43f, 20, 10, 120, "hit_1.mp3"},
    {"laotou", "laotouchenghui", 700, 1.43f, 35, 10, 130, "hit_5.mp3"},
    {"jiangshiboss", "bosschenghui", 1000, 1.1f, 50, 30, 170, "hit_3.mp3"},
    {"chushijiangshi", "chushijiangshichenghui", 500, 1.65f, 30, 15, 140, "hit_4.mp3"},
    {"nvjiangshi", "nvjiangshichenghui", 200, 2.2f, 30, 10, 110, "hit_2.mp3"},
    {"nanjiangshi", "nanjiangshichenghui", 400, 1.43f, 20, 10, 120, "hit_1.mp3"},
    {"yongbing", "yongbingjiangshichenghui", 800, 1.65f, 40, 20, 125, "hit_6.mp3"},
};

float screenWidth() { return eng::Director::getInstance()->getWinSize().width; }

bool counterMode() { return UserInfo::shardUserInfo()->m_playModel == MainGameLayer::kModeCounter; }

}  // namespace

// --- kinds and rules -------------------------------------------------------------------------

ZoomType AllZoombies::validKind(int type) {
    if (type >= ZOOM_LAOTOU && type <= ZOOM_YONGBING) return static_cast<ZoomType>(type);
    eng::logWarn("zombie kind %d is not 1..6; kind 5 used", type);
    return ZOOM_NAN;
}

// Falls back to kind 5 silently, unlike validKind, which logs. The range check also keeps the
// table index within bounds.
const ZoomKind& AllZoombies::kindInfo(int type) {
    return kKinds[type >= ZOOM_LAOTOU && type <= ZOOM_YONGBING ? type : ZOOM_NAN];
}

// Code 100 has no case of its own and reaches kind 5 through the default, like any unknown code.
ZoomType AllZoombies::kindForCode(int code) {
    switch (code) {
        case 101: return ZOOM_NV;
        case 102: return ZOOM_CHUSHI;
        case 103: return ZOOM_LAOTOU;
        case 104: return ZOOM_YONGBING;
        case 105: return ZOOM_BOSS;
        default: return ZOOM_NAN;
    }
}

// Rises by a tenth for every ten levels. Level 35 gives 35 / 10 - 1 = 2 in integer division, so
// 0.7; level 10 gives 0.5 and level 59 gives 0.9.
float AllZoombies::strengthForLevel(int level) {
    if (level >= 60) return 1.0f;
    if (level <= 9) return 0.4f;
    return 0.5f + 0.1f * static_cast<float>(level / 10 - 1);
}

// The boss and ZOOM_NV have fixed sounds; other kinds use their own number, so kind 6 plays
// zoomdie_6.mp3.
std::string AllZoombies::deathSound(int type) {
    if (type == ZOOM_BOSS) return "boss_die.mp3";
    if (type == ZOOM_NV) return "zoomdie_2.mp3";
    return eng::format("zoomdie_%d.mp3", validKind(type));
}

// The radii add up to 105, and the comparison is strict: at exactly 105 points apart there is no
// contact.
bool AllZoombies::touches(eng::Vec2 zombie, eng::Vec2 car) {
    return zombie.distance(car) < kBodyRadius + kCarRadius;
}

// --- creation --------------------------------------------------------------------------------

AllZoombies* AllZoombies::createWithGame(MainGameLayer* game, ZoomType type, float strength, bool showHp) {
    // m_game may be null. The helpers below test for it, so the same actor works in menus and the
    // cut-scene.
    auto* z = new AllZoombies();
    z->m_game = game;
    if (!z->initWithKind(type, strength, showHp)) {
        delete z;
        return nullptr;
    }
    z->autorelease();
    return z;
}

AllZoombies* AllZoombies::createZoom(ZoomType type, float strength, bool showHp) {
    return createWithGame(nullptr, type, strength, showHp);
}

AllZoombies::~AllZoombies() = default;

// Strength scales HP and bite but not step or fuel cost. A boss at 0.5 has 500 HP and bites for
// 25, yet still moves 1.1 per tick and costs 30 fuel. No body is built here; buildBody does that
// later.
bool AllZoombies::initWithKind(ZoomType type, float strength, bool showHp) {
    if (!init()) return false;
    m_zoomType = validKind(type);
    const ZoomKind& k = kindInfo(m_zoomType);
    m_strength = strength;
    m_maxHp = m_hp = m_virtualHp = k.maxHp * strength;
    m_atk = k.bite * strength;
    m_speed = k.step;
    m_powerCost = k.fuelCost;
    m_hpBarY = k.hpBarY;
    m_skeletonName = k.skeleton;
    m_ashName = k.ash;
    m_colorType = m_zoomType;
    m_moneyNum = 1.0f;
    m_showHp = showHp;
    return true;
}

// Can be called repeatedly, since an existing body is kept. On failure m_ani stays null, which
// walkTick takes as a reason to remove the zombie.
bool AllZoombies::buildBody() {
    if (m_ani) return true;
    BubbleAnimations* body = BubbleAnimations::create();
    if (!body->myInitSpell(BubbleAnimations::kSkeleton, m_skeletonName, m_skeletonName, BubbleAnimations::kLoop,
                           m_curAniName, false)) {
        eng::logError("zombie %d: no body", m_zoomType);
        return false;
    }
    addChild(body);
    m_ani = body;
    setFacingLeft(m_faceLeft);
    return true;
}

void AllZoombies::testSchedule() {
    buildBody();
    // Listed before the walk starts, so that getClear has an entry to remove however the zombie
    // ends.
    if (m_game) m_game->m_zoomVec.push_back(this);
    changeScheduleByState(ZOOM_WALK);
}

// --- the battle's helpers ----------------------------------------------------------------------

MyHeros* AllZoombies::hero() const { return m_game ? m_game->m_hero : MyHeros::currentShared(); }

// Without a car the road counts as still, and zombies move at their own speed alone.
float AllZoombies::carStep() const {
    MyHeros* h = hero();
    return h ? h->getSpeed() : 0.f;
}

// Both nodes need a parent before their world positions can be compared; a detached zombie or car
// never touches.
bool AllZoombies::touchesCar() const {
    MyHeros* h = hero();
    return h && h->getParent() && getParent() && touches(getWorldPosition(), h->getWorldPosition());
}

// Runs more than once for the same zombie, for example on death and again in onExit, so removing
// it from the battle's list must tolerate a zombie that is no longer there.
void AllZoombies::getClear() {
    m_isAttacking = false;
    m_stopped = false;
    m_temptTarget = nullptr;
    if (m_game) m_game->removeZoom(this);
}

// Covers removals that bypass the death paths, such as a scene being torn down, so neither list
// keeps a zombie that has left.
void AllZoombies::onExit() {
    getClear();
    if (zoomAniLayer* scene = zoomAniLayer::current()) scene->removeZoomFromAllZooms(this);
    eng::Node::onExit();
}

void AllZoombies::stopTicks() {
    for (const char* t : {kWalkTimer, kAttackTimer, kWanderTimer, kTimeBombTimer, kTemptTimer, kTemptHitTimer})
        unschedule(t);
}

void AllZoombies::setFacingLeft(bool left) {
    m_faceLeft = left;
    if (m_ani) m_ani->setMirrored(left);
}

// --- states ----------------------------------------------------------------------------------

void AllZoombies::changeAnimation(const std::string& name, bool loop) {
    if (m_isBurnt || !m_ani) return;
    m_curAniName = name;
    m_ani->changeAniWhenEnd(name, loop);
}

// Death is final: no later call can leave ZOOM_DEAD. Asking for the current state does nothing, so
// a caller that needs its tick restarted must change m_state first, as quanjiEnd does. While
// paused, requests are dropped rather than queued.
void AllZoombies::changeScheduleByState(ZoomState s) {
    if (m_state == ZOOM_DEAD || m_state == s || m_isPaused) return;
    m_state = s;
    switch (s) {
        case ZOOM_WALK: {
            unschedule(kAttackTimer);
            if (m_ani && !m_isBurnt) m_ani->changeAni("walk", true);
            m_curAniName = "walk";
            MyHeros* h = hero();
            if (h && h->getCurHp() <= 0) return;  // the car is gone: stand still
            // HP can run out during a pause without a death, because getDamage returns early then.
            // Entering the walk catches that case. m_state is already ZOOM_WALK, so the nested
            // call is accepted.
            if (m_hp <= 0) {
                m_isDead = true;
                changeScheduleByState(ZOOM_DEAD);
                return;
            }
            schedule([this](float dt) { walkTick(dt); }, kWalkTimer, kMoveTick);
            break;
        }
        case ZOOM_ATTACK:
            unschedule(kWalkTimer);
            if (m_ani) m_ani->changeAni("hit", true);
            m_curAniName = "hit";
            schedule([this](float dt) { attackTick(dt); }, kAttackTimer, 1.0f);
            break;
        case ZOOM_DEAD:
            m_isDead = true;
            unschedule(kAttackTimer);
            // Off the lists at once, while the body stays on screen.
            getClear();
            if (m_isBurnt) {
                // The ash removes the zombie when its animation ends, or walkTick does so earlier
                // if it scrolls out first.
                burnOut(true);
            } else if (m_ani) {
                m_ani->changeAni("dead", false);
            }
            // The body lies on the road and scrolls away with it.
            schedule([this](float dt) { walkTick(dt); }, kWalkTimer, kMoveTick);
            break;
        case ZOOM_NONE: break;
    }
}

void AllZoombies::walkTick(float) {
    if (m_isPaused) return;
    // removeFromParent may drop the last reference; this one keeps the object alive until the tick
    // returns.
    eng::RefPtr<AllZoombies> keep(this);
    const float step = carStep();
    const bool counter = counterMode();
    // The right edge is tested in world coordinates, the left one in the parent's. The left test
    // is strict, so a zombie knocked to exactly -100 by beAtkByQuanji survives it.
    if (!m_ani || getWorldPosition().x > screenWidth() + 100 || getPositionX() < -100) {
        m_isDead = true;
        stopTicks();
        getClear();
        removeFromParent();
        return;
    }
    // A dead body moves with the road only. With a car step of 2 it shifts 4 to the right in
    // counter mode and 2 to the left otherwise.
    if (m_isDead) {
        setPositionX(getPositionX() + (counter ? 2 * step : -step));
        return;
    }
    // In counter mode the road's motion adds to the zombie's own: a step of 1.43 and a car step of
    // 2 give 5.43 per tick. On contact the car runs the zombie over and pays its fuel cost; only a
    // car without power or boost gets bitten instead.
    if (counter) {
        setPositionX(getPositionX() + m_speed + 2 * step);
        if (!touchesCar()) return;
        MyHeros* h = hero();
        if (h->isNoPower() && !h->isBoost()) {
            m_isAttacking = true;
            changeScheduleByState(ZOOM_ATTACK);
            return;
        }
        h->useCarPower(m_powerCost);
        UserInfo::shardUserInfo()->m_killNum += 1;
        eng::NotificationCenter::getInstance()->postNotification("KILL_ZOOMBLE");
        diedByPower();
        return;
    }
    // m_stopped holds the zombie in place after it has reached a time bomb. m_isAttacking was
    // raised by an earlier tick, and the switch to biting happens here.
    if (m_stopped || m_isAttacking) {
        if (m_isAttacking) changeScheduleByState(ZOOM_ATTACK);
        return;
    }
    // The car's step is subtracted, so a faster car leaves the zombie behind: 1.43 against a car
    // step of 2 is -0.57 per tick.
    setPositionX(getPositionX() + m_speed - step);
    if (touchesCar()) m_isAttacking = true;
}

void AllZoombies::attackTick(float) {
    if (m_isPaused || m_isDead) return;
    // The bite can end the battle and take this zombie off its parent, so it is held until the
    // checks after beAttacked have run.
    eng::RefPtr<AllZoombies> keep(this);
    MyHeros* h = hero();
    if (!h) return;
    if (!counterMode()) {
        setPositionX(getPositionX() - carStep());
        h->beAttacked(this);
        if (m_isDead || m_state != ZOOM_ATTACK) return;  // the bite ended the battle
        // Once the car has pulled clear the flag must drop before the walk resumes; otherwise the
        // next walkTick would go straight back to biting.
        if (!touchesCar()) {
            m_isAttacking = false;
            changeScheduleByState(ZOOM_WALK);
        }
        return;
    }
    h->beAttacked(this);
    if (m_isDead || m_state != ZOOM_ATTACK) return;
    if (!touchesCar()) m_isAttacking = false;
    if (h->isNoPower() && !h->isBoost()) {
        h->beAttacked(this);
        return;
    }
    // Power or a boost is back, so the zombie walks again, and walkTick can run it over at the
    // next contact.
    m_isAttacking = false;
    changeScheduleByState(ZOOM_WALK);
}

// --- damage and death ------------------------------------------------------------------------

void AllZoombies::getDamage(BubleType, BubbleSkill skill, float damage, bool doubled) {
    if (m_isDead) return;
    const float d = doubled ? 2 * damage : damage;
    m_hp -= d;
    if (m_isPaused) return;  // death and reactions wait for the next state change
    if (m_hp <= 0) {
        // The state change looks at m_state, not m_isDead, so raising the flag first does not
        // block it.
        m_isDead = true;
        UserInfo::shardUserInfo()->playEffect(deathSound(m_zoomType));
        changeScheduleByState(ZOOM_DEAD);
        return;
    }
    switch (skill) {
        case SKILL_PLAIN:
            playBeatk();
            UserInfo::shardUserInfo()->playEffect(kindInfo(m_zoomType).hitSound);
            break;
        // Reached only with HP left: these three kill regardless of the amount. m_isBurnt must be
        // set before the state change, because it makes the dead state show ash instead of the
        // "dead" animation.
        case SKILL_BOMBBLT:
        case SKILL_FIREBLT:
        case SKILL_TIMEBLT:
            m_isDead = true;
            getClear();
            m_isBurnt = true;
            changeScheduleByState(ZOOM_DEAD);
            break;
        default: break;
    }
}

// Lowers a separate counter that starts equal to m_hp. It may go below zero and triggers no death
// or reaction here.
void AllZoombies::getVirtualDamage(BubleType, BubbleSkill, float damage, bool doubled) {
    m_virtualHp -= doubled ? 2 * damage : damage;
}

// Passes on the current loop's name, walking or biting, with "walk" as the fallback when none is
// set.
void AllZoombies::playBeatk() {
    if (!m_ani || m_isBurnt) return;
    m_ani->runTwoAni2("beatk", m_curAniName.empty() ? "walk" : m_curAniName, true);
}

// Replaces the body with ash at the same spot and facing. m_ani must point to the ash afterwards,
// since walkTick removes a zombie without one.
void AllZoombies::burnOut(bool removeWhenDone) {
    m_isBurnt = true;
    const eng::Vec2 at = m_ani ? m_ani->getPosition() : eng::Vec2{};
    if (m_ani) {
        m_ani->removeFromParent();
        m_ani = nullptr;
    }
    BubbleAnimations* ash = BubbleAnimations::create();
    ash->myInitSpell(BubbleAnimations::kSkeleton, m_ashName, m_ashName, BubbleAnimations::kOnceThenEnd, m_ashName,
                     m_faceLeft);
    ash->setPosition(at);
    if (removeWhenDone) {
        // No retained target: the ash is this zombie's child and goes with it.
        ash->setCallBack(nullptr, [this](eng::Node*) {
            stopTicks();
            getClear();
            removeFromParent();
        });
    }
    addChild(ash);
    m_ani = ash;  // the ash is what scrolls away now
}

// Tests both flags, so a zombie already shot dead can still burn, but an ash cannot burn twice.
// Unlike the burning skills in getDamage, this path starts no walk tick; the end of the ash
// animation removes the zombie.
void AllZoombies::deadByFire() {
    if (m_isDead && m_isBurnt) return;
    m_isDead = true;
    stopTicks();
    getClear();
    m_state = ZOOM_DEAD;
    burnOut(true);
}

// Sets the state directly instead of calling changeScheduleByState, because the walk tick must
// wait until the 80 point shove is over.
void AllZoombies::diedByPower() {
    if (m_isDead) return;
    m_isDead = true;
    m_state = ZOOM_DEAD;
    stopTicks();
    getClear();
    UserInfo::shardUserInfo()->playEffect(kindInfo(m_zoomType).hitSound);
    // One kill in ten, on average, drops money.
    if (eng::random32() % 10 == 0) runMoneyAction();
    BubbleAnimations* flash = BubbleAnimations::create(BubbleAnimations::kSkeleton, "guang", BubbleAnimations::kOnceThenEnd);
    flash->setPosition({10, 0});
    addChild(flash, 2);
    float half = 0.3f;
    if (m_ani) {
        m_ani->changeAni("dead2", false);
        // The shove lasts half the animation, at least 0.05 s: a spin time of 0.8 gives 0.4 s.
        // Without a body it stays at 0.3 s.
        half = std::max(0.05f, m_ani->getSpinTime() / 2);
    }
    runAction(eng::Sequence::create(eng::MoveBy::create(half, {-80, 0}), eng::CallFunc::create([this]() {
        UserInfo::shardUserInfo()->playEffect(deathSound(m_zoomType));
        // m_isDead is set by now, so the restarted tick only scrolls the body and removes it past
        // the edge.
        schedule([this](float dt) { walkTick(dt); }, kWalkTimer, kMoveTick);
    })));
}

void AllZoombies::runMoneyAction() {
    UserInfo::shardUserInfo()->playEffect("gold_drop.mp3");
    eng::Node* group = eng::Node::create();
    if (eng::Sprite* pad = eng::Sprite::create("daojupao.png")) {
        pad->setAnchorPoint({0, 0.5f});
        group->addChild(pad);
    }
    eng::Node* coin = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jinbi", BubbleAnimations::kLoop);
    coin->setPosition({10, 0});
    group->addChild(coin);
    if (eng::Node* label = eng::createTextLabel(eng::format("X %d", static_cast<int>(m_moneyNum)), "", 24)) {
        label->setPosition({75, 0});
        group->addChild(label);
    }
    group->setPosition({0, m_hpBarY});
    addChild(group, 5);
    group->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, 50}), eng::DelayTime::create(0.5f),
                                           eng::ScaleTo::create(0.2f, 0.f), eng::RemoveSelf::create()));
    if (m_game) m_game->m_battleMoney += m_moneyNum;
}

void AllZoombies::runDunAni() {
    BubbleAnimations* dun = BubbleAnimations::create(BubbleAnimations::kSkeleton, "dun", BubbleAnimations::kOnceThenEnd);
    if (m_zoomType == ZOOM_BOSS) {
        dun->setPosition({0, 70});
        dun->setScale(1.2f);
    } else if (m_zoomType == ZOOM_CHUSHI || m_zoomType == ZOOM_YONGBING) {
        dun->setPosition({0, 65});
    } else {
        dun->setPosition({-5, 65});
    }
    addChild(dun, 3);
    // The shield is attached first, so its world position includes the zombie's own place and
    // scale.
    if (m_game) m_game->shieldShown(dun->getWorldPosition());
}

// --- fist ------------------------------------------------------------------------------------

void AllZoombies::beAtkByQuanji(float time, float percent) {
    if (m_isDead) return;
    m_knockPercent = percent;
    stopTicks();
    stopAllActions();
    UserInfo::shardUserInfo()->playEffect("quan_atk.mp3");
    runAction(eng::Sequence::create(eng::MoveTo::create(time, {-100, getPositionY()}),
                                    eng::CallFunc::create([this]() { quanjiEnd(); })));
}

void AllZoombies::quanjiEnd() {
    // If the zombie died during the flight, both calls below return early and nothing is revived.
    m_isAttacking = false;
    // Knocked back, it walks again (the state may already be walking, so restart the tick).
    if (m_state == ZOOM_WALK) m_state = ZOOM_NONE;
    changeScheduleByState(ZOOM_WALK);
    getDamage(TYPE_BULLET, SKILL_QUANJI, m_knockPercent * m_maxHp, false);
}

// --- cut-scene behaviours --------------------------------------------------------------------

void AllZoombies::addTimeBomb(eng::Vec2 p) {
    m_timeBombPos = p;
    buildBody();
    schedule([this](float dt) { moveToTimeBomb(dt); }, kTimeBombTimer, 0.1f);
}

// Approaches the bomb from either side in 0.1 s ticks. The road's step is subtracted both ways, so
// it slows the walk to the right and speeds up the one to the left.
void AllZoombies::moveToTimeBomb(float) {
    if (m_isDead) {
        unschedule(kTimeBombTimer);
        return;
    }
    const float step = carStep();
    const float x = getPositionX();
    if (m_timeBombPos.x > x) {
        setFacingLeft(false);
        setPositionX(x + m_speed - step);
    } else {
        setFacingLeft(true);
        setPositionX(x - m_speed - step);
    }
    // Within 60 points it halts and plays the hit animation. m_stopped also keeps a walk tick
    // outside counter mode from moving it on.
    if (getPosition().distance(m_timeBombPos) < 60 && !m_isAttacking) {
        m_stopped = true;
        if (m_ani) m_ani->changeAni("hit", true);
        unschedule(kTimeBombTimer);
    }
}

void AllZoombies::temptationbulletCall() {
    buildBody();
    schedule([this](float) { temptationbulletAttackCall(); }, kTemptTimer, 0.1f);
}

// Keeps the present target while it lives, otherwise takes the first other living zombie in the
// list. Runs every 0.1 s, so a replacement is found soon after a death.
void AllZoombies::temptationbulletAttackCall() {
    if (m_isDead) {
        stopTicks();
        return;
    }
    zoomAniLayer* scene = zoomAniLayer::current();
    std::vector<AllZoombies*> crowd = scene ? scene->getAllZoombies() : std::vector<AllZoombies*>{};
    // The target may have died and left the crowd since the last tick.
    const bool targetLives = m_temptTarget && std::find(crowd.begin(), crowd.end(), m_temptTarget) != crowd.end() &&
                             !m_temptTarget->isDead();
    if (targetLives) return;
    m_temptTarget = nullptr;
    // The old hit timer must stop before a new target is chosen, and stays off when there is none.
    unschedule(kTemptHitTimer);
    for (AllZoombies* z : crowd)
        if (z != this && !z->isDead()) {
            m_temptTarget = z;
            break;
        }
    if (!m_temptTarget) {
        if (m_ani) m_ani->changeAni("walk", true);
        return;
    }
    // The 30 point offset favours facing left: from x = 100, a target at 120 is faced left and one
    // at 140 right.
    setFacingLeft(getPositionX() + 30 > m_temptTarget->getPositionX());
    if (m_ani) m_ani->changeAni("hit", true);
    schedule([this](float) {
        zoomAniLayer* s = zoomAniLayer::current();
        if (!s || !m_temptTarget) return;
        // This timer runs apart from the search above, so it repeats the lookup before using the
        // pointer.
        auto& list = s->getAllZoombies();
        if (std::find(list.begin(), list.end(), m_temptTarget) == list.end()) {
            m_temptTarget = nullptr;
            return;
        }
        // Four bites at once: a kind 5 zombie of strength 1 deals 4 * 20 = 80 every half second.
        m_temptTarget->getTempDamage(SKILL_PLAIN, 4 * m_atk);
    }, kTemptHitTimer, 0.5f);
}

void AllZoombies::getTempDamage(BubbleSkill, float damage) {
    if (m_isDead) return;
    // HP is tested before the new damage is taken off, so the hit that empties it still flashes
    // and the following one plays the death. Leaving the list then makes attackers look for
    // another target.
    if (m_hp <= 0) {
        m_isDead = true;
        m_state = ZOOM_DEAD;
        stopTicks();
        if (zoomAniLayer* s = zoomAniLayer::current()) s->removeZoomFromAllZooms(this);
        if (m_ani) m_ani->changeAni("dead", false);
        return;
    }
    BubbleAnimations* flash = BubbleAnimations::create(BubbleAnimations::kSkeleton, "guang", BubbleAnimations::kOnceThenEnd);
    flash->setPosition({10, 50});
    addChild(flash, 2);
    m_hp -= damage;
    playBeatk();
}

// --- decorations and pausing -----------------------------------------------------------------

void AllZoombies::runRuleLess(float speedFactor) {
    buildBody();
    if (m_ani) m_ani->changeAni("walk", true);
    m_moveRight = (eng::random32() & 1) == 0;
    setFacingLeft(!m_moveRight);
    schedule([this, speedFactor](float) {
        const float w = screenWidth();
        const float x = getWorldPosition().x;
        if (x < -200) m_moveRight = true;
        if (x > w + 200) m_moveRight = false;
        setFacingLeft(!m_moveRight);
        setPositionX(getPositionX() + (m_moveRight ? 1 : -1) * m_speed * speedFactor);
    }, kWanderTimer, kMoveTick);
}

// Walks right once and removes itself 200 points past the screen.
void AllZoombies::runFallLayerMove() {
    buildBody();
    if (m_ani) m_ani->changeAni("walk", true);
    schedule([this](float) {
        setPositionX(getPositionX() + m_speed);
        if (getWorldPosition().x > screenWidth() + 200) {
            stopTicks();
            removeFromParent();
        }
    }, kWanderTimer, kMoveTick);
}

// The flag matters besides pausing the node: it makes changeScheduleByState refuse changes and
// getDamage put off a death.
void AllZoombies::runPause() {
    if (m_isPaused) return;
    m_isPaused = true;
    pause();
    if (m_ani) m_ani->runPause();
}

void AllZoombies::runResume() {
    if (!m_isPaused) return;
    m_isPaused = false;
    resume();
    if (m_ani) m_ani->runReusme();
}

void AllZoombies::draw(eng::Renderer& renderer, const eng::Affine& nodeToWorld) {
    if (!m_showHp || m_isDead || m_maxHp <= 0) return;
    // Clamped because HP can be below zero while a death waits for the end of a pause. With 100 of
    // 400 HP the share is 0.25, and the green bar runs from -15 to -2.5.
    const float share = std::clamp(m_hp / m_maxHp, 0.f, 1.f);
    eng::drawSolidRect(renderer, nodeToWorld, {-16, m_hpBarY + 9}, {36, m_hpBarY + 21}, eng::Color4F(0, 0, 0, 1));
    if (share > 0)
        eng::drawSolidRect(renderer, nodeToWorld, {-15, m_hpBarY + 10}, {-15 + 50 * share, m_hpBarY + 20},
                           eng::Color4F(0, 1, 0, 1));
}
