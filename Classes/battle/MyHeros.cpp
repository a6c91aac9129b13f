/*
 * Builds the driver-and-car node from three skeleton parts plus a gun and keeps its HP, fuel,
 * speed and ammunition count. Setup runs in a fixed order: mode flag, skeleton names, stats from
 * the profile and the CSV table, then the parts. During play, a hit lowers HP, which selects a
 * damage state, which selects the animation names given to all three parts; HP changes and defeat
 * reach the rest of the game as notifications. Extras such as bottles, flames and the fist are
 * children found by tag, so their methods cope with a missing child. m_isCountModel switches fuel,
 * speed and looks between the two modes.
 */
#include "battle/MyHeros.h"

#include <algorithm>
#include <cstdio>

#include "battle/AllZoombies.h"
#include "battle/MainGameLayer.h"
#include "common/BubbleAnimations.h"
#include "common/HCSVFile.h"
#include "engine/action/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LabelText.h"
#include "profile/UserInfo.h"

MyHeros* MyHeros::s_shared = nullptr;

namespace {
bool counterMode() { return UserInfo::shardUserInfo()->m_playModel == MainGameLayer::kModeCounter; }
}  // namespace

// --- creation --------------------------------------------------------------------------------

MyHeros* MyHeros::create(NPCType npc, CarType car, int) {
    // The constructor does no work that can fail; initWithType does. A half-built hero is deleted
    // here, while a good one is autoreleased, so the caller has to add it to a parent or retain
    // it.
    auto* h = new MyHeros();
    if (!h->initWithType(npc, car)) {
        delete h;
        return nullptr;
    }
    h->autorelease();
    return h;
}

MyHeros* MyHeros::createWithType(NPCType npc, CarType car, int unused) {
    MyHeros* h = create(npc, car, unused);
    // Replaces the shared pointer only on success, so a failed build leaves the earlier hero
    // shared. The pointer takes no reference of its own.
    if (h) s_shared = h;
    return h;
}

MyHeros* MyHeros::sharedMyHeros() {
    // Can still return null when the default hero fails to build.
    if (!s_shared) createWithType(NPC_FARMER, CAR_TRACTOR, 1);
    return s_shared;
}

MyHeros* MyHeros::currentShared() { return s_shared; }

MyHeros::~MyHeros() {
    // The shared pointer never outlives the hero it names.
    if (s_shared == this) s_shared = nullptr;
}

void MyHeros::carChoice(int currentCar, NPCType& npc, CarType& car, std::string& portrait) {
    // Any value other than 1 or 2, negatives included, gives the farmer with the tractor, so the
    // three outputs are always set.
    switch (currentCar) {
        case 1: npc = NPC_LAOYE, car = CAR_LAOYECHE, portrait = "touxiang3.png"; break;
        case 2: npc = NPC_FALALI, car = CAR_FALALI, portrait = "touxiang2.png"; break;
        default: npc = NPC_FARMER, car = CAR_TRACTOR, portrait = "touxiang.png"; break;
    }
}

bool MyHeros::initWithType(NPCType npc, CarType car) {
    if (!init()) return false;
    // Must come before setNPCAndCar, which reads the flag to pick the driver's skeleton name.
    if (counterMode()) m_isCountModel = true;
    setNPCAndCar(npc, car);
    initCarInfo(npc);
    // The driver is added between the two car parts, and all three use the default z order. Keep
    // this sequence, as it is what places the driver relative to the car's halves.
    m_carAniB = buildPart(m_carNameB, "car01");
    m_npcAni = buildPart(m_npcName, "people01");
    m_carAniA = buildPart(m_carNameA, "car01");
    if (!m_carAniB || !m_npcAni || !m_carAniA) {
        eng::logError("hero: driver %d / car %d cannot be built", npc, car);
        return false;
    }
    // In counter mode m_cannonAni stays null, which is why every later use of it is guarded.
    if (!m_isCountModel) {
        m_cannonAni = BubbleAnimations::create();
        m_cannonAni->myInit(BubbleAnimations::kSkeleton, "Cannon", BubbleAnimations::kOnceAndHold, false);
        m_cannonAni->setPosition({-73, 45});
        addChild(m_cannonAni, -1, kTagCannon);
    }
    return true;
}

BubbleAnimations* MyHeros::buildPart(const std::string& skeleton, const std::string& first) {
    BubbleAnimations* part = BubbleAnimations::create();
    // All three parts, the driver too, take their atlas from the car's skin; the skeleton's own
    // name serves only while no skin has been chosen.
    const std::string& atlas = m_carSkin.empty() ? skeleton : m_carSkin;
    if (!part->myInitSpell(BubbleAnimations::kSkeleton, skeleton, atlas, BubbleAnimations::kLoop, first, false))
        return nullptr;
    addChild(part);
    return part;
}

void MyHeros::setNPCAndCar(NPCType npc, CarType car) {
    m_npcType = npc;
    m_carType = car;
    static const char* kNpc[3] = {"farmer", "laoyechenan", "falalinv"};
    // Only the array index is clamped; m_npcType keeps the value passed in.
    m_npcName = kNpc[std::clamp(static_cast<int>(npc), 0, 2)];
    if (m_isCountModel) m_npcName += "F";
    switch (car) {
        case CAR_LAOYECHE: m_carNameA = "laoyecheA", m_carNameB = "laoyecheB", m_carSkin = "laoyeche"; break;
        case CAR_FALALI: m_carNameA = "falaliA", m_carNameB = "falaliB", m_carSkin = "falali"; break;
        // An unknown car type is also written back as the tractor, so initCarInfo can rely on
        // m_carType being 1 to 3.
        default: m_carType = CAR_TRACTOR, m_carNameA = "tractorA", m_carNameB = "tractorB", m_carSkin = "farmers"; break;
    }
}

CarStats MyHeros::readCarStats(const HCSVFile& table, int carType, int speedLv, int damageLv, int armourLv) {
    CarStats s;
    const int t = std::clamp(carType, 1, 3);
    speedLv = std::clamp(speedLv, 0, 9);
    damageLv = std::clamp(damageLv, 0, 9);
    armourLv = std::clamp(armourLv, 0, 9);
    // Reads one cell and returns the fallback when the text is not a number or is not above zero.
    // The fallbacks passed in are the defaults of CarStats.
    auto number = [&](int row, int col, float fallback, const char* what) {
        float v = 0;
        if (std::sscanf(table.getData(row, col), "%f", &v) == 1 && v > 0) return v;
        eng::logWarn("carBubbleLV.csv: no %s for car %d at row %d column %d; %.2f used", what, t, row, col, fallback);
        return fallback;
    };
    // Each car type owns three consecutive rows, speed, damage and life, and level 0 sits in
    // column 1. Type 2 with speed level 4 reads row 7, column 5; its damage is in row 8 and its
    // life in row 9.
    s.speed = number(3 * t + 1, speedLv + 1, s.speed, "speed");
    // The double cast drops the fraction, so 120.7 in the table becomes 120. Base life is treated
    // the same way.
    s.damage = static_cast<float>(static_cast<int>(number(3 * t + 2, damageLv + 1, s.damage, "damage")));
    const float base = static_cast<float>(static_cast<int>(number(3 * t + 3, 1, s.fullHp, "life")));
    s.fullHp = base;
    // In the life row, column 1 holds the base HP and later columns hold a percentage bonus. A
    // base of 1000 with 20 in the column for the armour level gives 1200; an unreadable cell
    // leaves the bonus at 0.
    if (armourLv > 0) {
        float bonus = 0;
        std::sscanf(table.getData(3 * t + 3, armourLv + 1), "%f", &bonus);
        s.fullHp = base * (1 + bonus / 100);
    }
    return s;
}

void MyHeros::initCarInfo(NPCType npc) {
    const std::string info = UserInfo::shardUserInfo()->getCarInfo(std::clamp(static_cast<int>(npc), 0, 2) + 1);
    // These are the values used when the profile text is short or empty: sscanf stops at the first
    // field it cannot read and leaves the rest untouched, so the levels stay 0 and the type stays
    // that of the current car.
    int v[7] = {static_cast<int>(m_carType), 0, 0, 0, 0, 0, 0};
    std::sscanf(info.c_str(), "%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    HCSVFile table;
    table.openFile("carBubbleLV.csv");
    // Fields 4, 5 and 6 are the speed, damage and armour levels. For "2,1,1,1,3,0,5" the stats are
    // those of type 2 at levels 3, 0 and 5.
    const int type = v[0] >= 1 && v[0] <= 3 ? v[0] : static_cast<int>(m_carType);
    const CarStats s = readCarStats(table, type, v[4], v[5], v[6]);
    m_carSpeed = s.speed;
    m_carDamage = s.damage;
    m_fullHp = s.fullHp;
    m_curhp = m_fullHp;
}

// --- HP --------------------------------------------------------------------------------------

HeroState MyHeros::stateForHp(float hp, float fullHp) {
    // Tested from the top down, so the first threshold passed wins. With 1000 full HP, 650 fails
    // the 700 test but passes 500 and gives HERO_SCRATCHED; zero or less falls through to
    // HERO_WRECKED.
    if (hp > 0.7f * fullHp) return HERO_FULL;
    if (hp > 0.5f * fullHp) return HERO_SCRATCHED;
    if (hp > 0.3f * fullHp) return HERO_DAMAGED;
    if (hp > 0.1f * fullHp) return HERO_BROKEN;
    if (hp > 0) return HERO_CRITICAL;
    return HERO_WRECKED;
}

void MyHeros::beAttacked(AllZoombies* zombie) {
    if (!zombie) return;
    auto* nc = eng::NotificationCenter::getInstance();
    // The hit that empties the HP only shows the wreck. Defeat is posted by the next hit, which
    // finds nothing left to subtract from.
    if (m_curhp <= 0) {
        UserInfo::shardUserInfo()->playEffect("TLdestory.mp3");
        nc->postNotification("GAME_FALSE");
        return;
    }
    m_curhp -= zombie->m_atk;
    nc->postNotification("HERO_HP", eng::BoxedFloat::create(getHpPercent()));
    // Runs before changeAnimation, so the driver reacts with the animation of the state held
    // before this hit. On the fatal hit this also gets past the wrecked check in runNPCAni.
    runNPCAni();
    UserInfo::shardUserInfo()->playEffect("carbehit.mp3");
    const HeroState s = stateForHp(m_curhp, m_fullHp);
    // Posted for every hit that ends in this state, not just the one that enters it, so listeners
    // must accept repeats.
    if (s == HERO_DAMAGED) nc->postNotification("LOWER_HP");
    if (s != m_heroState) changeAnimation(s);
}

void MyHeros::addhp(float x) {
    m_curhp = std::min(m_curhp + x, m_fullHp);
    if (eng::Node* label = eng::DigitLabel::create(";100", "shuizi_02.png", 21, 24, '/')) {
        label->setColor({0, 255, 0});
        label->setPosition({-100, 50});
        addChild(label, 5);
        label->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.5f, {0, 100}), eng::ScaleTo::create(0.5f, 0.5f)),
            eng::RemoveSelf::create()));
    }
    eng::NotificationCenter::getInstance()->postNotification("HERO_HP", eng::BoxedFloat::create(getHpPercent()));
}

void MyHeros::reviveFull() {
    m_curhp = m_fullHp;
    // Does nothing visible if the hero is already in HERO_FULL, because changeAnimation ignores an
    // unchanged state.
    changeAnimation(HERO_FULL);
}

// --- fuel ------------------------------------------------------------------------------------

void MyHeros::useCarPower(float x) {
    // Boosting burns no fuel. Otherwise the car stalls once the tank drops below zero; exactly
    // zero still runs.
    if (m_isBoost) return;
    m_power -= x;
    if (m_power < 0) {
        m_noPower = true;
        m_carSpeed = 0;
    }
}

void MyHeros::addCarPower(float x) {
    m_power += x;
    // The restart threshold keeps a stalled car from jerking on and off with each small refill.
    // From -1, adding 30 gives 29 and it stays stopped; another 30 gives 59, above 50, and it
    // drives again.
    if (m_noPower && m_power > kRestartFuel) {
        m_noPower = false;
        m_carSpeed = kCounterSpeed;
    }
    eng::Node* pump = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jiayou", BubbleAnimations::kOnceThenEnd);
    pump->setPosition({-100, 0});
    addChild(pump, 3);
    if (eng::Sprite* can = eng::Sprite::create("you.png")) {
        // Scatters the can over x from -149 to -50 and y from 0 to 49. The cast to float comes
        // before the minus sign, so an unsigned remainder cannot wrap.
        const float x1 = -static_cast<float>(eng::random32() % 100) - 50;
        const float y1 = static_cast<float>(eng::random32() % 50);
        can->setPosition({x1, y1});
        addChild(can, 3);
        UserInfo::shardUserInfo()->playEffect("power_light.mp3");
        can->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.4f, {0, 150}), eng::FadeOut::create(0.6f)),
            eng::CallFunc::create([]() { UserInfo::shardUserInfo()->playEffect("power_add.mp3"); }), eng::RemoveSelf::create()));
    }
}

void MyHeros::changeCountState() {
    m_isCountModel = true;
    // Replaces the speed read from the car's table. The skeletons already built are kept, and the
    // gun is hidden rather than removed.
    m_carSpeed = kCounterSpeed;
    setMirrored(true);
    if (m_cannonAni) m_cannonAni->setVisible(false);
}

// --- ammunition counter ----------------------------------------------------------------------

void MyHeros::addBulletNum(int n) {
    m_bulletNum += n;
    showBulletNum(true);
}

void MyHeros::useBullet(int n) {
    // The count stops at zero: using 5 with 2 left gives 0.
    m_bulletNum = std::max(0, m_bulletNum - n);
    showBulletNum(false);
}

void MyHeros::showBulletNum(bool pop) {
    eng::Node* pad = getChildByTag(kTagBulletCounter);
    // The counter is built on first use and then found again by tag. If its picture or font cannot
    // be loaded, the method gives up quietly and m_bulletNum stays correct.
    if (!pad) {
        pad = eng::Sprite::create("paodanjishu.png");
        if (!pad) return;
        pad->setPosition({-50, 70});
        pad->setScale(0.6f);  // small enough to leave the car in sight on the narrow road
        addChild(pad, 2, kTagBulletCounter);
    }
    const std::string text = std::to_string(m_bulletNum);
    const eng::Size size = pad->getContentSize();
    eng::Node* label = pad->getChildByTag(2);
    if (!label) {
        label = eng::BitmapLabel::create(text, "qiandaoshuzi.fnt");
        if (!label) return;
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition({size.width / 2 + 5, size.height / 2});
        pad->addChild(label, 1, 2);
    }
    eng::setLabelText(label, text);
    if (!pop) return;
    // The pop is a second label that grows to double size over the real one and removes itself
    // after half a second, leaving the permanent label unscaled.
    if (eng::Node* echo = eng::BitmapLabel::create(text, "qiandaoshuzi.fnt")) {
        echo->setAnchorPoint({0.5f, 0.5f});
        echo->setPosition(label->getPosition());
        pad->addChild(echo, 2);
        echo->runAction(eng::Sequence::create(eng::ScaleTo::create(0.4f, 2.f), eng::DelayTime::create(0.1f),
                                              eng::RemoveSelf::create()));
    }
}

// --- looks -----------------------------------------------------------------------------------

std::string MyHeros::getAniNameByState(HeroState s) {
    // Animation names count from 1 and states from 0, so HERO_DAMAGED (2) becomes "car03", and
    // "people03" for the driver.
    return eng::format("car0%d", std::clamp(static_cast<int>(s), 0, 5) + 1);
}

std::string MyHeros::getNPCByState(HeroState s) {
    return eng::format("people0%d", std::clamp(static_cast<int>(s), 0, 5) + 1);
}

void MyHeros::playPartsAnimation(bool now, bool loop) {
    // Sends one name change to each part with the same timing, so the car's two halves and the
    // driver change state together.
    auto play = [&](BubbleAnimations* part, const std::string& name) {
        if (!part) return;
        if (now) part->changeAni(name, loop);
        else part->changeAniWhenEnd(name, loop);
    };
    play(m_carAniA, m_carAniName);
    play(m_carAniB, m_carAniName);
    play(m_npcAni, m_npcAniName);
}

void MyHeros::changeAnimation(HeroState s) {
    if (s == m_heroState) return;
    m_heroState = s;
    m_carAniName = getAniNameByState(s);
    m_npcAniName = getNPCByState(s);
    // Wreck and full repair cut in at once, the wreck without looping. The states between wait for
    // the running animation to end, which lets a hit reaction finish first.
    if (s == HERO_WRECKED) {
        playPartsAnimation(true, false);
        if (m_cannonAni) m_cannonAni->setVisible(false);
    } else if (s == HERO_FULL) {
        playPartsAnimation(true, true);
        // The mode check keeps the gun hidden after changeCountState, even when the hero is
        // revived.
        if (m_cannonAni && !m_isCountModel) m_cannonAni->setVisible(true);
    } else {
        playPartsAnimation(false, true);
    }
}

void MyHeros::runNPCAni() {
    if (m_heroState == HERO_WRECKED || !m_npcAni) return;
    const int r = static_cast<int>(eng::random32() % 3);
    struct Reaction {
        const char* suffix;
        const char* image;
        eng::Vec2 at;
    };
    static const Reaction kReactions[3] = {
        {"b", "ou.png", {-110, 150}}, {"c", "ya.png", {-110, 180}}, {"d", "teng.png", {-50, 200}}};
    const Reaction& re = kReactions[r];
    // Counter mode swaps reaction "c" for "b", so "b" comes up for two of the three rolls. In
    // state HERO_DAMAGED that requests "people03b" followed by "people03".
    const char* suffix = (m_isCountModel && r == 1) ? "b" : re.suffix;
    m_npcAni->runTwoAni2(m_npcAniName + suffix, m_npcAniName, true);
    if (m_isCountModel) return;
    if (eng::Sprite* shout = eng::Sprite::create(re.image)) {
        shout->setPosition(re.at);
        addChild(shout, 4);
        shout->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.f),
            eng::Spawn::create(eng::MoveBy::create(1.f, {-100, 50}), eng::ScaleTo::create(1.f, 0.1f)),
            eng::RemoveSelf::create()));
    }
}

void MyHeros::runCannonAni() {
    if (m_cannonAni) m_cannonAni->runAniAgain();
}

void MyHeros::addFireButton() {
    if (m_isCountModel) m_isBoost = true;
    UserInfo::shardUserInfo()->playEffect("N2ping.mp3");
    auto* first = BubbleAnimations::create(BubbleAnimations::kSkeleton, "danqiping", BubbleAnimations::kOnceAndHold);
    first->setPosition({-30, 60});
    addChild(first, 0, kTagBottle1);
    auto* second = BubbleAnimations::create(BubbleAnimations::kSkeleton, "danqiping", BubbleAnimations::kOnceAndHold);
    second->setPosition({20, 80});
    addChild(second, -1, kTagBottle2);
    // The flames wait for the bottle animation's own length, with a small minimum in case it
    // reports zero. The key "heroAddFire" is what removeFire uses to cancel them.
    const float t = std::max(0.05f, first->getSpinTime());
    scheduleOnce([this](float) { addFire(); }, "heroAddFire", t);
}

void MyHeros::addFire() {
    UserInfo::shardUserInfo()->playEffect("fireAtk.mp3");
    const int bottles[2] = {kTagBottle1, kTagBottle2};
    const int flames[2] = {kTagFlame1, kTagFlame2};
    for (int i = 0; i < 2; ++i) {
        eng::Node* bottle = getChildByTag(bottles[i]);
        // Skips a bottle that is gone or already burning, so a repeated call adds no second flame.
        if (!bottle || getChildByTag(flames[i])) continue;
        auto* flame = BubbleAnimations::create(BubbleAnimations::kSkeleton, "danqidonghua", BubbleAnimations::kLoop);
        // Offset from the bottle: the first, at (-30, 60), gets its flame at (-140, 74). Sharing
        // the bottle's z order keeps each pair on the same layer.
        flame->setPosition(bottle->getPosition() + eng::Vec2{-110, 14});
        addChild(flame, bottle->getZOrder(), flames[i]);
    }
}

void MyHeros::removeFire() {
    // Cancels a pending ignition first; otherwise addFire could still run while the bottles are
    // ending.
    unschedule("heroAddFire");
    for (int tag : {kTagBottle1, kTagBottle2, kTagFlame1, kTagFlame2})
        if (auto* a = dynamic_cast<BubbleAnimations*>(getChildByTag(tag))) a->endAll();
    if (!m_isCountModel) {
        m_carSpeed = kBoostedDefault;
        return;
    }
    m_isBoost = false;
    // A car that ran dry before the boost stays stopped afterwards unless it has more than the
    // restart amount of fuel.
    if (m_noPower && m_power <= kRestartFuel) {
        m_carSpeed = 0;
    } else {
        m_noPower = false;
        m_carSpeed = kCounterSpeed;
    }
}

void MyHeros::addBanshou() {
    // A second call leaves the running animation alone, unlike addQuanji, which discards the old
    // fist and starts over.
    if (getChildByTag(kTagBanzi)) return;
    auto* banzi = BubbleAnimations::create();
    banzi->myInitSpell(BubbleAnimations::kSkeleton, "banzi", "banzi", BubbleAnimations::kLoop, "banzi1", false);
    banzi->setPosition({-40, 75});
    addChild(banzi, -1, kTagBanzi);
    banzi->runTwoAni2("banzi1", "banzi2", true);
}

void MyHeros::removeBanshou() { removeChildByTag(kTagBanzi); }

void MyHeros::addQuanji() {
    removeChildByTag(kTagQuanji);
    auto* fist = BubbleAnimations::create();
    fist->myInitSpell(BubbleAnimations::kSkeleton, "quanji", "quanji", BubbleAnimations::kOnceAndHold, "quanji1", false);
    fist->setPosition({-30, 55});
    addChild(fist, -1, kTagQuanji);
    fist->changeAniWhenEnd("quanji2", false);
    // The spring sound plays after 1 second and the fist is removed 0.5 seconds later, so it lasts
    // about 1.5 seconds in total.
    scheduleOnce([this](float) {
        quanjiTanhuangSound();
        scheduleOnce([this](float) { removeQuanji(); }, "heroFistOff", 0.5f);
    }, "heroFistSpring", 1.f);
}

void MyHeros::removeQuanji() { removeChildByTag(kTagQuanji); }
void MyHeros::quanjiTanhuangSound() { UserInfo::shardUserInfo()->playEffect("quan_tanhuang.mp3"); }
void MyHeros::quanjiAtkSound() { UserInfo::shardUserInfo()->playEffect("quan_atk.mp3"); }

void MyHeros::addKeyAni() {
    removeChildByTag(kTagKeyAni);
    auto* key = BubbleAnimations::create();
    key->myInitSpell(BubbleAnimations::kSkeleton, "penhuo", "penhuo", BubbleAnimations::kOnceAndHold, "penhuo", false);
    key->setPosition({-30, 55});
    addChild(key, -1, kTagKeyAni);
}

void MyHeros::keyAniChangeAni(const std::string& name, bool loop) {
    // The child is looked up on each call instead of being stored, so calls made before addKeyAni
    // or after its removal do nothing.
    if (auto* key = dynamic_cast<BubbleAnimations*>(getChildByTag(kTagKeyAni))) key->changeAniWhenEnd(name, loop);
}

void MyHeros::scaleKeyAni(float t, float sx, float sy) {
    if (eng::Node* key = getChildByTag(kTagKeyAni)) key->runAction(eng::ScaleTo::create(t, sx, sy));
}

float MyHeros::getKeyAniTime() const {
    auto* key = dynamic_cast<BubbleAnimations*>(getChildByTag(kTagKeyAni));
    return key ? key->getSpinTime() : 0.f;
}

void MyHeros::removeKeyAni() {
    if (auto* key = dynamic_cast<BubbleAnimations*>(getChildByTag(kTagKeyAni))) key->endAll();
}

void MyHeros::runPause() {
    pause();
    // The parts are paused one by one in addition to the hero's own pause. runResume walks the
    // same lists, so a part or tag added here must be added there too, or it stays frozen.
    for (BubbleAnimations* part : {m_carAniA, m_carAniB, m_npcAni})
        if (part) part->runPause();
    for (int tag : {kTagBanzi, kTagQuanji})
        if (auto* a = dynamic_cast<BubbleAnimations*>(getChildByTag(tag))) a->runPause();
}

void MyHeros::runResume() {
    resume();
    for (BubbleAnimations* part : {m_carAniA, m_carAniB, m_npcAni})
        if (part) part->runReusme();
    for (int tag : {kTagBanzi, kTagQuanji})
        if (auto* a = dynamic_cast<BubbleAnimations*>(getChildByTag(tag))) a->runReusme();
}
