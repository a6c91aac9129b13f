// The hero's car: its numbers from the upgrade table, bites and damage states, heal, fuel, the
// shared battle hero's lifetime.
#include <cstdio>
#include <fstream>

#include "RoadFixture.h"
#include "common/BubbleAnimations.h"
#include "common/HCSVFile.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

// Checks the hero's car from its table numbers to its end with the battle. Bites lower the HP, the
// HP's share of the full value picks the damage state, and low HP and defeat are posted as events
// that the fixture counts. Fuel decides whether the car moves at all. Some tests write the hero's
// fields directly, so that the amounts that follow are exact.
class HeroTest : public RoadFixture {};

TEST_F(HeroTest, DamageStateByHpShare) {
    // Full HP is 1000, and a value exactly on a limit belongs to the worse state: 701 is still
    // full, 700 is scratched. Half a point is critical, and zero or less is a wreck.
    const std::pair<float, HeroState> cases[] = {
        {1000, HERO_FULL},   {701, HERO_FULL},    {700, HERO_SCRATCHED}, {501, HERO_SCRATCHED},
        {500, HERO_DAMAGED}, {300, HERO_BROKEN},  {101, HERO_BROKEN},    {100, HERO_CRITICAL},
        {0.5f, HERO_CRITICAL}, {0, HERO_WRECKED}, {-30, HERO_WRECKED}};
    for (auto [hp, state] : cases) EXPECT_EQ(MyHeros::stateForHp(hp, 1000), state) << hp;
}

TEST_F(HeroTest, BitesLowerHpChangeStateAndTheBiteAtZeroLoses) {
    ASSERT_TRUE(startRoad());
    MyHeros* hero = battle->m_hero;
    hero->sethp(1000);
    // Full and current HP are both set, because the states are shares of the full value.
    hero->setCurHp(1000);
    AllZoombies* z = addZombie(ZOOM_BOSS, -80);
    z->m_atk = 300;
    struct Step {
        float hp;
        HeroState state;
        // Running totals of the posted events, not counts per bite. The low-HP event comes at 400
        // and is not repeated at 100. The bite from 100 to -200 wrecks the car but does not yet
        // lose; the next one finds no HP left, takes nothing more and posts the defeat.
        int lowHp, gameFalse;
    } steps[] = {{700, HERO_SCRATCHED, 0, 0}, {400, HERO_DAMAGED, 1, 0}, {100, HERO_CRITICAL, 1, 0},
                 {-200, HERO_WRECKED, 1, 0}, {-200, HERO_WRECKED, 1, 1}};
    for (const Step& s : steps) {
        hero->beAttacked(z);
        EXPECT_FLOAT_EQ(hero->getCurHp(), s.hp);
        EXPECT_EQ(hero->getHeroState(), s.state) << s.hp;
        EXPECT_EQ(posted["LOWER_HP"], s.lowHp) << s.hp;
        EXPECT_EQ(posted["GAME_FALSE"], s.gameFalse) << s.hp;
    }
    // The percentage is not cut off at zero: -200 of 1000 is reported as -20.
    EXPECT_FLOAT_EQ(lastHpPercent, -20);
    EXPECT_TRUE(battle->isOver()) << "the battle observes the defeat";
    EXPECT_FALSE(hero->m_cannonAni->isVisible()) << "a wreck has no gun";
    hero->addhp(5000);
    EXPECT_FLOAT_EQ(hero->getCurHp(), 1000) << "a heal stops at full HP";
}

TEST_F(HeroTest, FuelStallsRestartsAndIsNotSpentWhileBoosting) {
    ASSERT_TRUE(startRoad(30, MainGameLayer::kModeCounter));
    // Stops the battle's periodic fuel tick, so that just the calls below change the fuel.
    battle->unschedule("powerTick");
    MyHeros* hero = battle->m_hero;
    EXPECT_FLOAT_EQ(hero->getSpeed(), MyHeros::kCounterSpeed);
    // Spending 10 more than there is leaves the fuel at -10, not 0, which is why adding 40 gives
    // 30.
    hero->useCarPower(hero->getPower() + 10);
    EXPECT_TRUE(hero->isNoPower());
    EXPECT_FLOAT_EQ(hero->getSpeed(), 0);
    hero->addCarPower(40);  // 30: not enough
    EXPECT_TRUE(hero->isNoPower());
    hero->addCarPower(25);  // 55 > 50
    EXPECT_FALSE(hero->isNoPower());
    EXPECT_FLOAT_EQ(hero->getSpeed(), MyHeros::kCounterSpeed);
    hero->m_isBoost = true;
    hero->useCarPower(500);
    EXPECT_FLOAT_EQ(hero->getPower(), 55);
}

TEST_F(HeroTest, AfterABoostTheStepIsTheDefault) {
    ASSERT_TRUE(startRoad());
    MyHeros* hero = battle->m_hero;
    hero->setSpeed(1.3f);
    hero->addFireButton();
    hero->setSpeed(6.5f);
    // The speed from before the boost, 1.3, is not brought back, nor is 6.5 kept.
    hero->removeFire();
    EXPECT_FLOAT_EQ(hero->getSpeed(), 0.9f);
}

TEST_F(HeroTest, CarNumbersComeFromTheTableWithDefaultsForGaps) {
    HCSVFile table;
    ASSERT_EQ(table.openFile("carBubbleLV.csv"), 1);
    CarStats s = MyHeros::readCarStats(table, 1, 2, 3, 0);
    EXPECT_FLOAT_EQ(s.speed, 1.0f);
    EXPECT_FLOAT_EQ(s.damage, 160);
    EXPECT_FLOAT_EQ(s.fullHp, 1000);
    s = MyHeros::readCarStats(table, 2, 0, 0, 4);
    // Armour level 4 adds 40 percent to 1400, which makes 1960.
    EXPECT_FLOAT_EQ(s.fullHp, 1400 * 1.4f) << "armour adds its percentage";
    s = MyHeros::readCarStats(table, 3, 99, -5, 0);
    EXPECT_FLOAT_EQ(s.speed, 1.45f) << "levels are clamped to 0..9";
    EXPECT_FLOAT_EQ(s.damage, 90);

    HCSVFile empty;
    empty.parseText("row,lv0\n1,5 20\n");
    s = MyHeros::readCarStats(empty, 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(s.speed, 0.9f);
    EXPECT_FLOAT_EQ(s.damage, 100);
    EXPECT_FLOAT_EQ(s.fullHp, 1000) << "never 0 HP and an instant loss";
    EXPECT_TRUE(logged("carBubbleLV.csv: no life"));
}

TEST_F(HeroTest, TheSharedHeroEndsWithItsBattle) {
    ASSERT_TRUE(startRoad());
    EXPECT_EQ(MyHeros::currentShared(), battle->m_hero);
    EXPECT_EQ(battle->m_hero->getParent(), battle->m_carNode);
    EXPECT_FLOAT_EQ(battle->m_bulletDamage, battle->m_hero->getCarDamage());
    director()->reset();
    // The reset has destroyed the layer, so the fixture's pointer must not be used again.
    battle = nullptr;
    EXPECT_EQ(MyHeros::currentShared(), nullptr);
}

TEST_F(HeroTest, ABattleWhoseCarCannotBeBuiltRunsWithoutOne) {
    // A broken skeleton file for the tractor's front.
    std::ofstream(dataDir + "/tractorA.json") << "{ not json";
    // Parsed skeletons are cached. Without clearing them, a tractor loaded by an earlier test
    // would be reused and the broken file never read.
    eng::SkeletonData::clearCache();
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}));
    EXPECT_EQ(battle->m_hero, nullptr);
    EXPECT_EQ(battle->m_carNode->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("the hero cannot be built"));
    seconds(8);  // zombies walk in and the gun has nothing to fire from
    EXPECT_FALSE(battle->isOver());
    director()->reset();
    // The broken file is removed before the cache is cleared, so a later load cannot pick it up.
    std::remove((dataDir + "/tractorA.json").c_str());
    eng::SkeletonData::clearCache();  // the next tests get the real tractor again
}

TEST_F(HeroTest, CounterAttackDriverShowsNoExclamation) {
    ASSERT_TRUE(startRoad(30, MainGameLayer::kModeCounter));
    MyHeros* hero = battle->m_hero;
    // An exclamation would be an extra child of the hero, so an unchanged count after six runs
    // means that none was added.
    const std::size_t children = hero->getChildrenCount();
    for (int i = 0; i < 6; ++i) hero->runNPCAni();
    EXPECT_EQ(hero->getChildrenCount(), children);
    EXPECT_TRUE(hero->isMirrored());
}

}  // namespace
