// Ammunition: bubbles that leave the board become the car's shots; the gun picks the zombie nearest
// the car; chase levels, double damage, the boost and the wrench; shots at zombies that are gone.
#include "RoadFixture.h"
#include "battle/BulletBubble.h"
#include "common/BubbleAnimations.h"

namespace {

// Checks the path from queued bubbles to damage on the road. Loading puts shots in the battle's
// queue, and a shot is then launched either directly at a given zombie or by the gun callback that
// a test schedules itself. Damage lands only after flight, so tests let time pass before reading
// health. Zombies are often given the car's speed, which keeps the distance between them constant
// while shots are in the air.
class AmmoTest : public RoadFixture {
protected:
    void load(int n, BubleType colour = TYPE_RED) {
        for (int i = 0; i < n; ++i) battle->bulletNumRefrush(colour, 0);
    }
    // Fires one shot of this colour at the zombie and lets it land.
    void shoot(AllZoombies* z, BubleType colour) {
        // Drops shots left in the queue so that the one fired has the requested colour.
        battle->m_bulletVec.clear();
        load(1, colour);
        battle->createNewBullet2(z);
        seconds(0.8f);
    }
};

TEST_F(AmmoTest, TheGunAimsAtTheLivingZombieNearestTheCar) {
    ASSERT_TRUE(startRoad());
    AllZoombies* a = addZombie(ZOOM_NAN, 100);
    AllZoombies* b = addZombie(ZOOM_NAN, 300);
    AllZoombies* c = addZombie(ZOOM_NAN, 200);
    for (AllZoombies* z : {a, b, c}) z->m_speed = 0.9f;  // they keep their place on the road
    // The largest x counts as nearest here, so the order of choice is 300, 200, then 100. Health
    // still to be lost to shots in flight is already taken off m_virtualHp, and zero or less rules
    // a zombie out.
    EXPECT_EQ(MainGameLayer::chooseTarget({a, b, c}), b);
    b->m_virtualHp = 0;  // already doomed by a shot in flight
    EXPECT_EQ(MainGameLayer::chooseTarget({a, b, c}), c);
    c->m_virtualHp = -20;
    EXPECT_EQ(MainGameLayer::chooseTarget({a, b, c}), a);
    a->m_virtualHp = 0;
    EXPECT_EQ(MainGameLayer::chooseTarget({a, b, c}), nullptr);
    EXPECT_EQ(MainGameLayer::chooseTarget({}), nullptr);
}

TEST_F(AmmoTest, TheGunFiresQueuedAmmunitionEveryQuarterSecond) {
    ASSERT_TRUE(startRoad());
    AllZoombies* z = addZombie(ZOOM_BOSS, 100);
    z->m_speed = battle->m_hero->getSpeed();
    load(3);
    EXPECT_EQ(battle->m_hero->getBulletNum(), 3);
    // Three shots at 0.25 s intervals leave well over a second of the 2 s for the last one to
    // land.
    battle->schedule([this](float dt) { battle->addBullet2(dt); }, kGun, 0.25f);
    seconds(2.f);
    EXPECT_TRUE(battle->m_bulletVec.empty());
    EXPECT_EQ(battle->m_hero->getBulletNum(), 0);
    EXPECT_FLOAT_EQ(z->getHp(), z->getMaxHp() - 3 * battle->m_bulletDamage);

    // During a boost the gun holds fire.
    load(2);
    battle->m_isBoosting = true;
    // Time for about four gun ticks, yet both shots must still be queued.
    seconds(1.f);
    EXPECT_EQ(battle->m_bulletVec.size(), 2u);
}

TEST_F(AmmoTest, ChaseLevelsDealATenthOffColourAndShowTheShield) {
    ASSERT_TRUE(startRoad(13));
    ASSERT_EQ(battle->m_levelModel, MainGameLayer::kModelColor);
    // A round figure makes the tenth easy to see: the red shot takes 10, and the matching yellow
    // one 100 more, 110 in all.
    battle->m_bulletDamage = 100;
    AllZoombies* z = addZombie(ZOOM_LAOTOU, 100);  // colour 1, yellow
    z->m_speed = battle->m_hero->getSpeed();
    const float full = z->getHp();
    shoot(z, TYPE_RED);
    EXPECT_FLOAT_EQ(z->getHp(), full - 10);
    bool shield = false;
    // The shield is looked for among the zombie's child nodes, by animation name.
    for (eng::Node* c : z->getChildren())
        if (auto* a = dynamic_cast<BubbleAnimations*>(c)) shield |= a->getName() == "dun";
    EXPECT_TRUE(shield);
    shoot(z, TYPE_YELLOW);
    EXPECT_FLOAT_EQ(z->getHp(), full - 110);
}

TEST_F(AmmoTest, DoubleDamageLastsTenSecondsAndASecondPickUpAddsTen) {
    ASSERT_TRUE(startRoad());
    auto pickUp = [this]() {
        battle->m_skillBulletVec.emplace_back(BulletBubble::create(battle, TYPE_BULLET, SKILL_X2));
        battle->headNodeRunSkill();
    };
    pickUp();
    EXPECT_TRUE(battle->m_isDouble);
    // Samples half a second either side of the limit, at 9.5 s and 10.5 s.
    seconds(9.5f);
    EXPECT_TRUE(battle->m_isDouble);
    seconds(1.f);
    EXPECT_FALSE(battle->m_isDouble);

    pickUp();
    pickUp();
    // Two pick-ups in a row add up to 20 s, so the effect holds at 19.5 s and is gone at 20.5 s.
    seconds(19.5f);
    EXPECT_TRUE(battle->m_isDouble);
    seconds(1.f);
    EXPECT_FALSE(battle->m_isDouble);

    AllZoombies* z = addZombie(ZOOM_BOSS, 100);
    z->m_speed = battle->m_hero->getSpeed();
    pickUp();
    shoot(z, TYPE_RED);
    EXPECT_FLOAT_EQ(z->getHp(), z->getMaxHp() - 2 * battle->m_bulletDamage);
}

TEST_F(AmmoTest, CounterAttackTurnsBubblesIntoFuel) {
    ASSERT_TRUE(startRoad(30, MainGameLayer::kModeCounter));
    // Stops the periodic fuel change, so the difference comes from the three bubbles alone, 5
    // each.
    battle->unschedule("powerTick");
    const float fuel = battle->m_hero->getPower();
    load(3);
    EXPECT_FLOAT_EQ(battle->m_hero->getPower(), fuel + 15);
    EXPECT_TRUE(battle->m_bulletVec.empty());
}

TEST_F(AmmoTest, ClearedBubblesFlyToTheCarAndBecomeAmmunition) {
    ASSERT_TRUE(startRoad());
    // Counted before the shot, so only bubbles taken from here on are compared with the
    // ammunition.
    const int taken = battle->m_colourTaken[TYPE_PURPLE];
    setReady(TYPE_PURPLE);
    fireAngle(90);
    ASSERT_TRUE(waitReady());
    seconds(2.f);
    const int cleared = battle->m_colourTaken[TYPE_PURPLE] - taken;
    ASSERT_GE(cleared, 3);
    EXPECT_EQ(static_cast<int>(battle->m_bulletVec.size()), cleared);
    EXPECT_EQ(battle->m_hero->getBulletNum(), cleared);
    for (const auto& b : battle->m_bulletVec) EXPECT_EQ(b->getBubbleType(), TYPE_PURPLE);
}

TEST_F(AmmoTest, AShotAtAZombieThatIsGoneHitsNothing) {
    ASSERT_TRUE(startRoad());
    AllZoombies* z = addZombie(ZOOM_BOSS, 100);
    // A bystander that must keep full health, showing that the shot does not pick a new victim.
    AllZoombies* other = addZombie(ZOOM_BOSS, -60);
    load(1);
    battle->createNewBullet2(z);
    // Confirms that the shot has left the queue before its target is removed.
    ASSERT_EQ(battle->m_hero->getBulletNum(), 0);
    z->getDamage(TYPE_BULLET, SKILL_FIREBLT, 1, false);  // burnt while the shot flies
    z->removeFromParent();
    frames(2);  // the zombie is freed unless the shot holds it
    seconds(1.f);
    EXPECT_FLOAT_EQ(other->getHp(), other->getMaxHp());
    // The orphaned shot must also be gone from the car's children, not left hanging there.
    for (eng::Node* c : battle->m_hero->getChildren()) EXPECT_EQ(dynamic_cast<BulletBubble*>(c), nullptr);
}

TEST_F(AmmoTest, BoostAndWrenchKillSeveralZombiesInOneSweep) {
    ASSERT_TRUE(startRoad());
    battle->m_bulletDamage = 5000;
    const float x = carX();
    // All three must die in the single fireAttack call below, so the sweep has to cope with the
    // zombie list shrinking as it goes.
    for (float dx : {-150.f, -100.f, -60.f}) addZombie(ZOOM_NV, x + dx)->m_speed = battle->m_hero->getSpeed();
    battle->m_fireTime = 2;
    battle->m_isBoosting = true;
    battle->fireAttack(0);
    EXPECT_TRUE(battle->getZoomVec().empty());

    for (float dx : {-200.f, -100.f}) addZombie(ZOOM_BOSS, x + dx, 1.4f)->m_speed = battle->m_hero->getSpeed();
    battle->m_banziTime = 3;
    battle->banziTimeDown(0);
    EXPECT_TRUE(battle->getZoomVec().empty());
}

TEST_F(AmmoTest, ABiteThatEndsTheBattleLeavesNothingDangling) {
    ASSERT_TRUE(startRoad());
    // One point of health lets the first bite end the battle while a second zombie is close behind
    // and the gun still has shots.
    battle->m_hero->setCurHp(1);
    addZombie(ZOOM_NV, carX() - 100);
    addZombie(ZOOM_NV, carX() - 110);
    load(2);
    battle->schedule([this](float dt) { battle->addBullet2(dt); }, kGun, 0.25f);
    // The defeat takes the battle off the screen in the bite's own tick.
    int remover = 0;
    // Replaces the scene from inside the notification, so the battle leaves the screen while its
    // own update is still on the call stack.
    eng::NotificationCenter::getInstance()->addObserver(&remover, [this](eng::Ref*) {
        if (battle->getParent()) director()->runWithScene(eng::Scene::create());
    }, "GAME_FALSE");
    for (int i = 0; i < 300 && !posted["GAME_FALSE"]; ++i) frames(1);
    // The observer is keyed by the address of a local and captures the test, so it must go before
    // either does.
    eng::NotificationCenter::getInstance()->removeAllObservers(&remover);
    EXPECT_GE(posted["GAME_FALSE"], 1);
    // Keeps the director running after the defeat, so that any callback still holding the battle
    // or a zombie gets its chance to fire.
    seconds(2.f);
}

}  // namespace
