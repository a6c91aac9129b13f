// Each level model at its limits: when it is won, when it is lost, what the bonus count adds, and
// the stars a score earns.
#include "profile/UserInfo.h"
#include "support/BattleFixture.h"

namespace {

using Loss = MainGameLayer::LossReason;

class ModesTest : public BattleFixture {
protected:
    // A running story battle switched to a model; the targets are given as {colour, count}.
    void startModel(int model, std::vector<STEPMAP> targets = {}) {
        if (battle) director()->reset();
        ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 30));
        battle->m_levelModel = model;
        battle->m_thresholds = {0.4f, 0.6f, 1.0f, 1.2f};
        battle->m_maxScore = 12000;
        battle->m_targetLeft = {};
        for (const STEPMAP& t : targets) battle->m_targetLeft[t.type] = t.num;
    }
    int count(BattleEvent::Kind kind) const {
        int n = 0;
        for (const BattleEvent& e : events) n += e.kind == kind;
        return n;
    }
    bool lostBy(Loss reason) const {
        for (const BattleEvent& e : events)
            if (e.kind == BattleEvent::Lost) return e.value == static_cast<int>(reason);
        return false;
    }
    void revive() {
        eng::Node button;
        button.setTag(102);
        battle->fallLayerReturn(&button);
    }
    void meetTargetsWithStar() {
        battle->m_score = 4000;
        battle->updateStars();
        battle->m_targetLeft = {};
        battle->targetBubbleArrived(1);
    }
};

TEST_F(ModesTest, StarsAtEachScoreFactor) {
    const std::array<float, 4> f{0.4f, 0.6f, 1.0f, 1.2f};
    struct {
        double score;
        int stars;
    } cases[] = {{0, 0}, {3999, 0}, {4000, 1}, {5999, 1}, {6000, 2}, {9999, 2}, {10000, 3}, {20000, 3}};
    for (const auto& c : cases) EXPECT_EQ(MainGameLayer::starsForScore(c.score, f), c.stars) << c.score;

    startModel(MainGameLayer::kModelGeneral);
    battle->m_score = 6500;
    battle->updateStars();
    EXPECT_EQ(battle->m_starNum, 2);
    battle->m_score = 100;  // stars never go down
    battle->updateStars();
    EXPECT_EQ(battle->m_starNum, 2);
    // A level whose factors are all zero: every score earns three stars and nothing divides by zero.
    battle->m_thresholds = {0, 0, 0, 0};
    battle->m_maxScore = 0;
    battle->updateStars();
    EXPECT_EQ(battle->m_starNum, 3);
}

TEST_F(ModesTest, StepLevelLosesAfterItsLastShotAndCountsTheLeftoverOnce) {
    startModel(MainGameLayer::kModelStep, {{4, 3}});
    battle->m_stepLimit = 20;
    battle->m_shotCount = 2 + 19;  // the 19th shot has settled
    battle->modelsAfterShot();
    EXPECT_FALSE(battle->isOver());
    EXPECT_EQ(battle->stepsLeft(), 1);
    battle->m_shotCount = 2 + 20;  // the 20th settles without the goal: no 21st shot
    battle->modelsAfterShot();
    EXPECT_TRUE(battle->isOver());
    EXPECT_TRUE(lostBy(Loss::OutOfSteps));

    // Won with 6 steps left: the settle and the frame loop both see the goal, the count runs once.
    events.clear();
    startModel(MainGameLayer::kModelStep, {{4, 3}});
    battle->m_stepLimit = 20;
    battle->m_shotCount = 2 + 14;
    meetTargetsWithStar();
    EXPECT_TRUE(battle->m_stepTargetDone);
    battle->modelsAfterShot();
    battle->stepModelDone();
    frames(1);
    const double before = battle->m_score;
    seconds(8);
    EXPECT_EQ(count(BattleEvent::Won), 1);
    EXPECT_DOUBLE_EQ(UserInfo::shardUserInfo()->getCurScore(), before + 6 * 1000);
    EXPECT_EQ(battle->m_diNode->getChildByTag(MainGameLayer::kTagWinDim) != nullptr, true);
}

TEST_F(ModesTest, TimeLevelAtItsLastSecond) {
    // Targets met but no star with 0:05 left: the clock runs out, the defeat follows 2 s later.
    startModel(MainGameLayer::kModelTime);
    battle->m_timeTargetDone = true;
    battle->m_leftTime = 5;
    for (int i = 0; i < 6; ++i) battle->timeModelUpdate(0.8f);
    EXPECT_EQ(battle->m_leftTime, 0);
    EXPECT_FALSE(battle->isOver());
    seconds(2.1f);
    EXPECT_TRUE(lostBy(Loss::OutOfTime));

    // A star earned in the last second still wins, and the leftover seconds score.
    events.clear();
    startModel(MainGameLayer::kModelTime);
    battle->m_leftTime = 2;
    battle->timeModelUpdate(0.8f);
    meetTargetsWithStar();
    battle->timeModelUpdate(0.8f);
    EXPECT_EQ(battle->m_leftTime, 0);
    seconds(4);
    EXPECT_EQ(count(BattleEvent::Won), 1);
    EXPECT_EQ(count(BattleEvent::Lost), 0);
}

TEST_F(ModesTest, ChaseRoadEndIsJudgedOnceAndAReviveCannotWinIt) {
    struct Case {
        bool star, targetsMet;
        bool wins;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star * 2 + c.targetsMet);
        events.clear();
        startModel(MainGameLayer::kModelColor, {{2, 1}});
        battle->m_roadLength = 1000;
        battle->m_distance = 0;  // the car has driven a little since the start
        if (c.star) {
            battle->m_score = 4500;
            battle->updateStars();
        }
        if (c.targetsMet) battle->m_targetLeft = {};
        battle->addDistance(979);
        EXPECT_FALSE(battle->isOver()) << "97.9 % is not the end";
        battle->addDistance(1);
        battle->addDistance(5);  // the road keeps scrolling on
        if (!c.wins) {
            EXPECT_TRUE(lostBy(Loss::ChaseFailed));
            revive();
            battle->addDistance(5);
        }
        seconds(3);
        EXPECT_EQ(count(BattleEvent::Won), c.wins ? 1 : 0);
        EXPECT_EQ(count(BattleEvent::Lost), c.wins ? 0 : 1);
        director()->reset();
    }
}

TEST_F(ModesTest, OpenModesNeverWin) {
    for (int mode : {MainGameLayer::kModeEndless, MainGameLayer::kModeCounter}) {
        ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, true, 1, mode));
        battle->m_score = 50000;
        battle->modelsAfterShot();
        battle->addDistance(100000);
        seconds(1);
        EXPECT_EQ(battle->m_starNum, 0);
        EXPECT_FALSE(battle->isOver());
        EXPECT_GE(battle->m_distance, 100000);
        director()->reset();
    }
}

TEST_F(ModesTest, KeyLevelNeedsAStar) {
    startModel(MainGameLayer::kModelGeneral);
    battle->finishByKey();
    EXPECT_TRUE(lostBy(Loss::NoStar));
    events.clear();
    startModel(MainGameLayer::kModelGeneral);
    battle->m_score = 4000;
    battle->updateStars();
    battle->finishByKey();
    EXPECT_EQ(count(BattleEvent::Won), 1);
}

}  // namespace
