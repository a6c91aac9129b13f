// The upgrade screens: prices at every step of a track, the refusals, the cannon's grade caps, the
// unlocks with diamonds, the shortfall flow, and every change stored at the moment it is bought.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/core/Director.h"
#include "shop/CCarUpdateLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/CPaotaiUpdate.h"
#include "shop/CUpdateLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/ProductCredit.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {

// Opens the upgrade screens on a scene, taps them by button tag, and compares the screen's level,
// the balance and the stored record. Money is set exactly, often one unit short and then just
// enough, so each test meets both sides of a price. A shortfall runs in two steps: the offer opens
// first, and closing it leads to the purchase dialog. Cat and cannon records keep track n in slot
// n + 1, because slot 0 holds the unlock or the grade.
class UpgradeScreensTest : public ShopFixture {
protected:
    // Adds the new screen under its class's own tag and runs one frame before handing it back, so
    // callers can find it by T::kTag.
    template <class T>
    T* open(T* screen) {
        EXPECT_NE(screen, nullptr);
        if (screen) scene->addChild(screen, 0, T::kTag);
        frames(1);
        return screen;
    }
    void setCoins(int c) { user().setGameMoney(static_cast<float>(c)); }
    // Reaches the wanted balance by adding the difference: with 29 held, setZuan(30) adds 1, and a
    // lower target adds a negative amount.
    void setZuan(int z) { user().addGameZuan(z - user().getGameZuan()); }
    bool offerShown() { return scene->getChildByTag(TuiJianLibaoLayer::kTag) != nullptr; }
    // Goes through the close callback instead of just removing the node, because closing is what
    // leads on to the purchase dialog that dialogCode() reads. Does nothing but run a frame when
    // no offer is open.
    void closeOffer() {
        if (auto* offer = dynamic_cast<TuiJianLibaoLayer*>(scene->getChildByTag(TuiJianLibaoLayer::kTag)))
            offer->onCloseBtnCallback();
        frames(1);
    }
    // The purchase dialog the shortfall ended in (0 when none).
    int dialogCode() {
        for (eng::Node* n : scene->getChildren())
            if (auto* d = dynamic_cast<NewBuyLayer*>(n)) return d->getBuyCode();
        return 0;
    }
};

TEST_F(UpgradeScreensTest, EveryScreenLoadsFromItsLayout) {
    EXPECT_NE(open(CUpdateLayer::createUpdateLayer()), nullptr);
    EXPECT_NE(open(CMyCatLayer::createCatLayer(false)), nullptr);
    EXPECT_NE(open(CPaotaiUpdate::createPaotaiLayer()), nullptr);
    EXPECT_NE(open(CCarUpdateLayer::createCarLayer()), nullptr);
    EXPECT_NE(CUpdateOK::createUpdateOKLayer("d", "t"), nullptr);
}

TEST_F(UpgradeScreensTest, CatTrackPricesAtEveryStep) {
    CMyCatLayer* cat = open(CMyCatLayer::createCatLayer(false));
    // Cat tags start one above the tracks: 1001 is track 0 and 1005 is track 4.
    const int track = 0, tag = 1001;
    // Nine steps, from level 0 to 9. Each round leaves the track one level higher, and coinPrice()
    // then gives the price of the next step.
    for (int lv = 0; lv < 9; ++lv) {
        double price = 0;
        ASSERT_TRUE(cat->coinPrice(track, price));
        setCoins(static_cast<int>(price) - 1);  // one coin short: the offer, no debit
        cat->onUpdateCallback(tag);
        EXPECT_TRUE(offerShown()) << lv;
        // The prices have to be whole numbers: the balance was cut to int, while price - 1 is
        // compared uncut.
        EXPECT_EQ(user().getGameMoney(), static_cast<float>(price - 1));
        EXPECT_EQ(cat->level(track), lv);
        closeOffer();
        // Closing the offer can leave the purchase dialog open, so it is cleared before the paid
        // attempt.
        scene->removeChildByTag(NewBuyLayer::kTag);
        setCoins(static_cast<int>(price));  // exactly enough
        cat->onUpdateCallback(tag);
        EXPECT_EQ(cat->level(track), lv + 1);
        EXPECT_EQ(user().getGameMoney(), 0.f);
        // Stored at once: a fresh profile object reads the new level.
        UserInfo::resetShared();
        EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Mao)[1], lv + 1);
    }
    setCoins(100000);
    logLines.clear();
    // Removes any message left by the earlier taps, so the one found below must come from the tap
    // at full level.
    cat->removeChildByTag(CUpdateTools::kTagMessage);
    cat->onUpdateCallback(tag);
    EXPECT_EQ(user().getGameMoney(), 100000.f);
    EXPECT_NE(cat->getChildByTag(CUpdateTools::kTagMessage), nullptr);  // "已经满级!"
}

TEST_F(UpgradeScreensTest, FullUpgradeCostsTheSameFromAnyLevel) {
    for (int from : {0, 8}) {
        // Slot 1 of the record is track 0, so the track starts at level 0 in the first round and 8
        // in the second.
        user().setMaoInfo(eng::format("0,%d,0,0,0,0,0,0,0", from));
        CMyCatLayer* cat = open(CMyCatLayer::createCatLayer(false));
        double full = 0;
        ASSERT_TRUE(cat->fullPrice(0, full));
        // Exactly the quoted price, so the 0 left afterwards shows that the whole amount was
        // taken.
        setZuan(static_cast<int>(full));
        cat->onFullUpdateCallback(1001);
        EXPECT_EQ(cat->level(0), 9);
        EXPECT_EQ(user().getGameZuan(), 0);
        cat->removeFromParent();
    }
}

TEST_F(UpgradeScreensTest, YellowCatUnlockAndItsLockedTracks) {
    CMyCatLayer* cat = open(CMyCatLayer::createCatLayer(false));
    // Plenty of coins, so the refusal can only come from the lock.
    setCoins(10000);
    cat->onUpdateCallback(1005);
    EXPECT_TRUE(logged("请解锁黄猫!"));
    EXPECT_EQ(cat->level(4), 0);
    // One diamond short of the 30 the yellow cat costs.
    setZuan(29);
    cat->unlockHuangCat();
    EXPECT_FALSE(cat->hasYellowCat());
    EXPECT_EQ(user().getGameZuan(), 29);
    closeOffer();
    EXPECT_EQ(dialogCode(), 57);
    setZuan(30);
    cat->unlockHuangCat();
    EXPECT_TRUE(cat->hasYellowCat());
    EXPECT_EQ(user().getGameZuan(), 0);
    EXPECT_EQ(user().getLockDaojuInfo()[6], 1);  // the coin bubble becomes usable
    // The same tap that was refused above now raises the track.
    cat->onUpdateCallback(1005);
    EXPECT_EQ(cat->level(4), 1);
}

// Opened from the map the cat screen turns to the yellow cat and a hand points at its unlock
// button until the unlock is tried.
TEST_F(UpgradeScreensTest, FromTheMapAHandPointsAtTheYellowCatsUnlock) {
    CMyCatLayer* cat = open(CMyCatLayer::createCatLayer(true));
    ASSERT_NE(cat->getChildByTag(123), nullptr);
    setZuan(30);
    cat->unlockHuangCat();
    EXPECT_EQ(cat->getChildByTag(123), nullptr);

    // The second screen is built after the unlock, so it has to read the unlocked cat from the
    // profile.
    CMyCatLayer* again = open(CMyCatLayer::createCatLayer(true));
    EXPECT_EQ(again->getChildByTag(123), nullptr) << "no unlock button, no hand";
}

TEST_F(UpgradeScreensTest, CannonGradeCaps) {
    // One row is a cannon grade, a track with its starting level, a single or full upgrade, and
    // the level expected afterwards. A message that is not empty asks for a message on the screen.
    struct Case {
        int grade, track, from;
        bool full;
        int to;
        const char* message;
    };
    // Track 0 stops at level 3 on grade 1, at 6 on grade 2 and at 9 on grade 3. A full upgrade is
    // not held by that cap and goes from 0 to 9 on grade 1, but it still cannot open track 8,
    // which needs grade 2.
    const Case cases[] = {
        {1, 0, 3, false, 3, "请先升级炮台!"}, {1, 0, 2, false, 3, ""},
        {1, 8, 0, false, 0, "钢球和染色需要二级炮解锁!"}, {1, 10, 0, false, 0, "手雷需要三级炮台解锁!"},
        {2, 10, 0, false, 0, "手雷需要三级炮台解锁!"},    {2, 9, 4, false, 4, "需要3级炮台!"},
        {2, 9, 3, false, 4, ""},                          {2, 0, 6, false, 6, "请先升级炮台!"},
        {3, 10, 8, false, 9, ""},                         {3, 0, 9, false, 9, "已经满级!"},
        {1, 0, 0, true, 9, ""},                           {1, 8, 0, true, 0, "钢球和染色需要二级炮解锁!"},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        logLines.clear();
        // Slot 0 is the grade and the tracks follow. The case with grade 2, track 9 and level 3
        // becomes "2,0,0,0,0,0,0,0,0,0,3,0".
        std::vector<int> rec(12, 0);
        rec[0] = c.grade;
        rec[static_cast<std::size_t>(c.track + 1)] = c.from;
        std::string text;
        for (int v : rec) text += (text.empty() ? "" : ",") + std::to_string(v);
        user().setPaoInfo(text);
        // Coins and diamonds are ample in every case, so a level that does not move was held by a
        // cap or a lock, not by the price.
        setCoins(100000);
        setZuan(1000);
        CPaotaiUpdate* pao = open(CPaotaiUpdate::createPaotaiLayer());
        if (c.full) pao->onFullUpCallback(1000 + c.track);
        else pao->onUpBtnCallback(1000 + c.track);
        SCOPED_TRACE(testing::Message() << "grade " << c.grade << " track " << c.track << " from " << c.from);
        EXPECT_EQ(pao->level(c.track), c.to);
        EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Pao)[static_cast<std::size_t>(c.track + 1)], c.to);
        if (*c.message) EXPECT_TRUE(pao->getChildByTag(CUpdateTools::kTagMessage) != nullptr);
    }
}

TEST_F(UpgradeScreensTest, CannonGradesCostFiftyThenHundredAndStopAtThree) {
    CPaotaiUpdate* pao = open(CPaotaiUpdate::createPaotaiLayer());
    setZuan(150);
    pao->onUpPaoCallback();
    EXPECT_EQ(pao->grade(), 2);
    EXPECT_EQ(user().getGameZuan(), 100);
    pao->onUpPaoCallback();
    EXPECT_EQ(pao->grade(), 3);
    EXPECT_EQ(user().getGameZuan(), 0);
    // Funds are there again, so only the top grade can stop this tap.
    setZuan(500);
    pao->onUpPaoCallback();  // a stale tap on the hidden button
    EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Pao)[0], 3);
    EXPECT_EQ(user().getGameZuan(), 500);
}

TEST_F(UpgradeScreensTest, CarsLockedUnlockedAndChosen) {
    CCarUpdateLayer* car = open(CCarUpdateLayer::createCarLayer());
    setCoins(100000);
    car->onUpdateCallback(1004);
    EXPECT_TRUE(car->getChildByTag(CUpdateTools::kTagMessage) != nullptr);  // "请解锁老爷车!"
    EXPECT_EQ(car->level(4), 0);
    car->removeChildByTag(CUpdateTools::kTagMessage);
    // With no diamonds, a price check made before the lock check would open the offer.
    setZuan(0);
    car->onFullCallback(1008);  // locked: the message, never the shop
    EXPECT_FALSE(offerShown());
    setZuan(79);
    car->unlockCar(1010);
    EXPECT_FALSE(car->carUnlocked(2));
    closeOffer();
    EXPECT_EQ(dialogCode(), 58);
    setZuan(80);
    car->unlockCar(1010);
    EXPECT_TRUE(car->carUnlocked(2));
    EXPECT_EQ(user().getLaoyecheLock(), 1);
    car->useCar(6);
    // The stored car counts from 0, so 1 means car 2.
    EXPECT_EQ(user().getCurrentCar(), 1);  // the next battle takes car 2
    car->onUpdateCallback(1004);           // fist of car 2
    EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Car2)[2], 1);
    // Both cars keep records of their own, and the tap must raise the chosen car's and leave the
    // first car's at 0.
    EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Car1)[2], 0);
}

TEST_F(UpgradeScreensTest, PackUnlockSurvivesAnOpenScreen) {
    // Both screens open before the packs are credited, so what they read is out of date by the
    // time they close. Writing it back on closing would undo the unlock and the new grade.
    CMyCatLayer* cat = open(CMyCatLayer::createCatLayer(false));
    CPaotaiUpdate* pao = open(CPaotaiUpdate::createPaotaiLayer());
    ASSERT_TRUE(creditProduct(11));
    ASSERT_TRUE(creditProduct(12));
    cat->onBack();
    pao->onBack();
    frames(1);
    EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Mao)[0], 1);
    EXPECT_EQ(user().getUpgradeRecord(UserInfo::Record::Pao)[0], 2);
}

TEST_F(UpgradeScreensTest, BrokenPriceCellRefusesInsteadOfGivingItAway) {
    // The data folder joins the asset folders before the screen opens, so the broken price table
    // written there can be found.
    addAssetDir(dataDir);
    std::FILE* f = std::fopen((dataDir + "/updateCost.csv").c_str(), "w");
    std::fputs("h,a\n0->1,abc\n", f);
    std::fclose(f);
    CMyCatLayer* cat = open(CMyCatLayer::createCatLayer(false));
    setCoins(500);
    cat->onUpdateCallback(1001);
    // Reading "abc" as a price of 0 would raise the level for free, so both the level and the
    // coins must stay put.
    EXPECT_EQ(cat->level(0), 0);
    EXPECT_EQ(user().getGameMoney(), 500.f);
}

TEST_F(UpgradeScreensTest, MenuLessonRunsOnceAndBlocksTheEntries) {
    CUpdateLayer* menu = open(CUpdateLayer::createUpdateLayer());
    EXPECT_EQ(menu->teachStep(), 1);
    menu->onUpCallback(101);
    EXPECT_EQ(scene->getChildByTag(CMyCatLayer::kTag), nullptr);
    // The lesson's three steps are passed in order, and after the last one the profile remembers
    // it as done.
    for (int step = 1; step <= 3; ++step) menu->skipTeach(step);
    EXPECT_TRUE(user().getUpdateTeach());
    menu->onUpCallback(101);
    EXPECT_NE(scene->getChildByTag(CMyCatLayer::kTag), nullptr);
    scene->removeAllChildren();
    // A new menu reads the stored flag and starts at step 0, which means no lesson.
    EXPECT_EQ(open(CUpdateLayer::createUpdateLayer())->teachStep(), 0);
}

}  // namespace
