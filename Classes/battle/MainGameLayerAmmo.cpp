// Ammunition: every bubble that leaves the board flies to the car (or its colour target) and the
// car's gun fires it at the zombie nearest the car; special bubbles become the car's skills or a
// cut-scene. Bullets in the queues are retained; a target zombie is retained while a shot flies at
// it and is hit only while it is still on the road.
#include <algorithm>
#include <cmath>

#include "battle/AllZoombies.h"
#include "battle/BoardBubbles.h"
#include "battle/BulletBubble.h"
#include "battle/MainGameLayer.h"
#include "battle/MyHeros.h"
#include "battle/zoomAniLayer.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/sprite/Sprite.h"
#include "profile/UserInfo.h"

using eng::Vec2;

namespace {
// Fixed tags let addbulletBG find halos and stars that are already up, so two skill bubbles
// arriving close together share one set.
constexpr int kTagHalo1 = 101, kTagHalo2 = 102, kTagStars = 103, kTagChest = 19019;
constexpr const char* kBoostTimer = "fireAttack";
constexpr const char* kDoubleTimer = "x2call";
constexpr const char* kBanziTimer = "banziTimeDown";
constexpr float kSkillFlightSpeed = 700;
constexpr float kAmmoFlightSpeed = 800;

Vec2 midPoint(Vec2 a, Vec2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Compares pointers only and does not touch the zombie, so it can be asked about one that has left
// the road.
bool contains(const std::vector<AllZoombies*>& v, const AllZoombies* z) {
    return std::find(v.begin(), v.end(), z) != v.end();
}
}  // namespace

// --- hand-over from the board ----------------------------------------------------------------

void MainGameLayer::handOverBubble(BoardBubbles* b) {
    // Sorts a leaving bubble by what it turns into. Plain colours become ammunition, board skills
    // are settled on the spot, and whatever falls through the switch travels to the middle as a
    // car skill.
    const int type = b->getBubbleType();
    const BubbleSkill skill = b->getBubbleSkill();
    if (type == TYPE_NO) {
        b->removeFromParent();
        return;
    }
    if (bubble::isColor(type) && bubble::isPlainSkill(skill)) {
        const bool toTarget = takeColourTarget(type);
        // The tag carries the colour through the flight: type 3 travels as 4003 and
        // bulletNumRefrush subtracts 4000 again. Zero means that no colour target is waiting.
        moveBulletToCar(b, toTarget, toTarget ? 4000 + type : 0);
        return;
    }
    switch (skill) {
        case SKILL_BLOOD_BOARD: moveXueOrYouToCar(b, 1); return;
        case SKILL_YOULIAO_BOARD: moveXueOrYouToCar(b, 2); return;
        case SKILL_GOLD_BOARD:
            playBurst("jinbipaobaozha04", b);
            playBurst("jinbipaobaozha", b);
            // The cell is read from the bubble, so the money popup has to be made before the
            // bubble is removed.
            getMoney({b->getRowIndex(), b->getColumnIndex()});
            b->removeFromParent();
            return;
        case SKILL_KONG:
            playBurst("kongpaobaozha", b);
            b->removeFromParent();
            return;
        case SKILL_CILI:
        case SKILL_SHIHUA:
            // The bubble is taken out of both special lists before it goes, so neither keeps a
            // pointer to it. Erasing from the list that does not hold it changes nothing.
            m_ciliVec.erase(std::remove(m_ciliVec.begin(), m_ciliVec.end(), b), m_ciliVec.end());
            m_shihuaVec.erase(std::remove(m_shihuaVec.begin(), m_shihuaVec.end(), b), m_shihuaVec.end());
            removeBubbleAction(b);
            return;
        case SKILL_MUBAN:
        case SKILL_FANZHI:
        case SKILL_MOPING:
        case SKILL_MUBAN_CHANGE:
        case SKILL_COLORCHANGE_BOARD: removeBubbleAction(b); return;
        default: break;
    }
    // During settlement skill bubbles just burst; only the key still goes on to its own sequence.
    if (m_isSettle && skill != SKILL_KEY) {
        removeBubbleAction(b);
        return;
    }
    if (skill == SKILL_X2) playBurst("baozhaX2", b);
    skillBulletMoveToMiddle(b);
}

// --- flight to the car -----------------------------------------------------------------------

namespace {
// Drops the copy, flies it along a curve to `to` (in its parent's space), then calls `arrive`.
void flyToCar(eng::Node* copy, Vec2 to, std::function<void()> arrive, std::function<void()> burst) {
    // The spline starts where the drop ends, 100 below the copy's present place. From (100, 500)
    // to (500, 1000) that gives s (100, 400), m (300, 700), n (400, 850) and the bend c (400,
    // 700).
    const Vec2 s = copy->getPosition() + Vec2{0, -100};
    const Vec2 m = midPoint(s, to);
    const Vec2 n = midPoint(m, to);
    const Vec2 c{n.x, m.y};
    // At 800 units a second, a distance of 400 takes half a second. The lower limit keeps the
    // flight from having zero length when start and goal coincide.
    const float duration = std::max(0.05f, s.distance(to) / kAmmoFlightSpeed);
    copy->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.1f), eng::EaseSineOut::create(eng::MoveBy::create(0.3f, {0, -100})),
        eng::DelayTime::create(0.02f),
        eng::EaseSineIn::create(eng::CardinalSplineTo::create(duration, {s, c, to}, 0)),
        eng::CallFunc::create(std::move(arrive)), eng::RemoveSelf::create()));
    // Runs beside the flight and calls the burst at 0.4 s, just as the drop ends. The flight
    // removes the copy after 0.47 s at the earliest, so a burst callback may still use it;
    // shortening the flight's steps would break that.
    copy->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.6f), eng::DelayTime::create(0.2f),
                                          eng::CallFunc::create(std::move(burst))));
}
}  // namespace

Vec2 MainGameLayer::carPointInLayer() const {
    // The car's point is taken afresh on each call. Without a car a fixed spot near the upper
    // right is used, so ammunition still has somewhere to fly.
    if (m_hero && m_hero->getParent()) return convertToNodeSpace(m_hero->getWorldPosition());
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return {win.width - 150, win.height * 0.8f};
}

// Sends a plain copy on the flight while the board's own bubble disappears. The bullet or power is
// granted when the copy lands, through bulletNumRefrush.
void MainGameLayer::moveBulletToCar(BoardBubbles* b, bool toTarget, int targetTag) {
    const BubleType colour = b->getBubbleType();
    BoardBubbles* copy = BoardBubbles::create(colour, SKILL_PLAIN);
    if (!copy) {
        eng::logError("error::::moveBulletToCar:::%d,,%d", b->getRowIndex(), b->getColumnIndex());
        b->removeFromParent();
        return;
    }
    const Vec2 world = b->getWorldPosition();
    // Score popup over the board.
    const int m = std::clamp(m_combo, 1, 8);
    // The combo is held between 1 and 8: 0 shows as 100 times scoreDeg and 12 as 800 times it. The
    // popup only displays the number; no score is added here.
    if (m_diNode) {
        eng::Node* label =
            eng::DigitLabel::create(eng::format(";%d", static_cast<int>(m * 100 * scoreDeg)), "shuizi_02.png", 21, 24, '/');
        if (label) {
            label->setPosition(m_diNode->convertToNodeSpace(world));
            m_diNode->addChild(label, 11);
            label->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, 100}), eng::DelayTime::create(0.3f),
                                                   eng::RemoveSelf::create()));
            if (m_isSettle) {
                auto* count = BubbleAnimations::create(BubbleAnimations::kParticle, "jiesuanjifen",
                                                       BubbleAnimations::kOnceThenEnd);
                count->setPosition(label->getPosition());
                m_diNode->addChild(count, 11);
            }
        }
    }
    copy->setPosition(convertToNodeSpace(world));
    addChild(copy, 11);
    const Vec2 centre{copy->getContentSize().width / 2 - 3, copy->getContentSize().height / 2 - 2};
    auto* trail = BubbleAnimations::create(BubbleAnimations::kParticle, "putongtuowei", BubbleAnimations::kLoop);
    trail->setPosition(centre);
    copy->addChild(trail, -1);
    if (eng::Sprite* glow = eng::Sprite::create("paolight.png")) {
        glow->setPosition(centre);
        glow->setBlendFunc({eng::blend::DST_ALPHA, eng::blend::ONE_MINUS_SRC_ALPHA});
        copy->addChild(glow, -2);
    }
    copy->changeImage(colour, true, false);
    // The original stays for the same 0.1 s that the copy waits before it drops, so there is no
    // visible gap.
    b->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));

    Vec2 to = carPointInLayer();
    // The goal is the left edge of the target frame, half its width from its position. If the
    // frame is not in the scene, the copy flies to the car and the target still gets its tag on
    // landing.
    if (toTarget && m_mubiaobg && m_mubiaobg->getParent()) {
        const Vec2 frame = m_mubiaobg->getWorldPosition() - Vec2{m_mubiaobg->getContentSize().width / 2, 0};
        to = convertToNodeSpace(frame);
    }
    // Read now because the bubble is removed after 0.1 s, well before the burst at 0.4 s needs the
    // answer.
    const bool magnetic = b->getIsMagnetic();
    flyToCar(copy, to, [this, colour, targetTag]() { bulletNumRefrush(colour, targetTag); },
             [this, copy, magnetic]() {
                 auto* burst = BubbleAnimations::create(BubbleAnimations::kSkeleton, magnetic ? "tx04" : "putongbaozha",
                                                        BubbleAnimations::kOnceThenEnd);
                 burst->setShowCBF(eng::BlendFunc{eng::blend::SRC_COLOR, eng::blend::ONE});
                 if (m_diNode) {
                     burst->setPosition(m_diNode->convertToNodeSpace(copy->getWorldPosition()));
                     m_diNode->addChild(burst, 11);
                 }
             });
}

void MainGameLayer::bulletNumRefrush(int colour, int targetTag) {
    // Counter mode has no gun, so each landed bubble is worth 5 power instead of a bullet.
    if (m_playModel == kModeCounter) {
        if (m_hero) m_hero->addCarPower(5);
    } else if (BulletBubble* bullet = BulletBubble::create(this, static_cast<BubleType>(colour), SKILL_PLAIN)) {
        // The queue and the number shown on the car rise together here and fall together in
        // createNewBullet2; changing one alone lets them drift apart.
        m_bulletVec.emplace_back(bullet);
        if (m_hero) m_hero->addBulletNum(1);
    }
    // A bubble meant for a colour target has also supplied its bullet or power above; the target
    // is credited in addition.
    if (targetTag > 0) colourTargetArrived(targetTag - 4000);
}

void MainGameLayer::moveXueOrYouToCar(BoardBubbles* b, int kind) {
    BoardBubbles* copy = BoardBubbles::create(TYPE_BULLET, b->getBubbleSkill());
    if (!copy) {
        b->removeFromParent();
        return;
    }
    // The kind, 1 for HP and 2 for power, is also what the landing callback hands to
    // addPowerOrXue.
    copy->setTag(kind);
    copy->setPosition(convertToNodeSpace(b->getWorldPosition()));
    addChild(copy, 11);
    b->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
    flyToCar(copy, carPointInLayer(), [this, kind]() { addPowerOrXue(kind); }, []() {});
}

void MainGameLayer::addPowerOrXue(int kind) {
    // The effect is applied on landing, so if the hero has been removed during the flight it is
    // lost.
    if (!m_hero) return;
    if (kind == 1) m_hero->addhp(100);
    else if (kind == 2) m_hero->addCarPower(100);
}

void MainGameLayer::getMoney(RowCol rc) {
    // The money counts at once; the rest of the method only draws a popup that rises, shrinks and
    // removes itself.
    m_battleMoney += 5;
    eng::Node* group = eng::Node::create();
    if (eng::Sprite* pad = eng::Sprite::create("daojupao.png")) {
        pad->setAnchorPoint({0, 0.5f});
        group->addChild(pad);
    }
    eng::Node* coin = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jinbi", BubbleAnimations::kLoop);
    coin->setPosition({10, 0});
    group->addChild(coin);
    if (eng::Node* label = eng::DigitLabel::create(":5", "shuliang_shuzi.png", 20, 23, '0')) {
        label->setPosition({75, 0});
        group->addChild(label);
    }
    Vec2 at = m_allBubbleNode ? m_allBubbleNode->convertToWorldSpace(getPosByRowAndColByNode(rc)) : Vec2{};
    group->setPosition(convertToNodeSpace(at));
    addChild(group, 12);
    group->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, 50}), eng::DelayTime::create(0.5f),
                                           eng::ScaleTo::create(0.2f, 0.f), eng::RemoveSelf::create()));
}

void MainGameLayer::callbackSpineAction(BoardBubbles*) {}

// --- the gun ---------------------------------------------------------------------------------

AllZoombies* MainGameLayer::chooseTarget(const std::vector<AllZoombies*>& zooms) {
    if (zooms.empty()) return nullptr;
    // A zombie whose planned damage already kills it needs no more shots.
    auto needless = [](const AllZoombies* z) { return z->isDead() || z->getVirtualHp() <= 0; };
    // Keeps the zombie with the largest x that still needs a shot. At x 100, 300 and 250 with the
    // one at 300 already covered, 100 is kept past 300 and then gives way to 250. On equal x the
    // earlier one stays.
    AllZoombies* cur = zooms.front();
    for (std::size_t i = 1; i < zooms.size(); ++i) {
        AllZoombies* c = zooms[i];
        if (needless(cur)) cur = c;
        else if (needless(c)) continue;
        else if (cur->getPositionX() < c->getPositionX()) cur = c;
    }
    // If no zombie needs a shot, the scan ends on a needless one, so the result is tested once
    // more.
    return needless(cur) ? nullptr : cur;
}

void MainGameLayer::addBullet2(float) {
    // The gun is silent during a boost; bullets keep collecting in the queue meanwhile.
    if (m_bulletVec.empty() || m_isBoosting || m_zoomVec.empty() || !m_hero) return;
    AllZoombies* first = m_zoomVec.front();
    // A front zombie out of HP is pushed into its dead state and uses up this tick, so no shot
    // leaves before the next one, 0.25 s later.
    if (first->getHp() <= 0 || first->isDead()) {
        first->m_isDead = true;
        first->changeScheduleByState(ZOOM_DEAD);
        return;
    }
    AllZoombies* target = chooseTarget(m_zoomVec);
    if (!target) return;
    m_hero->runCannonAni();
    eng::RefPtr<AllZoombies> keep(target);
    // The wait is shorter than the gun's 0.25 s tick, so the shot's planned damage is normally
    // booked before the next target is chosen.
    scheduleOnce([this, keep](float) { createNewBullet2(keep.get()); }, "createNewBullet2", 0.1f);
}

bool MainGameLayer::offColour(int colour, const AllZoombies* z) const {
    // A mismatch matters only on chase levels; a missing zombie counts as matching.
    return m_playModel == kModeStory && m_levelModel == kModelColor && z && colour != z->getColorType();
}

float MainGameLayer::ammoDamageFor(int colour, const AllZoombies* z) const {
    // On a chase level a bullet of the wrong colour does a tenth: damage 50 becomes 5.
    return offColour(colour, z) ? m_bulletDamage / 10 : m_bulletDamage;
}

void MainGameLayer::createNewBullet2(AllZoombies* target) {
    // The zombie may have left the road in the 0.1 s since it was chosen. The bullet then stays in
    // the queue for a later tick.
    if (!target || !contains(m_zoomVec, target) || m_bulletVec.empty() || !m_hero) {
        eng::log("gun: no zombie to fire at");
        return;
    }
    // This reference keeps the bullet alive between leaving the queue and becoming the hero's
    // child.
    eng::RefPtr<BulletBubble> bullet = m_bulletVec.front();
    // Planned damage is booked at firing, not at the hit. With 100 HP and bullets of 50, two shots
    // in the air bring the virtual HP to 0 and chooseTarget turns to another zombie.
    target->getVirtualDamage(TYPE_YELLOW, SKILL_PLAIN, ammoDamageFor(bullet->getBubbleType(), target), false);
    m_bulletVec.erase(m_bulletVec.begin());
    m_hero->useBullet(1);
    bullet->setPosition({-75, 60});
    m_hero->addChild(bullet.get(), -1);
    UserInfo::shardUserInfo()->playEffect("bullet.mp3");
    bulletAttack(bullet.get(), target);
}

void MainGameLayer::bulletAttack(BulletBubble* bullet, AllZoombies* target) {
    bullet->changeImage(bullet->getBubbleType(), true, false);
    bullet->setTarget(target);
    eng::Node* space = bullet->getParent();
    const Vec2 b = bullet->getPosition();
    // Everything is expressed in the space of the bullet's parent, and the aim is fixed at this
    // moment. A zombie that walks on is still hit, since callbackAttack1 checks only whether it is
    // on the road.
    const Vec2 t = space->convertToNodeSpace(target->getWorldPosition() + Vec2{20, 70});
    // The arc rises 220 above the gun, but never out of the top of the window.
    const float top = space->convertToNodeSpace({0, eng::Director::getInstance()->getWinSize().height - 20}).y;
    // From (-75, 60) to (-675, 60) with room above, the first control point is (-375, 280) and the
    // second (-525, 170). With top at 200 the first is lowered to (-375, 200).
    const Vec2 p1{midPoint(t, b).x, std::min(b.y + 220, top)};
    eng::BezierConfig path{p1, midPoint(t, p1), t};
    eng::RefPtr<AllZoombies> keep(target);
    bullet->runAction(eng::Spawn::create(
        eng::Sequence::create(eng::BezierTo::create(0.7f, path),
                              eng::CallFunc::create([this, bullet, keep]() { callbackAttack1(bullet, keep.get()); })),
        eng::RotateBy::create(1.f, -360)));
}

void MainGameLayer::callbackAttack1(BulletBubble* bullet, AllZoombies* target) {
    // The bullet is taken from its parent at the end, while its own action is still calling this
    // method; the extra reference keeps it valid until the return.
    eng::RefPtr<BulletBubble> keep(bullet);
    // If the zombie is gone, the damage is skipped but the flash and the clean-up still take
    // place.
    if (target && contains(m_zoomVec, target)) {
        const int colour = bullet->getBubbleType();
        target->getDamage(static_cast<BubleType>(colour), SKILL_PLAIN, ammoDamageFor(colour, target), m_isDouble);
        if (offColour(colour, target)) target->runDunAni();
    }
    bullet->setTarget(nullptr);
    if (eng::Node* parent = bullet->getParent()) {
        auto* flash = BubbleAnimations::create(BubbleAnimations::kSkeleton, "guang", BubbleAnimations::kOnceThenEnd);
        flash->setPosition(bullet->getPosition() + Vec2{0, -40});
        parent->addChild(flash, bullet->getZOrder());
    }
    // The spin lasts 1 s and the flight 0.7 s, so the rotation is still running when the bullet
    // lands.
    bullet->stopAllActions();
    bullet->removeFromParent();
}

// --- skill bubbles ---------------------------------------------------------------------------

void MainGameLayer::skillBulletMoveToMiddle(BoardBubbles* b) {
    // Skill and type are read first because the bubble is removed before the copy is built from
    // them.
    const BubbleSkill skill = b->getBubbleSkill();
    const BubleType type = b->getBubbleType();
    if (skill == SKILL_KEY) {
        if (auto* glow = dynamic_cast<BubbleAnimations*>(m_keyAnimation)) glow->endAll();
        m_keyAnimation = nullptr;
        m_hasKeyPending = true;
        static constexpr int kChestLevels[] = {5, 6, 8, 10, 12, 18, 21, 23, 38, 44, 47, 55};
        // The chest is offered on the listed story levels only, and only while getTishi() is still
        // below this level.
        if (m_playModel == kModeStory && UserInfo::shardUserInfo()->getTishi() < m_level)
            for (int lv : kChestLevels)
                if (lv == m_level) m_showChest = true;
    } else {
        // Tells headNodeRunSkill that a skill is on its way, so it asks again instead of giving up
        // on an empty queue.
        m_skillPending = true;
        m_skillBulletQueued = true;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Vec2 centre = convertToNodeSpace({win.width / 2, win.height / 2});
    const Vec2 from = convertToNodeSpace(b->getWorldPosition());
    // The distance sets the time: 350 units at 700 a second take half a second.
    const float d = from.distance(centre);
    b->removeFromParent();
    // The chest takes the place of the flying key, so no copy goes on to the car.
    if (m_showChest && skill == SKILL_KEY) {
        if (eng::Sprite* chest = eng::Sprite::create("baoxiang_1.png")) {
            chest->setScale(0.5f);
            chest->setPosition(from);
            addChild(chest, 10, kTagChest);
            chest->runAction(eng::Sequence::create(
                eng::Spawn::create(eng::MoveTo::create(d / kSkillFlightSpeed, centre), eng::ScaleTo::create(d / kSkillFlightSpeed, 1)),
                eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
        }
        return;
    }
    BulletBubble* copy = BulletBubble::create(this, type, skill);
    if (!copy) return;
    copy->setPosition(from);
    addChild(copy, 10);
    // The copy grows on its way to the middle, the halos appear on arrival, and after half a
    // second it leaves for the car.
    copy->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(d / kSkillFlightSpeed, centre), eng::ScaleTo::create(d / kSkillFlightSpeed, 2)),
        eng::CallFunc::create([this]() { addbulletBG(); }), eng::DelayTime::create(0.5f),
        eng::CallFunc::create([this, copy]() { skillBulletMoveToCar(copy); })));
}

void MainGameLayer::addbulletBG() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Vec2 centre = convertToNodeSpace({win.width / 2, win.height / 2});
    for (int tag : {kTagHalo1, kTagHalo2}) {
        // Halos still up from an earlier skill are kept, so a second bubble does not double them.
        if (getChildByTag(tag)) continue;
        eng::Sprite* halo = eng::Sprite::create("guangquan.png");
        if (!halo) continue;
        halo->setPosition(centre);
        addChild(halo, 9, tag);
        // The two rings turn against each other, at 100 and 20 degrees a second.
        halo->runAction(eng::RepeatForever::create(tag == kTagHalo1 ? eng::RotateBy::create(0.1f, 10)
                                                                    : eng::RotateBy::create(0.5f, -10)));
    }
    if (!getChildByTag(kTagStars)) {
        auto* stars = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xingxingshanshuo", BubbleAnimations::kLoop);
        stars->setPosition(centre);
        addChild(stars, 11, kTagStars);
    }
}

void MainGameLayer::skillBulletMoveToCar(BulletBubble* copy) {
    for (int tag : {kTagHalo1, kTagHalo2})
        if (eng::Node* halo = getChildByTag(tag))
            halo->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::ScaleTo::create(0.2f, 0),
                                                  eng::RemoveSelf::create()));
    removeChildByTag(kTagStars);
    const Vec2 car = carPointInLayer();
    const float d = copy->getPosition().distance(car);
    copy->runAction(eng::Spawn::create(
        eng::EaseBackIn::create(eng::MoveTo::create(0.5f, car)), eng::ScaleTo::create(d / kSkillFlightSpeed, 0),
        eng::Sequence::create(eng::DelayTime::create(0.2f), eng::RemoveSelf::create())));
    // The key is shown flying but adds nothing to the skill queue.
    if (copy->getBubbleSkill() == SKILL_KEY) return;
    // A fresh bullet is queued at once, independent of the copy, which is only there to be seen.
    if (BulletBubble* bullet = BulletBubble::create(this, copy->getBubbleType(), copy->getBubbleSkill()))
        m_skillBulletVec.emplace_back(bullet);
}

float MainGameLayer::carSkillParam(int record) const {
    static constexpr float kDefaults[3] = {5, 20, 5};  // wrench ticks, fist percent, boost seconds
    // Records count from 1, so record 14 reads index 13. If it is absent or its rank is not
    // positive, 14 - 12 picks the third default, 5; the clamp keeps other records inside the
    // table.
    const int i = record - 1;
    if (i >= 0 && i < static_cast<int>(m_skillDataVec.size()) && m_skillDataVec[i].rank > 0) return m_skillDataVec[i].rank;
    return kDefaults[std::clamp(record - 12, 0, 2)];
}

// --- acting out a skill ----------------------------------------------------------------------

void MainGameLayer::headNodeRunSkill() {
    // Acts out one waiting skill per call, with the key taking precedence over queued bullets.
    // Timed skills start their timer here; the rest go to a cut-scene, whose end asks for the next
    // one.
    if (m_isOver || m_cutSceneOn) return;  // a running cut-scene calls again when it ends
    if (m_hasKey) {
        // Once the key has been taken, further calls do nothing, so it is acted out once.
        if (m_keyTaken) return;
        m_keyTaken = true;
        if (m_showChest && openKeyChest()) return;
        BulletBubble* key = BulletBubble::create(this, TYPE_BULLET, SKILL_KEY);
        removeLowHpAni();
        if (key) startCutScene(key, true);
        return;
    }
    if (m_skillBulletVec.empty()) {
        // A skill bubble still on its way to the car: look again when it has arrived.
        if (m_skillPending) scheduleOnce([this](float) { headNodeRunSkill(); }, "skillPendingRetry", 0.5f);
        return;
    }
    // The reference carries the bullet past its removal from the queue and, in the cases below,
    // from the hero.
    eng::RefPtr<BulletBubble> bullet = m_skillBulletVec.front();
    m_skillBulletVec.erase(m_skillBulletVec.begin());
    m_skillPending = false;
    // Without a hero the skill is lost, since it has already left the queue.
    if (!m_hero) return;
    bullet->setPosition({-75, 60});
    m_hero->addChild(bullet.get(), -1);
    switch (bullet->getBubbleSkill()) {
        case SKILL_NITROGENBLT: {
            const float param = carSkillParam(14);
            bullet->removeFromParent();
            // A second boost only adds time, so 3 seconds left plus 5 make 8. The speed is not
            // multiplied again.
            if (m_isBoosting) {
                m_fireTime += static_cast<int>(param);
                break;
            }
            if (m_playModel == kModeCounter) {
                m_hero->m_isBoost = true;
                // In counter mode an empty tank gives a fixed 9, otherwise the speed doubles.
                m_hero->setSpeed(m_hero->isNoPower() ? 9 : 2 * m_hero->getSpeed());
            } else {
                UserInfo::shardUserInfo()->runMusicByTAG(1);
                setRoadImage("m0004.png");
                m_hero->setSpeed(5 * m_hero->getSpeed());
            }
            m_hero->addFireButton();
            m_isBoosting = true;
            // Counted down before use: with 5, fireAttack burns on four ticks and ends the boost
            // on the fifth.
            m_fireTime = static_cast<int>(param);
            schedule([this](float dt) { fireAttack(dt); }, kBoostTimer, 1.f);
            break;
        }
        case SKILL_BANZI:
            bullet->removeFromParent();
            m_hero->addBanshou();
            scheduleOnce([this](float) { banziAttack(); }, "banziAttack", 1.f);
            break;
        case SKILL_QUANJI:
            bullet->removeFromParent();
            m_hero->addQuanji();
            scheduleOnce([this](float) { quanjiAttack(); }, "quanjiAttack", 1.f);
            break;
        case SKILL_X2:
            bullet->removeFromParent();
            // A second bubble extends the running time by 10 instead of starting another timer.
            if (m_isDouble) {
                m_doubleTime += 10;
            } else {
                m_isDouble = true;
                m_doubleTime = 10;
                schedule([this](float dt) { x2call(dt); }, kDoubleTimer, 1.f);
            }
            break;
        default:
            bullet->removeFromParent();
            // The low-HP flash and its repeating sound are ended first, so they do not run on
            // through the cut-scene.
            removeLowHpAni();
            startCutScene(bullet.get(), false);
            break;
    }
}

bool MainGameLayer::startCutScene(BulletBubble* bullet, bool key) {
    if (m_cutSceneOn || zoomAniLayer::isRunning()) {
        // One cut-scene at a time: the bullet waits for the running one to end.
        if (!key) m_skillBulletVec.insert(m_skillBulletVec.begin(), eng::RefPtr<BulletBubble>(bullet));
        // A skill bullet has been put back at the front above, so the order of skills is kept; a
        // key is not queued.
        return false;
    }
    zoomAniLayer* scene = zoomAniLayer::sharedZoomAniLayer();
    if (!scene) return false;
    m_cutSceneOn = true;
    m_curSkillBullet = bullet;
    // The zombies are retained for the length of the scene, and their order at its start decides
    // which one skillBulletOver spares.
    m_aniZoomVec.clear();
    for (AllZoombies* z : m_zoomVec) m_aniZoomVec.emplace_back(z);
    scene->addzooms(m_zoomVec);
    scene->addBullet(bullet);
    scene->addBgSprite(m_roadImage);
    if (key) scene->setCallBack(this, &MainGameLayer::keyAniCall);
    else scene->setCallBack(this, &MainGameLayer::skillBulletOver);
    addChild(scene, 20);
    pauseAll();
    setTouchEnabled(false);
    return true;
}

// Called when a skill's cut-scene ends: play resumes first, then the skill's result is applied to
// the zombies on the road.
void MainGameLayer::skillBulletOver() {
    m_cutSceneOn = false;
    resumeAll();
    setTouchEnabled(true);
    const BubbleSkill skill = m_curSkillBullet ? m_curSkillBullet->getBubbleSkill() : SKILL_NONE;
    // This is the zombie that stood first in the list when the scene began; SKILL_TEMPTATION kills
    // the others and leaves it.
    AllZoombies* spared = m_aniZoomVec.empty() ? nullptr : m_aniZoomVec.front().get();
    for (AllZoombies* z : getZoomVec()) {
        switch (skill) {
            case SKILL_BOMBBLT:
            case SKILL_TIMEBLT:
            case SKILL_KEY: z->deadByFire(); break;
            case SKILL_TEMPTATION:
                if (z == spared) break;
                z->m_isDead = true;
                z->changeScheduleByState(ZOOM_DEAD);
                break;
            default: break;
        }
    }
    // Released only now, because the loop above still compares zombies with the spared one.
    m_curSkillBullet = nullptr;
    m_aniZoomVec.clear();
    if (!m_skillBulletVec.empty()) scheduleOnce([this](float) { headNodeRunSkill(); }, "nextSkill", 0.5f);
}

// Unlike skillBulletOver it starts no further skill: the zombies burn, play is resumed, and
// finishByKey comes last.
void MainGameLayer::keyAniCall() {
    m_cutSceneOn = false;
    for (AllZoombies* z : getZoomVec()) z->deadByFire();
    m_curSkillBullet = nullptr;
    m_aniZoomVec.clear();
    resumeAll();
    setTouchEnabled(true);
    finishByKey();
}

// --- timed skills ----------------------------------------------------------------------------

void MainGameLayer::fireAttack(float) {
    m_fireTime -= 1;
    if (m_fireTime > 0) {
        // Counter mode keeps counting down but burns nobody.
        if (m_playModel == kModeCounter || !m_hero) return;
        const float carX = m_hero->getWorldPosition().x;
        for (AllZoombies* z : getZoomVec()) {
            const float x = z->getWorldPosition().x;
            // Zombies up to 200 units left of the car are burnt: with the car at 800, x from 600
            // to 800, both ends included.
            if (x >= carX - 200 && x <= carX) z->getDamage(TYPE_BULLET, SKILL_FIREBLT, m_bulletDamage, false);
        }
        return;
    }
    if (m_playModel == kModeStory) UserInfo::shardUserInfo()->runMusicByTAG(3);
    else if (m_playModel == kModeEndless) UserInfo::shardUserInfo()->runMusicByTAG(2);
    // The boost changed only the tiles and left m_roadImage alone, so the level's own road can be
    // put back from it.
    setRoadImage(m_roadImage);
    m_isBoosting = false;
    if (m_hero) m_hero->removeFire();
    unschedule(kBoostTimer);
}

void MainGameLayer::x2call(float) {
    m_doubleTime -= 1;
    // Ten ticks of one second: the tenth brings the count to 0 and ends the doubling.
    if (m_doubleTime > 0) return;
    m_isDouble = false;
    unschedule(kDoubleTimer);
}

void MainGameLayer::banziAttack() {
    // With the default of 5, the wrench strikes on four ticks, 0.8 s apart, and the fifth puts it
    // away.
    m_banziTime = carSkillParam(12);
    schedule([this](float dt) { banziTimeDown(dt); }, kBanziTimer, 0.8f);
}

void MainGameLayer::banziTimeDown(float) {
    m_banziTime -= 1;
    // A missing hero also ends the timer; otherwise it would go on ticking without a car.
    if (m_banziTime <= 0 || !m_hero) {
        unschedule(kBanziTimer);
        if (m_hero) m_hero->removeBanshou();
        return;
    }
    UserInfo::shardUserInfo()->playEffect("banzi_atk.mp3");
    const float carX = m_hero->getWorldPosition().x;
    for (AllZoombies* z : getZoomVec()) {
        const float x = z->getWorldPosition().x;
        // The damage is a flat 1500 whatever the car. With the car at 800 it reaches x above 580
        // up to 800.
        if (x > carX - 220 && x <= carX) z->getDamage(TYPE_BULLET, SKILL_PLAIN, 1500, false);
    }
}

void MainGameLayer::quanjiAttack() {
    const float p = carSkillParam(13);
    // The parameter is a percentage, so 20 is handed over as 0.2.
    for (AllZoombies* z : getZoomVec()) z->beAtkByQuanji(0.2f, p / 100);
}

void MainGameLayer::setRoadImage(const std::string& file) {
    // Without a picture name the tiles keep the one they have.
    if (file.empty()) return;
    for (eng::Node* tile : m_roadTiles)
        if (auto* sp = dynamic_cast<eng::Sprite*>(tile)) {
            // The anchor is carried across the reload because initWithFile may set its own, which
            // would shift the tiles against the positions roadMove works with.
            const eng::Vec2 anchor = sp->getAnchorPoint();
            sp->initWithFile(file);
            sp->setAnchorPoint(anchor);
        }
}

