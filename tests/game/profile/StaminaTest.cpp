// Stamina regenerates by the clock, spends and rewards keep the running period, and the clock can
// neither be wound back for profit nor overflow.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "ProfileFixture.h"

namespace {

class StaminaTest : public ProfileTest {
protected:
    // Stamina hp with its period started `ago` seconds before now.
    void start(int hp, int64_t ago) {
        profile().setGameHp(hp);
        clock->advance(-ago);
        profile().setTime(0);
        clock->advance(ago);
    }
};

TEST_F(StaminaTest, HeaderCatchUpTable) {
    struct Case {
        int hp;
        int64_t ago;
        int shownHp, countdown;
    } cases[] = {
        {12, 25 * 60, 14, 300},      // two points and half a period
        {28, 3 * 3600, 30, 0},       // stops at the ceiling, no countdown
        {40, 3 * 3600, 40, 0},       // bottles above the ceiling do not regenerate
        {29, 599, 29, 1},
        {0, 600 * 30 + 1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " stamina, " << c.ago << " s");
        start(c.hp, c.ago);
        UserInfo::StaminaState s = profile().refreshStamina();
        EXPECT_EQ(s.hp, c.shownHp);
        EXPECT_EQ(s.countdown, c.countdown);
        EXPECT_EQ(profile().getGameHp(), c.shownHp);
        // The period kept is exactly the countdown's complement.
        EXPECT_EQ(profile().getTimeSub(), c.countdown ? 600 - c.countdown : 0);
    }
    EXPECT_EQ(UserInfo::formatCountdown(300), "05:00");
    EXPECT_EQ(UserInfo::formatCountdown(61), "01:01");
}

TEST_F(StaminaTest, TwoHeadersTickingCreditOnePointPerPeriod) {
    start(10, 0);
    for (int second = 0; second < 600; ++second) {
        clock->advance(1);
        profile().refreshStamina();  // header on the menu
        profile().refreshStamina();  // a second header on a dialog
    }
    UserInfo::StaminaState s = profile().refreshStamina();
    EXPECT_EQ(s.hp, 11);
    EXPECT_EQ(s.countdown, 600);
}

TEST_F(StaminaTest, SpendingCreditsTheRegeneratedPeriodsFirst) {
    start(12, 25 * 60);  // the app was in the background: no header refreshed
    ASSERT_TRUE(profile().addGameHp(-5));
    EXPECT_EQ(profile().getGameHp(), 9);
    EXPECT_EQ(profile().staminaCountdown(), 300);

    start(3, 2 * 600);  // 3 + 2 regenerated pays a level
    EXPECT_TRUE(profile().addGameHp(-5));
    EXPECT_EQ(profile().getGameHp(), 0);

    start(2, 0);
    EXPECT_FALSE(profile().addGameHp(-5));  // refused, nothing written
    EXPECT_EQ(profile().getGameHp(), 2);

    start(30, 0);
    profile().addGameHp(100);
    EXPECT_EQ(profile().getGameHp(), 120);
}

TEST_F(StaminaTest, ClockSetBackCreditsNothingAndRestartsThePeriod) {
    start(10, 0);
    clock->advance(-2 * 3600);
    UserInfo::StaminaState s = profile().refreshStamina();
    EXPECT_EQ(s.hp, 10);
    EXPECT_EQ(s.countdown, 600);
    EXPECT_TRUE(logged("本地时间出错！！"));
    clock->advance(-3 * 86400);  // a day earlier
    profile().addGameHp(0);
    EXPECT_EQ(profile().getGameHp(), 10);
    clock->advance(600);
    EXPECT_EQ(profile().refreshStamina().hp, 11);
}

TEST_F(StaminaTest, MomentJustAfterMidnightStoresHourMinusOne) {
    clock->set(1767225600 + 3 * 60 + 10);  // 2026-01-01 00:03:10 UTC
    profile().setTime(400);
    UserInfo::ClockMoment m = profile().getClockMoment();
    EXPECT_EQ(m.day, 1);
    EXPECT_EQ(m.hour, -1);
    EXPECT_EQ(m.minute, 56);
    EXPECT_EQ(m.second, 30);
    EXPECT_EQ(profile().getTimeSub(), 400);
}

TEST_F(StaminaTest, DayNumbersAndGapsBeyondThirtyTwoBits) {
    EXPECT_EQ(UserInfo::timeSum(1900, 1, 1), 1);
    EXPECT_EQ(UserInfo::timeSum(1900, 3, 1), 60);  // 1900 is not a leap year
    EXPECT_EQ(UserInfo::timeSum(2000, 3, 1), 36524 + 31 + 29 + 1);
    EXPECT_EQ(UserInfo::timeSum(1899, 12, 31), 0);
    EXPECT_GT(UserInfo::timeSum(2000000000, 13, 1), 0);  // garbage years are clamped, not looped over

    // Zeroed moment with the clock started: a gap of more than a century counts, no wrap.
    profile().setGameHp(5);
    profile().setClockMoment({1850, 1, 1, 0, 0, 0});
    EXPECT_GT(profile().getTimeSub(), int64_t{INT32_MAX});
    EXPECT_EQ(profile().refreshStamina().hp, 30);
}

TEST_F(StaminaTest, ServerTimeBecomesTheReference) {
    EXPECT_EQ(profile().getTimeByServer(), 0);
    profile().setServerTime(-5);
    EXPECT_EQ(profile().getTimeByServer(), 0);
    start(10, 0);
    const int64_t periodStart = clock->now();
    // The device clock is moved a day ahead; at the next start the server says ten minutes passed.
    clock->advance(86400);
    restart().setServerTime((periodStart + 600) * 1000);
    EXPECT_EQ(profile().getTimeByServer(), (periodStart + 600) * 1000);
    UserInfo::StaminaState s = profile().refreshStamina();
    EXPECT_EQ(s.hp, 11);
    EXPECT_EQ(s.countdown, 600);
}

TEST_F(StaminaTest, KilledProcessStillCountsAfterRestart) {
    start(12, 0);
    profile().refreshStamina();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserInfo& p = *UserInfo::shardUserInfo();
        clock->advance(100);
        p.refreshStamina();
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    clock->advance(25 * 60);
    UserInfo::StaminaState s = restart().refreshStamina();
    EXPECT_EQ(s.hp, 14);
    EXPECT_EQ(s.countdown, 300);
}

}  // namespace
