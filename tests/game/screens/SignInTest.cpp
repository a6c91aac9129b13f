// The sign-in calendar by the server's clock: first opening, once a day, missed days bought for
// diamonds, and the new cycle after thirty days.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/ControlButton.h"
#include "screens/BubbleQianLayer.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenTags.h"

namespace {

constexpr int64_t kDay = 24 * 3600;
// 2026-01-01 10:30:00 UTC, the fake clock's local time being UTC.
constexpr int64_t kStart = 1767225600 + 10 * 3600 + 30 * 60;

class SignInTest : public screens_test::ScreensTest {
protected:
    // Opens the calendar and delivers a time reply saying `serverSec` (0: the server sent 0).
    BubbleQianLayer* open(int64_t serverSec) {
        runScene();
        BubbleQianLayer* layer = BubbleQianLayer::createBubbleQianLayer();
        director()->getRunningScene()->addChild(layer, 0, ScreenTag::kSignIn);
        frames(1);
        user->setServerTime(serverSec * 1000);
        eng::NotificationCenter::getInstance()->postNotification("GotTimes");
        return layer;
    }
    void press(eng::ControlButton* b) { b->sendActionsForControlEvents(eng::ControlEvent::TouchUpInside); }
    std::string dialogText(BubbleQianLayer* layer) {
        for (eng::Node* child : layer->getChildren())
            if (auto* d = dynamic_cast<ModalDialogOneButton*>(child)) return d->getText();
        return "";
    }
    void close(BubbleQianLayer* layer) {
        layer->removeFromParent();
        frames(1);
    }
};

TEST_F(SignInTest, FirstDayGivesItsRewardOnceADay) {
    BubbleQianLayer* layer = open(kStart);
    EXPECT_EQ(layer->statusText(), "您已签到0天，30天后清空签到信息");
    const float coins = user->getGameMoney();
    press(layer->okQianBtn);
    EXPECT_EQ(user->getGameMoney(), coins + 100);
    EXPECT_TRUE(layer->isDayMarked(1));
    EXPECT_EQ(user->getQian_day(), 1);
    press(layer->okQianBtn);
    EXPECT_EQ(dialogText(layer), "今天已经签到过啦。每天坚\n持签到开启神秘大宝箱！");
    EXPECT_EQ(user->getGameMoney(), coins + 100);
    close(layer);

    // Later the same day, by the server's clock, the calendar still says no.
    layer = open(kStart + 3 * 3600);
    EXPECT_FALSE(layer->canSign());
    close(layer);
    layer = open(kStart + kDay);
    EXPECT_TRUE(layer->canSign());
    EXPECT_EQ(layer->missedDays(), 0);
}

TEST_F(SignInTest, MissedDaysCostTenDiamondsEachAndGiveTheNextRewards) {
    close(open(kStart));
    // The first day was signed; opening on day 5 of the cycle leaves days 2..4 to make up.
    BubbleQianLayer* layer = open(kStart);
    press(layer->okQianBtn);
    close(layer);
    layer = open(kStart + 4 * kDay);
    EXPECT_EQ(layer->missedDays(), 3);
    user->addGameZuan(25);
    const int bombs = user->getGoodNumByID(2);
    press(layer->moreQianBtn);  // day 2: a bomb
    EXPECT_EQ(user->getGameZuan(), 15);
    EXPECT_EQ(user->getGoodNumByID(2), bombs + 1);
    press(layer->moreQianBtn);  // day 3: 5 diamonds
    EXPECT_EQ(user->getGameZuan(), 10);
    EXPECT_EQ(layer->missedDays(), 1);
    // With exactly ten diamonds the make-up offers the gift pack instead.
    press(layer->moreQianBtn);
    EXPECT_EQ(user->getGameZuan(), 10);
    EXPECT_EQ(user->getQian_day(), 3);
    EXPECT_TRUE(layer->canSign()) << "making up does not sign today";
}

TEST_F(SignInTest, AClockThatWentBackLeavesNothingToMakeUpAndThirtyDaysStartANewCycle) {
    BubbleQianLayer* layer = open(kStart);
    press(layer->okQianBtn);
    close(layer);
    // Days signed ahead of the calendar never count as missed ones below zero.
    user->setQian_day(5);
    layer = open(kStart + 2 * kDay);
    EXPECT_EQ(layer->missedDays(), 0);
    close(layer);

    layer = open(kStart + 30 * kDay);
    EXPECT_TRUE(layer->canSign());
    EXPECT_EQ(user->getQian_day(), 0);
    EXPECT_FALSE(layer->isDayMarked(1));
    press(layer->okQianBtn);
    EXPECT_EQ(user->getQian_day(), 1);
}

TEST_F(SignInTest, WithoutTheServersTimeNothingIsSignedAndAClosedCalendarHearsNoReply) {
    runScene();
    BubbleQianLayer* layer = BubbleQianLayer::createBubbleQianLayer();
    director()->getRunningScene()->addChild(layer);
    frames(1);
    press(layer->okQianBtn);
    EXPECT_EQ(dialogText(layer), "连接服务器失败！");
    EXPECT_EQ(user->getQian_day(), 0);
    layer->removeFromParent();
    frames(2);  // the layer is gone; a late reply must reach nobody
    eng::NotificationCenter::getInstance()->postNotification("GotTimes");
    EXPECT_EQ(user->getFirstQian_time(), 0);

    // A server clock of 0 falls back to the device's clock.
    layer = open(0);
    EXPECT_TRUE(layer->gotTime());
    EXPECT_TRUE(logged("获取服务器时间为0"));
}

}  // namespace
