// Zombies on the road: their numbers, the spawner's timing and codes, walking, biting and dying.
#include <algorithm>

#include "RoadFixture.h"
#include "battle/MyHeros.h"
#include "common/BubbleAnimations.h"
#include "engine/render/RecordingRenderer.h"
#include "profile/UserInfo.h"

namespace {

// Adds a stopwatch for the spawner to the road fixture. It sees only the number of zombies, so one
// leaving the road during the wait would hide a new arrival; tests that use it have to keep the
// others alive.
class ZombieTest : public RoadFixture {
protected:
    // Seconds until the zombie count on the road grows (limit + 1 when it does not).
    float secondsUntilNextZombie(float limit) {
        const int before = zombiesOnRoad();
        float t = 0;
        // Advances in fixed steps, so the result is exact to one step. Without a new zombie the
        // loop ends at the first step past the limit, and the caller sees a time just above it.
        while (t <= limit && zombiesOnRoad() <= before) {
            frames(1);
            t += eng::Director::kFixedStep;
        }
        return t;
    }
};

// Each kind is made at strength 0.5, which halves health and bite but leaves step and fuel alone:
// kind 1 gets 350 HP and a bite of 17.5 and keeps its step of 1.43. The types 0 and 9 have no
// entry of their own and must come out like kind 5.
TEST_F(ZombieTest, KindsCodesAndStrength) {
    struct Kind {
        int type;
        float hp, step, bite, fuel;
        const char* skeleton;
    } kinds[] = {{1, 700, 1.43f, 35, 10, "laotou"},         {2, 1000, 1.1f, 50, 30, "jiangshiboss"},
                 {3, 500, 1.65f, 30, 15, "chushijiangshi"}, {4, 200, 2.2f, 30, 10, "nvjiangshi"},
                 {5, 400, 1.43f, 20, 10, "nanjiangshi"},    {6, 800, 1.65f, 40, 20, "yongbing"},
                 {0, 400, 1.43f, 20, 10, "nanjiangshi"},    {9, 400, 1.43f, 20, 10, "nanjiangshi"}};
    for (const Kind& k : kinds) {
        AllZoombies* z = AllZoombies::createZoom(static_cast<ZoomType>(k.type), 0.5f, true);
        ASSERT_NE(z, nullptr) << k.type;
        EXPECT_FLOAT_EQ(z->getMaxHp(), k.hp * 0.5f) << k.type;
        EXPECT_FLOAT_EQ(z->m_speed, k.step) << "the step is not scaled, kind " << k.type;
        EXPECT_FLOAT_EQ(z->m_atk, k.bite * 0.5f) << k.type;
        EXPECT_FLOAT_EQ(z->m_powerCost, k.fuel) << k.type;
        EXPECT_EQ(z->m_skeletonName, k.skeleton) << k.type;
        EXPECT_EQ(z->getColorType(), z->getZoomType()) << k.type;
    }
    // The codes do not follow the order of the kinds, so 100 gives 5 and 103 gives 1. Codes
    // outside 100 to 105, here 99 and 7, fall back to kind 5.
    const std::pair<int, int> codes[] = {{100, 5}, {101, 4}, {102, 3}, {103, 1}, {104, 6}, {105, 2}, {99, 5}, {7, 5}};
    for (auto [code, kind] : codes) EXPECT_EQ(AllZoombies::kindForCode(code), kind) << code;
    // Strength starts at 0.4 and gains 0.1 for every full ten levels, up to 1. Level 35 gives 0.4
    // + 3 * 0.1 = 0.7, 59 still gives 0.9, and from 60 on it stays at 1.
    const std::pair<int, float> strengths[] = {{1, 0.4f}, {9, 0.4f}, {10, 0.5f}, {19, 0.5f}, {35, 0.7f},
                                               {59, 0.9f}, {60, 1.0f}, {200, 1.0f}};
    for (auto [level, f] : strengths) EXPECT_FLOAT_EQ(AllZoombies::strengthForLevel(level), f) << level;
}

TEST_F(ZombieTest, SpawnCodesComeFromTheBoardColours) {
    // 5 red round to one zombie, 7 green truncate to one, 5 yellow to none.
    ASSERT_TRUE(startBattle({"RRRRRGGGGG", "GGYYYYY..."}));
    // Sorted on a copy, so the test fixes which codes appear but not their order. Code 101 stands
    // for kind 4, the red one, which leaves 100 for the green.
    std::vector<int> codes = battle->m_zoomCodes;
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{100, 101}));
}

TEST_F(ZombieTest, SpawnTimingByModel) {
    struct Case {
        int level;
        float minGap, maxGap;  // seconds between two zombies; 0 for none at all
    } cases[] = {{11, 0, 0}, {16, 0, 0}, {30, 2.0f, 4.1f}, {17, 10.0f, 15.1f}};
    for (const Case& c : cases) {
        // Four battles run within one test, so the scene and the shared user data are cleared
        // before each; otherwise a level would start with what the last one left.
        director()->reset();
        UserInfo::resetShared();
        ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB", "RRBBYYGGPP", "YYGGPPRRBB"}, true, c.level));
        // With the gun stopped no zombie is shot, so the count that secondsUntilNextZombie watches
        // does not drop through kills.
        battle->unschedule(kGun);
        if (c.maxGap == 0) {
            // 30 seconds is about twice the longest gap in the table, long enough for a slow
            // spawner to show itself.
            seconds(30);
            EXPECT_EQ(zombiesOnRoad(), 0) << "level " << c.level << " has no zombies";
            continue;
        }
        // The first wait is thrown away, since it starts at an arbitrary point of the spawner's
        // interval. The second runs from one arrival to the next. Its limit of 20 lies above the
        // largest maxGap, so a spawner that stopped fails the upper check.
        secondsUntilNextZombie(20);  // in step with the spawner
        const float gap = secondsUntilNextZombie(20);
        EXPECT_GE(gap, c.minGap) << "level " << c.level;
        EXPECT_LE(gap, c.maxGap) << "level " << c.level;
    }
}

TEST_F(ZombieTest, ChaseScheduleGivesTheKindByDistance) {
    ASSERT_TRUE(startRoad(13));
    // Each entry is a kind and a stretch of road, laid end to end: kind 4 up to 100, the
    // unreadable entry skipped, 9 up to 150, then 1 up to 250. The end of a stretch still belongs
    // to it. The unknown kind 9 and the road past 250 both give 5.
    battle->m_chaseZoomList = {"4 100", "bad", "9 50", "1 100"};
    const std::pair<float, int> at[] = {{1, 4}, {100, 4}, {120, 5}, {151, 1}, {250, 1}, {251, 5}};
    for (auto [distance, kind] : at) {
        battle->m_distance = distance;
        EXPECT_EQ(battle->nextZoomKind(), kind) << distance;
    }
}

TEST_F(ZombieTest, OnChaseLevelsTheColourOfAZombieOnTheRoadGlowsOnTheBoard) {
    ASSERT_TRUE(startRoad(17));
    auto glowing = [this]() {
        int reds = 0, others = 0;
        for (BoardBubbles* b : battle->m_listBubble) {
            // Marks are found by a tag made from the cell, the base plus 10 times the row plus the
            // column, so row 2, column 3 is the base plus 23. This is unique only while a row has
            // at most ten columns.
            eng::Node* mark = battle->m_allBubbleNode->getChildByTag(MainGameLayer::kTagAttachmentBase +
                                                                     10 * b->getRowIndex() + b->getColumnIndex());
            auto* glow = dynamic_cast<BubbleAnimations*>(mark);
            // Other attachments may sit under the same tags, so only an animation named paolight
            // counts. A cell without a mark gives null and is skipped too.
            if (!glow || glow->getName() != "paolight") continue;
            (b->getBubbleType() == TYPE_RED ? reds : others) += 1;
        }
        return std::make_pair(reds, others);
    };
    AllZoombies* red = addZombie(ZOOM_NV, 0);  // kind 4: red
    frames(1);
    const auto lit = glowing();
    EXPECT_GT(lit.first, 0);
    EXPECT_EQ(lit.second, 0);
    // The damage is far beyond any zombie's health, so one hit kills. With the last red zombie
    // gone the glow has to leave within a frame.
    red->getDamage(TYPE_RED, SKILL_PLAIN, 1e6f, false);
    frames(1);
    EXPECT_EQ(glowing(), std::make_pair(0, 0));
}

TEST_F(ZombieTest, WalksToTheCarBitesEverySecondAndIsDraggedBack) {
    ASSERT_TRUE(startRoad());
    MyHeros* hero = battle->m_hero;
    AllZoombies* z = addZombie(ZOOM_NV, carX() - 200);
    const float x0 = z->getPositionX();
    frames(10);
    // On screen the zombie gains only the difference between its own step and the road's.
    const float step = z->m_speed - hero->getSpeed();  // its own step less the road's, once a tick
    // Accepts 9 or 10 ticks for 10 frames, because the first frame may pass before the new zombie
    // starts to walk; 0.01 covers rounding.
    EXPECT_GE(z->getPositionX() - x0, 9 * step - 0.01f);
    EXPECT_LE(z->getPositionX() - x0, 10 * step + 0.01f);
    for (int i = 0; i < 600 && z->getState() != ZOOM_ATTACK; ++i) frames(1);
    ASSERT_EQ(z->getState(), ZOOM_ATTACK);
    const float full = hero->getCurHp();
    // Counting starts when the zombie begins to attack. With a bite each second, 3.5 seconds hold
    // exactly three, and the extra half keeps the check away from the fourth. Each bite also posts
    // HERO_HP once.
    seconds(3.5f);
    EXPECT_FLOAT_EQ(hero->getCurHp(), full - 3 * z->m_atk);
    EXPECT_EQ(posted["HERO_HP"], 3);
    // The road drags a biting zombie back until it lets go and walks again.
    EXPECT_LT(z->getPositionX(), carX());
}

TEST_F(ZombieTest, DamageDeathAndPause) {
    ASSERT_TRUE(startRoad());
    AllZoombies* z = addZombie(ZOOM_LAOTOU, 0);  // 700 HP
    z->getDamage(TYPE_RED, SKILL_PLAIN, 30, true);
    EXPECT_FLOAT_EQ(z->getHp(), 640) << "a doubled hit of 30 takes 60";
    z->runPause();
    // Exactly the 640 left after the first hit, so health lands on 0 and not below, which tests
    // the edge of the death rule.
    z->getDamage(TYPE_RED, SKILL_PLAIN, 640, false);
    EXPECT_FLOAT_EQ(z->getHp(), 0);
    EXPECT_FALSE(z->isDead()) << "death waits while paused";
    z->runResume();
    // The gun needs a bullet in its list before addBullet2 can be called for it.
    battle->m_bulletVec.emplace_back(BulletBubble::create(battle, TYPE_RED, SKILL_PLAIN));
    battle->addBullet2(0);  // the gun's check puts the dead front zombie to rest
    EXPECT_TRUE(z->isDead()) << "HP exactly 0 is death";
    EXPECT_TRUE(battle->getZoomVec().empty());

    AllZoombies* burnt = addZombie(ZOOM_BOSS, 0);
    // A hit of 10 is tiny against a boss's 1000 HP, so the death comes from the fire skill and not
    // from the amount.
    burnt->getDamage(TYPE_BULLET, SKILL_FIREBLT, 10, false);
    EXPECT_TRUE(burnt->isDead());
    EXPECT_TRUE(burnt->m_isBurnt);
    EXPECT_TRUE(battle->getZoomVec().empty());
}

TEST_F(ZombieTest, LeavesTheRoadOffScreenWithoutACoin) {
    ASSERT_TRUE(startRoad());
    // Starts near the left edge with no step of its own, so the movement of the road alone carries
    // it off. The purse is read first to show that leaving this way pays nothing.
    AllZoombies* slow = addZombie(ZOOM_NAN, -99);
    slow->m_speed = 0;  // the car outruns it
    const float coins = battle->m_battleMoney;
    seconds(0.5f);
    EXPECT_EQ(zombiesOnRoad(), 0);
    EXPECT_TRUE(battle->getZoomVec().empty());
    EXPECT_FLOAT_EQ(battle->m_battleMoney, coins);
}

TEST_F(ZombieTest, UnknownKindAndNoBattleAreSafe) {
    // Uses a plain scene with no battle in it, so each call below has to cope without a battle to
    // refer to.
    eng::Scene* scene = runScene();
    AllZoombies* z = AllZoombies::createZoom(static_cast<ZoomType>(42), 1, true);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->getZoomType(), ZOOM_NAN);
    EXPECT_TRUE(logged("zombie kind 42"));
    scene->addChild(z);
    z->testSchedule();     // no battle list to join
    z->runMoneyAction();   // no battle purse
    z->m_hp = -50;         // the bar never draws below empty
    eng::RecordingRenderer renderer;
    z->draw(renderer, eng::Affine());
    z->runRuleLess();
    seconds(0.5f);
    // Health is at -50, yet the zombie is not marked dead: low health alone does not set that
    // state here.
    EXPECT_FALSE(z->isDead());
}

TEST_F(ZombieTest, CounterAttackRunsZombiesOverOrIsBittenWhenStalled) {
    ASSERT_TRUE(startRoad(30, MainGameLayer::kModeCounter));
    MyHeros* hero = battle->m_hero;
    ASSERT_TRUE(hero->isCountModel());
    const float fuel = hero->getPower();
    AllZoombies* z = addZombie(ZOOM_BOSS, carX() - 150);
    for (int i = 0; i < 120 && !z->isDead(); ++i) frames(1);
    EXPECT_TRUE(z->isDead());
    EXPECT_EQ(posted["KILL_ZOOMBLE"], 1);
    EXPECT_EQ(UserInfo::shardUserInfo()->m_killNum, 1);
    // A boss costs 30 fuel, the figure from the table of kinds. The tolerance of 1.5 leaves room
    // for what the car burns while the zombie walks up.
    EXPECT_NEAR(hero->getPower(), fuel - 30, 1.5f) << "a run-over costs the kind's fuel (plus the second's burn)";

    // Spends one more than is left, so the tank is surely empty. The next zombie starts at the
    // same distance as the first, which makes the lack of fuel the difference that matters.
    hero->useCarPower(hero->getPower() + 1);
    ASSERT_TRUE(hero->isNoPower());
    AllZoombies* biter = addZombie(ZOOM_NV, carX() - 150);
    for (int i = 0; i < 120 && biter->getState() != ZOOM_ATTACK; ++i) frames(1);
    EXPECT_EQ(biter->getState(), ZOOM_ATTACK) << "a stalled car is bitten, not a ram";
    EXPECT_FALSE(biter->isDead());
    // Still 1 from the run-over: the bite must not be counted as a kill.
    EXPECT_EQ(posted["KILL_ZOOMBLE"], 1);
}

}  // namespace
