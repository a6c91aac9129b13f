// The road under the board: the hero's car, the zombie spawner, the scrolling road, and the
// header's HP and fuel bars with their warnings.
#include <algorithm>
#include <array>
#include <cstdio>

#include "battle/AllZoombies.h"
#include "battle/BoardBubbles.h"
#include "battle/BulletBubble.h"
#include "battle/MainGameLayer.h"
#include "battle/MyHeros.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "profile/UserInfo.h"

namespace {
// The tag lets heroHpChange1 see that a hurt flash is still on screen, so quick bites do not pile
// flashes on top of each other.
constexpr int kTagHurtFlash = 2001;
constexpr int kTagLowHpFlash = 2000;
// Timer names are the keys of the road's state: startRoad asks for them before scheduling and
// freezeRoad takes the same four down. A new road timer has to be added to both places.
constexpr const char* kSpawnTimer = "addNextZoomTimeUpdate";
constexpr const char* kGunTimer = "addBullet2";
constexpr const char* kRoadTimer = "roadMove";
constexpr const char* kPowerTimer = "powerTick";
constexpr const char* kLowHpSound = "lowHpSound";

// The header bars are pictures scaled along x to their share.
void setBarShare(eng::Node* frame, const char* fillName, float percent) {
    // A missing frame or fill is simply skipped. The percentage is clamped first, so 150 draws as
    // scale 1 and -5 as scale 0.
    if (!frame) return;
    if (eng::Node* fill = frame->getChildByName(fillName)) fill->setScaleX(std::clamp(percent, 0.f, 100.f) / 100.f);
}
}  // namespace

// --- hero ------------------------------------------------------------------------------------

void MainGameLayer::createActors() { createHero(); }

// Builds the hero from the user's current car and attaches it to the first parent that exists: the
// car node, the zombie node or the layer itself. m_hero may stay null afterwards, which is why its
// users test it.
void MainGameLayer::createHero() {
    UserInfo* user = UserInfo::shardUserInfo();
    NPCType npc;
    CarType car;
    std::string portrait;
    MyHeros::carChoice(user->getCurrentCar(), npc, car, portrait);
    // The portrait is set before the hero is built, so the header shows the chosen car even if the
    // build fails.
    if (auto* head = dynamic_cast<eng::Sprite*>(m_carTouSp)) head->initWithFile(portrait);
    m_hero = MyHeros::createWithType(npc, car, 1);
    if (!m_hero) {
        // Without a car the road stays empty; the board still plays.
        eng::logError("battle: the hero cannot be built; the road stays empty");
        return;
    }
    if (m_carNode) m_carNode->addChild(m_hero);
    else if (m_zoomNode) m_zoomNode->addChild(m_hero, 10);
    else addChild(m_hero);
    // The damage is copied here once; shots, boost hits and ammoDamageFor read m_bulletDamage and
    // do not ask the hero again.
    m_bulletDamage = m_hero->getCarDamage();
    if (m_playModel == kModeCounter) m_hero->changeCountState();
    else m_hero->addBulletNum(0);
    setBarShare(m_carhpbg, "carhpFill", 100);
    setBarShare(m_powerbg, "powerFill", 100);
}

void MainGameLayer::removeHero() {
    if (!m_hero) return;
    m_hero->removeFromParent();
    // The pointer is cleared together with the node because the road timers and carPointInLayer
    // use m_hero as their test for a living car.
    m_hero = nullptr;
}

// Starts the timers this mode needs and leaves running ones alone, so reviveRoad may call it at
// any point. Counter mode gets the power drain instead of the gun; the road itself scrolls in
// every mode.
void MainGameLayer::startRoad() {
    if (m_playModel == kModeStory && (m_levelModel == kModelStep || m_levelModel == kModelTime)) {
        // Step and time levels have no zombies.
    } else if (!isScheduled(kSpawnTimer)) {
        schedule([this](float dt) { addNextZoomTimeUpdate(dt); }, kSpawnTimer, 0.1f);
    }
    if (m_playModel != kModeCounter && !isScheduled(kGunTimer))
        schedule([this](float dt) { addBullet2(dt); }, kGunTimer, 0.25f);
    if (!isScheduled(kRoadTimer)) schedule([this](float dt) { roadMove(dt); }, kRoadTimer, 0.01f);
    if (m_playModel == kModeCounter && !isScheduled(kPowerTimer))
        schedule([this](float dt) { powerTick(dt); }, kPowerTimer, 1.f);
}

// Stops the actors only. The road timers are untouched here; freezeRoad is the call that removes
// them.
void MainGameLayer::pauseRoad() {
    if (m_hero) m_hero->runPause();
    for (AllZoombies* z : getZoomVec()) z->runPause();
}

void MainGameLayer::resumeRoad() {
    if (m_hero) m_hero->runResume();
    for (AllZoombies* z : getZoomVec()) z->runResume();
}

// What the outcome asks of the road.
float MainGameLayer::heroHp() const { return m_hero ? m_hero->getCurHp() : 1.f; }

void MainGameLayer::pauseActors(bool paused) {
    if (paused) pauseRoad();
    else resumeRoad();
}

void MainGameLayer::reviveActors() { reviveRoad(); }

// The timers are unscheduled, not paused, so resumeRoad alone does not bring them back; startRoad
// has to run again, as reviveRoad does.
void MainGameLayer::freezeRoad() {
    for (const char* t : {kSpawnTimer, kGunTimer, kRoadTimer, kPowerTimer}) unschedule(t);
    pauseRoad();
}

void MainGameLayer::reviveRoad() {
    for (AllZoombies* z : getZoomVec()) {
        // freezeRoad may have paused the zombie, so it is resumed before it is sent into its dead
        // state.
        z->runResume();
        z->m_isDead = true;
        z->changeScheduleByState(ZOOM_DEAD);
    }
    // Clearing the list directly bypasses removeZoom, so these deaths do not reach
    // lessonZombieDied. A later removeZoom for one of them finds nothing and returns.
    m_zoomVec.clear();
    removeLowHpAni();
    if (m_hero) {
        m_hero->runResume();
        m_hero->reviveFull();
        // heroHpChange1 compares against this value. With an old 5 left here, a first bite down to
        // 90 would look like healing and show no hurt reaction.
        m_hpPercent = 100;
        setBarShare(m_carhpbg, "carhpFill", 100);
    }
    startRoad();
}

// --- road ------------------------------------------------------------------------------------

void MainGameLayer::roadMove(float) {
    const float step = m_hero ? m_hero->getSpeed() : 0.f;
    // Distance is counted before the tile check, so chase schedules advance even when the road
    // pictures are missing.
    addDistance(step);
    // A power of 500 becomes 50 percent, so the bar is full at 1000.
    if (m_playModel == kModeCounter && m_hero) setBarShare(m_powerbg, "powerFill", m_hero->getPower() / 10.f);
    eng::Node* a = m_roadTiles[0];
    eng::Node* b = m_roadTiles[1];
    if (!a || !b || step <= 0) return;
    // The counter-attack road runs the other way.
    const float dir = m_playModel == kModeCounter ? 1.f : -1.f;
    // Tile a's scaled width serves for both tiles, so they must be equally wide.
    const float w = a->getContentSize().width * a->getScaleX();
    for (eng::Node* tile : {a, b}) {
        tile->setPositionX(tile->getPositionX() + dir * step);
        // The tile jumps by two widths, which keeps the overshoot and leaves no gap. With w 1000
        // and step 4, a tile at -998 moves to -1002 and lands on 998, while its neighbour goes
        // from 2 to -2 and ends exactly there.
        if (dir < 0 && tile->getPositionX() + w <= 0) tile->setPositionX(tile->getPositionX() + 2 * w);
        if (dir > 0 && tile->getPositionX() >= w) tile->setPositionX(tile->getPositionX() - 2 * w);
    }
}

void MainGameLayer::powerTick(float) {
    // The timer keeps ticking on an empty tank, so power won back by later bubbles starts draining
    // again without a restart.
    if (m_hero && !m_hero->isNoPower()) m_hero->useCarPower(1);
}

// --- spawner ---------------------------------------------------------------------------------

int MainGameLayer::nextZoomCountdown() {
    // Results are ticks of the 0.1 s spawn timer: 50 is five seconds, the base of 100 ten and the
    // base of 20 two. Counter mode with power left has no base, so its zombies come almost at
    // once.
    if (m_inTeach) return 50;
    auto& rng = eng::Random::instance();
    if (m_playModel == kModeCounter && m_hero && !m_hero->isNoPower()) return static_cast<int>(rng.below(10));
    if (m_playModel == kModeStory && m_levelModel == kModelColor) return 100 + static_cast<int>(rng.below(51));
    return 20 + static_cast<int>(rng.below(21));
}

int MainGameLayer::nextZoomKind() {
    if (m_playModel == kModeStory && m_levelModel == kModelColor) {
        // Entries are read as consecutive stretches of road. With "3 100" and "5 50", distance 120
        // lies past the first 100 and within 150, so kind 5 comes.
        int sum = 0;
        for (const std::string& entry : m_chaseZoomList) {
            int kind = 0, length = 0;
            if (std::sscanf(entry.c_str(), "%d %d", &kind, &length) != 2 || length <= 0) {
                // A skipped entry adds nothing to the sum, so the stretches after it begin
                // earlier.
                eng::logWarn("zoomModelColor.csv: entry \"%s\" skipped", entry.c_str());
                continue;
            }
            if (sum < m_distance && m_distance <= sum + length) return AllZoombies::validKind(kind);
            sum += length;
        }
        // Distance 0 and anything beyond the last stretch match no entry.
        return ZOOM_NAN;
    }
    if (m_zoomCodes.empty()) return 0;
    // The index wraps to the start, so the code list repeats for as long as the battle lasts.
    if (m_zoomCodeIndex < 0 || m_zoomCodeIndex >= static_cast<int>(m_zoomCodes.size())) m_zoomCodeIndex = 0;
    return AllZoombies::kindForCode(m_zoomCodes[m_zoomCodeIndex++]);
}

void MainGameLayer::addNextZoomTimeUpdate(float) {
    if (m_isOver) return;
    // The countdown runs in ticks, not seconds. A drawn 0 or 1 both mean a zombie on the very next
    // tick.
    m_zoomCountdown -= 1;
    if (m_zoomCountdown > 0) return;
    m_zoomCountdown = static_cast<float>(nextZoomCountdown());
    addNextZoom();
    // Chase levels draw their zombies from the chase schedule, the others from the board's codes.
    const bool chase = m_playModel == kModeStory && m_levelModel == kModelColor;
    // Only an empty source ends the spawner. A chase list with no entry for the current distance
    // keeps the timer, since a later stretch may match.
    if (chase ? m_chaseZoomList.empty() : m_zoomCodes.empty()) unschedule(kSpawnTimer);
}

void MainGameLayer::addNextZoom() {
    // Tested before the kind is drawn, because nextZoomKind moves the code index on.
    if (!m_zoomNode) return;
    const int kind = nextZoomKind();
    if (kind == 0) return;
    const float strength = m_playModel == kModeStory ? AllZoombies::strengthForLevel(m_level) : 1.0f;
    AllZoombies* z = AllZoombies::createWithGame(this, static_cast<ZoomType>(kind), strength, true);
    if (!z) return;
    z->setPosition({AllZoombies::kEnterX, 0});
    z->setScale(AllZoombies::kRoadScale);
    m_zoomNode->addChild(z, m_zoomNode->getZOrder() + 1);
    z->testSchedule();
    eng::log("zombie of kind %d enters (strength %.1f)", kind, strength);
}

void MainGameLayer::removeZoom(AllZoombies* z) {
    auto it = std::remove(m_zoomVec.begin(), m_zoomVec.end(), z);
    // A zombie already taken off the list ends here, so its death is reported to the lesson once.
    if (it == m_zoomVec.end()) return;
    m_zoomVec.erase(it, m_zoomVec.end());
    lessonZombieDied();
}

void MainGameLayer::shieldShown(eng::Vec2 world) {
    if (m_onShield) m_onShield(world);
}

// On chase levels the bubbles that match a zombie on the road glow, for as long as one is there.
void MainGameLayer::updateZombieHighlights() {
    if (!m_allBubbleNode) return;
    // Indexed by colour type; isColor guards the access, so colour types have to stay below 7.
    std::array<bool, 7> onRoad{};
    for (const AllZoombies* z : m_zoomVec)
        if (!z->isDead() && bubble::isColor(z->getColorType())) onRoad[z->getColorType()] = true;
    for (BoardBubbles* b : m_listBubble) {
        const int type = b->getBubbleType();
        if (!bubble::isColor(type) || !bubble::isPlainSkill(b->getBubbleSkill())) continue;
        const RowCol rc{b->getRowIndex(), b->getColumnIndex()};
        eng::Node* mark = attachment(rc);
        auto* glow = dynamic_cast<BubbleAnimations*>(mark);
        // A cell that already carries some attachment gets no glow, so the other mark is kept.
        if (onRoad[type] && !mark) {
            glow = BubbleAnimations::create(BubbleAnimations::kSkeleton, "paolight", BubbleAnimations::kLoop);
            glow->setPosition(getPosByRowAndColByNode(rc));
            // The tag encodes the cell: row 12, column 3 gives the base plus 123. It stays unique
            // only while columns are below 10.
            m_allBubbleNode->addChild(glow, -1, kTagAttachmentBase + 10 * rc.row + rc.col);
        } else if (!onRoad[type] && glow && glow->getName() == "paolight") {
            // The name test above keeps other animations attached to the cell from being taken for
            // the glow.
            glow->removeFromParent();
        }
    }
}

// --- HP reactions ----------------------------------------------------------------------------

void MainGameLayer::heroHpChange1(eng::Ref* payload) {
    auto* box = dynamic_cast<eng::BoxedFloat*>(payload);
    if (!box) return;
    const float percent = box->value;
    const float before = m_hpPercent;
    m_hpPercent = percent;
    setBarShare(m_carhpbg, "carhpFill", percent);
    // Healing and unchanged values stop here with just the bar updated; what follows reacts to a
    // loss.
    if (percent >= before) return;
    lessonHeroBitten();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (m_carhpbg && m_carhpbg->getParent()) {
        auto* spark = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xuecaoshanshuo", BubbleAnimations::kOnceThenEnd);
        spark->setPosition({m_carhpbg->getPositionX() + m_carhpbg->getContentSize().width / 2 - 10,
                            m_carhpbg->getPositionY()});
        m_carhpbg->getParent()->addChild(spark, 5);
    }
    if (!m_lowHpOn && !getChildByTag(kTagHurtFlash)) {
        auto* flash = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shanshuo", BubbleAnimations::kOnceThenEnd);
        flash->setPosition({win.width / 2, win.height / 2});
        if (m_aspect > 1) flash->setScale(m_aspect);
        addChild(flash, 30, kTagHurtFlash);
    }
    if (m_firstHurt && m_hero) {
        // The flag drops before the picture is loaded, so the hint gets one chance per battle.
        m_firstHurt = false;
        if (eng::Sprite* hint = eng::Sprite::create("kuai.png")) {
            hint->setPosition(convertToNodeSpace(m_hero->getWorldPosition()) + eng::Vec2{-100, -20});
            addChild(hint, 12);
            hint->runAction(eng::Sequence::create(eng::DelayTime::create(2.f), eng::RemoveSelf::create()));
        }
    }
}

void MainGameLayer::lowHpAni(eng::Ref*) {
    // Repeated low-HP events are ignored until removeLowHpAni clears the flag.
    if (m_lowHpOn) return;
    m_lowHpOn = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* flash = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shanshuo", BubbleAnimations::kLoop);
    flash->setPosition({win.width / 2, win.height / 2});
    if (m_aspect > 1) flash->setScale(m_aspect);
    addChild(flash, 30, kTagLowHpFlash);
    UserInfo::shardUserInfo()->playEffect("lowHp.mp3");
    // The sound was played once directly above because this timer waits a full second before its
    // first call.
    schedule([](float) { UserInfo::shardUserInfo()->playEffect("lowHp.mp3"); }, kLowHpSound, 1.f);
    dianWoAni();
}

void MainGameLayer::removeLowHpAni() {
    m_lowHpOn = false;
    removeChildByTag(kTagLowHpFlash);
    unschedule(kLowHpSound);
}
