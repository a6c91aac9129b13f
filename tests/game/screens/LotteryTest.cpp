// The lottery wheel and its reward dialog: the odds, one credit per paid draw (at the tap, with the
// charge), refusals that spend nothing, and a wheel that ignores presses while it turns.
#include <gtest/gtest.h>

#include <map>

#include "ScreensFixture.h"
#include "engine/base/Random.h"
#include "engine/ui/ControlButton.h"
#include "screens/ChoujiangOKLayer.h"
#include "screens/CZhuanpan.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenTags.h"

namespace {

class LotteryTest : public screens_test::ScreensTest {
protected:
    CZhuanpan* openWheel() {
        runScene();
        CZhuanpan* wheel = CZhuanpan::createZhuanLayer();
        director()->getRunningScene()->addChild(wheel, 0, ScreenTag::kLottery);
        frames(1);
        return wheel;
    }
    void press(eng::ControlButton* b) { b->sendActionsForControlEvents(eng::ControlEvent::TouchUpInside); }
    template <class T>
    T* childOf(eng::Node* parent) {
        for (eng::Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // Coins, diamonds and bag counts as one comparable figure set.
    std::map<int, int> holdings() {
        std::map<int, int> h{{51, int(user->getGameMoney())}, {52, user->getGameZuan()}};
        for (int id = 1; id <= 19; ++id) h[id] = user->getGoodNumByID(id);
        return h;
    }
};

TEST_F(LotteryTest, PrizesFollowTheTableAndTheUnmappedValueDrawsAgain) {
    const int cases[][2] = {{0, 5}, {1, 0}, {2, 9}, {3, 1}, {4, -1}, {5, 6}, {6, 6}, {7, 4}, {8, 3},
                            {9, 7}, {10, 7}, {11, 2}, {70, 2}, {71, 8}, {99, 8}};
    for (const auto& c : cases) EXPECT_EQ(CZhuanpan::sliceForDraw(c[0]), c[1]) << c[0];
    eng::Random::instance().seed(7);
    std::map<int, int> counts;
    const int n = 20000;
    for (int i = 0; i < n; ++i) ++counts[CZhuanpan::drawSlice()];
    EXPECT_EQ(counts.count(-1), 0u);
    // Redrawing the one unmapped value keeps the others in proportion: 60/99 and 29/99.
    EXPECT_NEAR(counts[2] / double(n), 60.0 / 99, 0.015);
    EXPECT_NEAR(counts[8] / double(n), 29.0 / 99, 0.015);
    EXPECT_NEAR(counts[6] / double(n), 2.0 / 99, 0.005);
}

TEST_F(LotteryTest, ADrawChargesAndCreditsOnceAndTheDialogOnlyShows) {
    user->setGameMoney(1000);
    CZhuanpan* wheel = openWheel();
    const auto before = holdings();
    press(wheel->chouBtn_jinbi);
    ASSERT_TRUE(wheel->isSpinning());
    const int slice = wheel->getPrize();
    const myGoodData prize = ChoujiangOKLayer::prizeOfSlice(slice).at(0);
    auto expected = before;
    expected[51] -= 1000;
    expected[prize.id] += prize.num;
    EXPECT_EQ(holdings(), expected) << "paid and credited at the tap";

    // Presses while it turns spend nothing.
    user->creditMoney(5000);
    expected[51] += 5000;
    press(wheel->chouBtn_jinbi);
    EXPECT_EQ(holdings(), expected);

    seconds(10);
    EXPECT_FALSE(wheel->isSpinning());
    ChoujiangOKLayer* dialog = childOf<ChoujiangOKLayer>(wheel);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->slotText(0), eng::format(";%d", prize.num));
    EXPECT_FLOAT_EQ(wheel->zhuanpan_1->getRotation(), 36.f * slice - 15 + 720);
    // Entering again (hidden and shown by another screen) credits nothing more.
    eng::RefPtr<ChoujiangOKLayer> keep(dialog);
    dialog->removeFromParent();
    wheel->addChild(dialog);
    frames(1);
    EXPECT_EQ(holdings(), expected);
    press(dialog->okQianBtn);
    EXPECT_EQ(childOf<ChoujiangOKLayer>(wheel), nullptr);
    // The reveal cleaned up after itself only: the wheel draws again.
    press(wheel->chouBtn_jinbi);
    EXPECT_TRUE(wheel->isSpinning());
}

TEST_F(LotteryTest, ShortOfTheChargeNothingIsSpent) {
    user->setGameMoney(999);
    user->addGameZuan(9);
    CZhuanpan* wheel = openWheel();
    const auto before = holdings();
    press(wheel->chouBtn_jinbi);
    EXPECT_EQ(wheel->getBuyGood(), 52);
    EXPECT_NE(onScene(ScreenTag::kRecommendedPack), nullptr);
    onScene(ScreenTag::kRecommendedPack)->removeFromParent();
    press(wheel->chouBtn_zuan);
    EXPECT_EQ(wheel->getBuyGood(), 57);
    press(wheel->chouBtn_quan);
    ASSERT_NE(childOf<ModalDialogOneButton>(wheel), nullptr) << "no ticket";
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_EQ(holdings(), before);

    user->addGoodData(19, 1);
    press(wheel->chouBtn_quan);
    EXPECT_TRUE(wheel->isSpinning());
    EXPECT_EQ(user->getGoodNumByID(19), ChoujiangOKLayer::prizeOfSlice(wheel->getPrize())[0].id == 19 ? 1 : 0);
}

}  // namespace
