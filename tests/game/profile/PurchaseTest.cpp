// Real-money purchases credit exactly once: by the order they belong to, for the screen that
// started them, across restarts and a process killed anywhere between the charge and the credit.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include "ProfileFixture.h"
#include "engine/base/Boxed.h"
#include "engine/services/NotificationCenter.h"
#include "profile/MyTool.h"

namespace {

// The seven is the product's number, and "zuan2" is the name the charge request reports for it.
constexpr int kDiamondPack = 7;  // "zuan2": 66 diamonds

class PurchaseTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The handler is set on the class, not on a profile, so it outlives restart(). The restart
        // row relies on this, as it credits without registering the handler again.
        UserInfo::setPurchaseCredit(kDiamondPack, [](UserInfo& p, int) { p.addGameZuan(66); });
        // Both screens observe both results, so a notification meant for one screen but delivered
        // to the other is recorded as well.
        for (const void* screen : {&shop, &otherScreen}) {
            auto* nc = eng::NotificationCenter::getInstance();
            nc->addObserver(screen, [this, screen](eng::Ref*) { heard.push_back({screen, "BuySuccess"}); }, "BuySuccess");
            nc->addObserver(screen, [this, screen](eng::Ref*) { heard.push_back({screen, "BuyFailed"}); }, "BuyFailed");
        }
    }
    void TearDown() override {
        // The observers capture this fixture, so they have to go before it is destroyed.
        eng::NotificationCenter::getInstance()->removeAllObservers(&shop);
        eng::NotificationCenter::getInstance()->removeAllObservers(&otherScreen);
        UserInfo::setPurchaseCredit(kDiamondPack, nullptr);
        ProfileTest::TearDown();
    }
    // The values are not used; the two addresses serve as the identities of the screens.
    int shop = 0, otherScreen = 0;
    std::vector<std::pair<const void*, std::string>> heard;
};

// The rows share one profile and one store, so each row resets the balance and must leave no order
// behind.
TEST_F(PurchaseTest, AnswerOrdersAndWhatTheyCredit) {
    enum Step { Start, Pay, Fail, Cancel, PayForeign, Restart };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int diamonds;
        std::vector<std::string> shopHears;
    } cases[] = {
        {"success", {Start, Pay}, 66, {"BuySuccess"}},
        {"failure", {Start, Fail}, 0, {"BuyFailed"}},
        {"cancel", {Start, Cancel}, 0, {"BuyFailed"}},
        {"doubled success", {Start, Pay, Pay}, 66, {"BuySuccess"}},
        {"success after a failure", {Start, Fail, Pay}, 0, {"BuyFailed"}},
        {"success for another order", {Start, PayForeign}, 0, {}},
        {"another order, then ours", {Start, PayForeign, Pay}, 66, {"BuySuccess"}},
        {"success with no pending order", {Pay}, 0, {}},
        {"success after a restart", {Start, Restart, Pay}, 66, {}},
        {"two purchases", {Start, Pay, Start, Pay}, 132, {"BuySuccess", "BuySuccess"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv().setFloatForKey("gameZuan", 0);
        heard.clear();
        for (Step s : c.steps) {
            switch (s) {
                // A start is refused while an order is pending, so this expectation also checks
                // that the row before cleaned up.
                case Start: EXPECT_TRUE(MyTool::sendSMS(kDiamondPack, &shop)); break;
                case Pay: MyTool::buyFinish(1); break;
                case Fail: MyTool::buyFinish(0); break;
                case Cancel: MyTool::buyFinish(2); break;
                // This id has the shape of a real one and names the same product 7, so a match by
                // product alone would wrongly credit it.
                case PayForeign: MyTool::buyFinish("1767225000_7_ 42", 1); break;
                // The order survives in the store, but the new profile no longer knows the screen.
                // That row therefore expects 66 diamonds and no notification, though both
                // observers are still registered.
                case Restart: restart(); break;
            }
        }
        EXPECT_EQ(profile().getGameZuan(), c.diamonds);
        std::vector<std::string> shopHeard;
        for (auto& [who, what] : heard) {
            EXPECT_EQ(who, &shop) << "only the screen that started the purchase hears its end";
            shopHeard.push_back(what);
        }
        EXPECT_EQ(shopHeard, c.shopHears);
        // The row "success for another order" gets here with its own order still open. The
        // BuyFailed this causes is wiped by the clear at the top of the loop.
        if (profile().hasPendingPurchase()) MyTool::buyFinish(0);  // leave nothing for the next row
    }
}

TEST_F(PurchaseTest, ChargeIsReportedAfterTheOrderIsStored) {
    bool storedBeforeCharge = false;
    // The hook runs inside the bridge call, so it sees the store as it is at the moment the charge
    // is asked for. A check after sendSMS returned could not tell which came first.
    java->onCall = [&](const ScriptedJava::Call& c) {
        if (c.method == "sendSMS") storedBeforeCharge = !eng::KeyValueStore::getInstance()->getStringForKey("PAY_ORDER", "").empty();
    };
    ASSERT_TRUE(MyTool::sendSMS(kDiamondPack, &shop));
    EXPECT_TRUE(storedBeforeCharge);
    ASSERT_NE(java->last("onChargeRequest"), nullptr);
    // Taken by copy because last() points into the calls vector, and the bridge calls made below
    // may reallocate it.
    const ScriptedJava::Call request = *java->last("onChargeRequest");
    // The id is digits, the product number and a number padded with spaces to three characters,
    // such as "  5" or " 42".
    EXPECT_TRUE(std::regex_match(request.args[0].s, std::regex("[0-9]+_7_[ 0-9]{2}[0-9]")));
    EXPECT_EQ(request.args[1].s, "zuan2");
    EXPECT_EQ(request.args[2].d, 6);
    EXPECT_EQ(request.args[3].s, "CNY");
    EXPECT_EQ(request.args[4].d, 66);
    EXPECT_EQ(java->last("sendSMS")->args[0].i, kDiamondPack);
    // The stored order and the reported charge must carry the same id, since the success report
    // below is matched to it.
    EXPECT_EQ(profile().getPendingOrderId(), request.args[0].s);

    EXPECT_FALSE(MyTool::sendSMS(kDiamondPack, &otherScreen));  // one at a time
    EXPECT_FALSE(profile().startPurchase(14, &shop));            // not in the product table
    MyTool::buyFinish(1);
    EXPECT_EQ(java->last("onChargeSuccess")->args[0].s, request.args[0].s);
    EXPECT_EQ(http->countSent("sendChongzhiPhoto"), 1u);
}

// The money value works as a flag here, not as a sum: it goes from 0 to 1 with the first success
// and stays 1 after the second.
TEST_F(PurchaseTest, FirstPurchaseFlagsOnlyOnceAndFailuresSendNoLog) {
    MyTool::sendSMS(kDiamondPack, &shop);
    MyTool::buyFinish(0);
    EXPECT_EQ(http->countSent("sendChongzhiPhoto"), 0u);
    EXPECT_EQ(java->count("onChargeSuccess"), 0);
    EXPECT_EQ(profile().getChongzhiMoney(), 0.f);

    MyTool::sendSMS(kDiamondPack, &shop);
    MyTool::buyFinish(1);
    EXPECT_EQ(profile().getChongzhiMoney(), 1.f);
    EXPECT_TRUE(profile().getShouChong());
    profile().setShouChong(false);  // the bonus was granted
    MyTool::sendSMS(kDiamondPack, &shop);
    MyTool::buyFinish(1);
    EXPECT_EQ(profile().getChongzhiMoney(), 1.f);
    // Were the flag raised again by the second purchase, the first-purchase bonus could be granted
    // twice.
    EXPECT_FALSE(profile().getShouChong());
}

TEST_F(PurchaseTest, NoJavaSideOrNoCreditFailsOrKeepsTheOrder) {
    java->missing = {"sendSMS"};
    EXPECT_FALSE(MyTool::sendSMS(kDiamondPack, &shop));
    // The order is stored before the charge is asked for, so a failed call has to withdraw it, or
    // later purchases would be refused.
    EXPECT_FALSE(profile().hasPendingPurchase());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second, "BuyFailed");

    // Paid while nothing can credit the product yet: kept for a later start.
    java->missing.clear();
    MyTool::sendSMS(kDiamondPack, &shop);
    // Without a handler the success cannot be credited, so the order stays open and the same
    // answer works once a handler is back. The final 66 also shows that the first answer added
    // nothing.
    UserInfo::setPurchaseCredit(kDiamondPack, nullptr);
    MyTool::buyFinish(1);
    EXPECT_TRUE(profile().hasPendingPurchase());
    UserInfo::setPurchaseCredit(kDiamondPack, [](UserInfo& p, int) { p.addGameZuan(66); });
    MyTool::buyFinish(1);
    EXPECT_EQ(profile().getGameZuan(), 66);
}

// The two "cannot tell" rows differ in atStartUp alone: at start-up an unanswered order is dropped
// without credit, while on resume it is kept because the payment may still be running.
TEST_F(PurchaseTest, PendingOrderFoundAtStartUpIsSettled) {
    struct Case {
        const char* name;
        int javaSays;  // checkOrder: 1 paid, 0 not paid, 2 running, -1 missing
        bool atStartUp;
        int diamonds;
        bool stillPending;
    } cases[] = {
        {"paid", 1, true, 66, false},
        {"not paid", 0, true, 0, false},
        {"still running on resume", 2, false, 0, true},
        {"cannot tell at start-up", -1, true, 0, false},
        {"cannot tell on resume", -1, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv().setFloatForKey("gameZuan", 0);
        java->missing.clear();
        ASSERT_TRUE(MyTool::sendSMS(kDiamondPack, &shop));
        // The order has to be read back from the store, as the profile that started it is gone.
        restart();
        // An absent method makes the bridge call return false before it looks at the answers, so
        // the value left by an earlier row does no harm.
        if (c.javaSays < 0) java->missing = {"checkOrder"};
        else java->answers["checkOrder"] = eng::JavaValue::ofInt(c.javaSays);
        profile().settlePendingPurchase(c.atStartUp);
        EXPECT_EQ(profile().getGameZuan(), c.diamonds);
        EXPECT_EQ(profile().hasPendingPurchase(), c.stillPending);
        if (profile().hasPendingPurchase()) MyTool::buyFinish(0);
    }
}

// Where the child is killed, and whether the Java side had taken the money by then.
struct KillPoint {
    const char* name;
    bool paid;
};

// The child dies at the point chosen by k, and the parent then starts over from what is on disk.
TEST_F(PurchaseTest, KilledAtEveryStepIsCreditedOnceOrNotAtAll) {
    const KillPoint points[] = {
        {"order stored, charge not yet asked", false},
        {"charge taken, no answer yet", true},
        {"halfway through the credit", true},
        {"credited, before the success report", true},
    };
    for (std::size_t k = 0; k < std::size(points); ++k) {
        SCOPED_TRACE(points[k].name);
        kv().setFloatForKey("gameZuan", 10);
        // The restart below reads the disk, so the opening balance must be there before the fork.
        // Starting from 10 also reveals a loss of diamonds already owned.
        kv().flush();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGKILL cannot be caught, so no destructor or exit handler gets to save anything on
            // the way out.
            auto die = [](bool yes) {
                if (yes) raise(SIGKILL);
            };
            // The hook and the handler below change the child's copy of memory; the parent keeps
            // its own bridge and handler for the settling.
            java->onCall = [&](const ScriptedJava::Call& c) {
                if (c.method == "onChargeRequest") die(k == 0);
                if (c.method == "onChargeSuccess") die(k == 3);
            };
            // For k == 2 the diamonds have been added but buyFinish has not yet closed the order,
            // which is where a second credit would be easiest.
            UserInfo::setPurchaseCredit(kDiamondPack, [&](UserInfo& p, int) {
                p.addGameZuan(66);
                die(k == 2);
            });
            MyTool::sendSMS(kDiamondPack, &shop);
            die(k == 1);
            MyTool::buyFinish(1);
            // Leaving this way skips the test framework's own exit in the child, and the normal
            // exit fails the signal check in the parent.
            _exit(3);  // not reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        java->answers["checkOrder"] = eng::JavaValue::ofInt(points[k].paid ? 1 : 0);
        restart().settlePendingPurchase(true);
        MyTool::buyFinish(1);  // the Java side repeats its answer: credits nothing more
        // A paid order gives 10 + 66 = 76 even after the repeated answer; 142 would mean a double
        // credit and 10 a lost one.
        EXPECT_EQ(profile().getGameZuan(), points[k].paid ? 76 : 10);
        EXPECT_FALSE(profile().hasPendingPurchase());
    }
}

TEST_F(PurchaseTest, BridgeCallsAndCallbacks) {
    java->answers["getIdentifier"] = eng::JavaValue::ofString("dev-123");
    EXPECT_EQ(MyTool::getIdentifier(), "dev-123");
    EXPECT_EQ(MyTool::getIMEI(), "dev-123");
    java->missing = {"getIdentifier", "bubbleStop"};
    EXPECT_EQ(MyTool::getIdentifier(), "");
    MyTool::backGame();
    EXPECT_TRUE(logged("bubbleStop()V is missing"));

    struct Event {
        int kind;
        std::string a, b;
        const char* method;
        std::string name;
        int number;
    } events[] = {
        {4, "level_3", "", "onMissionEvent", "level_3", 0},
        {5, "level_3", "NO", "onMissionEvent", "level_3", 2},
        {5, "level_3", "YES", "onMissionEvent", "level_3", 1},
        {6, "20", "SD2023", "onPurchase", "SD2023", 1},
        {8, "UseItem", "", "onUse", "UseItem", 1},
        {12, "", "", "onMissionEvent", "首次点击选择模式", 12},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.kind);
        java->calls.clear();
        // The name argument is the same for all rows, but it comes through for kind 12 alone; the
        // other rows report a or b instead.
        MyTool::sendDataToBI(e.kind, "首次点击选择模式", "dev-123", e.a, e.b, "");
        ASSERT_EQ(java->calls.size(), 1u);
        EXPECT_EQ(java->calls[0].method, e.method);
        EXPECT_EQ(java->calls[0].args[0].s, e.name);
        EXPECT_EQ(java->calls[0].args[1].i, e.number);
        // The text "20" arrives as a number, the amount of the purchase.
        if (e.kind == 6) EXPECT_EQ(java->calls[0].args[2].d, 20);
    }
    java->calls.clear();
    MyTool::sendDataToBI(1, "NewPlayer", "dev-123", "", "", "");
    EXPECT_TRUE(java->calls.empty());

    MyTool::isMusicPlay(2);
    EXPECT_FALSE(profile().m_musicOn);
    EXPECT_FALSE(profile().m_soundOn);
    // The default is true, so a setting that was not written would fail here.
    EXPECT_FALSE(kv().getBoolForKey("opSoundEffect", true));
    MyTool::isMusicPlay(1);
    EXPECT_TRUE(profile().m_musicOn && profile().m_soundOn);
    MyTool::needWhichSDK(2);
    EXPECT_EQ(profile().m_sdkType, 2);
    MyTool::getNameAndIndex("channel_a", "order 9");
    EXPECT_EQ(profile().m_channel, "channel_a");
    EXPECT_EQ(profile().m_payOrderNo, "order 9");
}

}  // namespace
