// The economy as a player meets it, with touches on the screens: buying bombs in the shop and
// finding them in the bag, a cat upgrade raising the next battle's odds, a diamond pack approved by
// the Java side with its first-purchase reward, and a gift code redeemed on the local game server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "battle/BattleLaunch.h"
#include "battle/MainGameLayer.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/TextField.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "protocol/Protocol.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "shop/BubbleBagLayer.h"
#include "shop/BubbleLipinmaLayer.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/GoodData.h"
#include "shop/TuiJianLibaoLayer.h"
#include "shop/XinShouChongLayer.h"
#include "support/EngineTest.h"
#include "support/ServerProcess.h"

namespace {

// Plays purchases through taps on real shop screens, with the Java side replaced by a bridge that
// accepts every call and counts the charges. The bridge never reports a payment by itself: a test
// delivers the result with MyTool::buyFinish. The fixture keeps one scene with the money header on
// top, and each test adds a screen to it, taps, lets frames run and reads the effect from the
// shared profile. Coins, diamonds and goods all live in that profile, so what one screen buys the
// next one shows.
class ApprovingJava : public eng::JavaBridge {
public:
    int charges = 0;
    bool callStatic(const std::string&, const std::string& method, const std::string&, const std::vector<eng::JavaValue>&,
                    eng::JavaValue*) override {
        // The comparison adds 1 for a charge and 0 for any other method. The result pointer is
        // left untouched.
        charges += method == "sendSMS";
        return true;
    }
};

class ShopE2ETest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        java = std::make_shared<ApprovingJava>();
        // install() hands back the bridge that was there before, and it is kept so TearDown can
        // put it back.
        previousJava = eng::JavaBridge::install(java);
        scene = runScene();
        header = BubbleHeadNodeLayer::createBubbleHeadNodeLayer();
        ASSERT_NE(header, nullptr);
        // The header is drawn at order 10, above the screens, which the tests add at order 0.
        scene->addChild(header, 10, 7);
        frames(1);
    }
    void TearDown() override {
        // The profile goes while the test bridge is still installed, so nothing it does on the way
        // out reaches the previous one.
        UserInfo::resetShared();
        eng::JavaBridge::install(previousJava);
        EngineTest::TearDown();
    }
    UserInfo& user() { return *UserInfo::shardUserInfo(); }
    // A tap at a node's centre, as a finger would.
    void tapNode(eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const eng::Size s = n->getContentSize();
        tap(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void tapTile(GoodData* tile) {
        ASSERT_NE(tile, nullptr);
        // Aims at half the width and 0.7 of the height: a 100 by 200 tile at the origin is tapped
        // at (50, 140), in its upper part.
        tap(tile->worldRect().origin + eng::Vec2{tile->worldRect().size.width / 2, tile->worldRect().size.height * 0.7f});
    }
    BubbleNewShopLayer* openShop(int tab) {
        BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
        // The entry values are set before the shop joins the scene, so they are in place when it
        // is first shown.
        shop->setEnterLayer(6);
        shop->setEnterMenu(tab);
        scene->addChild(shop, 0, BubbleNewShopLayer::kTag);
        seconds(0.5f);
        // A recommended pack may open over the shop in the first half second. It is closed here,
        // because it would take the taps meant for the tiles.
        if (auto* offer = dynamic_cast<TuiJianLibaoLayer*>(scene->getChildByTag(TuiJianLibaoLayer::kTag)))
            offer->onCloseBtnCallback();
        frames(1);
        return shop;
    }
    // Null when no tile has the id; tapTile turns that into a test failure.
    static GoodData* tileOf(const std::vector<GoodData*>& tiles, int id) {
        for (GoodData* t : tiles)
            if (t->m_id == id) return t;
        return nullptr;
    }
    eng::Scene* scene = nullptr;
    BubbleHeadNodeLayer* header = nullptr;
    std::shared_ptr<ApprovingJava> java;
    std::shared_ptr<eng::JavaBridge> previousJava;
};

TEST_F(ShopE2ETest, ThreeBombsBoughtWithCoinsShowInTheBagAndTheHeader) {
    user().setGameMoney(3500);
    // The money was written straight into the profile, so the header has to be told to read it
    // again.
    header->refreshMoney();
    BubbleNewShopLayer* shop = openShop(2);
    tapTile(tileOf(shop->tiles(), 2));
    seconds(1.2f);
    // The pack holds three bombs and costs 3000: 3500 less 3000 leaves the 500 the header shows.
    EXPECT_EQ(user().getGoodNumByID(2), 3);
    EXPECT_EQ(header->goldText(), "500");
    ASSERT_TRUE(shop->isVisible());
    // The bag button of the screen opens the bag over the shop.
    bool bagOpened = false;
    // The button is known only by its tag. The flag says that a tap was sent; whether the bag
    // really opened is checked below.
    for (eng::Node* n : shop->getChildren())
        if (n->getTag() == 1001) {
            tapNode(n);
            bagOpened = true;
        }
    ASSERT_TRUE(bagOpened);
    auto* bag = dynamic_cast<BubbleBagLayer*>(scene->getChildByTag(BubbleBagLayer::kTag));
    ASSERT_NE(bag, nullptr);
    GoodData* bombs = bag->tileOf(2);
    ASSERT_NE(bombs, nullptr);
    EXPECT_EQ(bombs->m_bagNum, 3);
}

TEST_F(ShopE2ETest, ACatUpgradeRaisesTheNextBattlesOdds) {
    // Builds a fresh level 12 battle, copies the first skill's number and then runs a new empty
    // scene. The copy comes first because the battle goes with its scene, and scene is reassigned
    // so later screens are not added to the one replaced. Without a battle the result is -1.
    auto bombOdds = [this] {
        BattleStart start;
        start.level = 12;
        MainGameLayer* battle = nullptr;
        eng::Scene* s = createBattleScene(start, &battle);
        EXPECT_NE(s, nullptr);
        director()->replaceScene(s);
        frames(2);
        const float odds = battle ? battle->m_skillDataVec.at(0).num : -1;
        scene = runScene();
        return odds;
    };
    const float before = bombOdds();
    CMyCatLayer* cat = CMyCatLayer::createCatLayer(false);
    scene->addChild(cat, 0, CMyCatLayer::kTag);
    frames(1);
    double price = 0;
    ASSERT_TRUE(cat->coinPrice(0, price));
    // With exactly the price of the first step in hand, a balance of 0 afterwards proves that the
    // full price was taken, and once.
    user().setGameMoney(static_cast<float>(price));  // exactly the first step
    eng::Node* upgrade = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        // The tag alone could belong to another kind of node, so it must be a control as well. The
        // first match in tree order is kept.
        if (n->getTag() == 1001 && dynamic_cast<eng::Control*>(n) && !upgrade) upgrade = n;
        for (eng::Node* c : n->getChildren()) find(c);
    };
    find(cat);
    tapNode(upgrade);
    EXPECT_EQ(cat->level(0), 1);
    EXPECT_EQ(user().getGameMoney(), 0.f);
    EXPECT_FLOAT_EQ(bombOdds(), before + 2);  // maoBubbleLV.csv: level 1 adds 2 points
}

TEST_F(ShopE2ETest, ADiamondPackApprovedByTheJavaSideAndItsRewardOnce) {
    BubbleNewShopLayer* shop = openShop(3);
    tapTile(tileOf(shop->tiles(), 7));
    // The count must stay at 1: a tap while a charge is open starts no second one.
    tapTile(tileOf(shop->tiles(), 7));  // a second tap while the charge runs
    EXPECT_EQ(java->charges, 1);
    MyTool::buyFinish(1);  // the Java side's answer
    frames(2);
    EXPECT_EQ(user().getGameZuan(), 66);
    auto* reward = dynamic_cast<XinShouChongLayer*>(scene->getChildByTag(XinShouChongLayer::kTag));
    ASSERT_NE(reward, nullptr);
    frames(1);
    ASSERT_TRUE(reward->showsClaim());
    eng::Node* claim = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        // Takes the first visible control in tree order. Only the control's own flag is tested,
        // not those of its parents.
        if (auto* b = dynamic_cast<eng::Control*>(n); b && b->isVisible() && b->getParent() && !claim) claim = n;
        for (eng::Node* c : n->getChildren()) find(c);
    };
    find(reward);
    seconds(0.5f);
    ASSERT_NE(claim, nullptr);
    // The point is worked out once, before the first tap, since the button may be gone or moved by
    // the second.
    const eng::Vec2 at = claim->convertToWorldSpace({claim->getContentSize().width / 2, claim->getContentSize().height / 2});
    tap(at);
    tap(at);  // a double tap
    EXPECT_EQ(user().getGameMoney(), 1000.f);
    // The reward adds 10 diamonds to the 66 bought, and 1000 coins. Granted twice, it would show
    // 86 and 2000.
    EXPECT_EQ(user().getGameZuan(), 76);
    EXPECT_EQ(header->goldText(), "1000");
}

TEST_F(ShopE2ETest, AGiftCodeRedeemedOnTheLocalServer) {
    const std::string db = dataDir + "/server.sqlite";
    // The code is stored before the server starts, in the database file the server then opens.
    ASSERT_EQ(testing_support::runServerCommand({"codes", "add", "--db", db, "--code", "SPRING", "--props",
                                                 R"([{"propId":51,"num":500},{"propId":2,"num":3}])"}),
              0);
    testing_support::ServerProcess server({"--db", db, "--rate", "0"});
    ASSERT_TRUE(server.started());
    eng::HttpClient::getInstance()->setTransport(nullptr);  // real transfers on loopback
    UserInfo::setServerAddress(server.url());
    UserInfo::resetShared();
    // Returns quietly when the five seconds run out, so the checks after each call must notice a
    // missing reply.
    auto settle = [this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            frames(1);
            if (eng::HttpClient::getInstance()->pendingCount() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < deadline);
    };
    // The first use after the reset creates the profile, and that starts the login.
    user();
    settle();  // the login gives the player an id
    ASSERT_GT(user().getUserId(), 0);
    BubbleLipinmaLayer* screen = BubbleLipinmaLayer::createBubbleLipinmaLayer();
    screen->setEnterLayer(6);
    scene->addChild(screen, 0, BubbleLipinmaLayer::kTag);
    frames(1);
    eng::TextInput::instance();
    // Inserted text goes to the field that is attached at that moment, so attaching must come
    // before insertText.
    screen->codeField()->attachWithIME();
    eng::TextInput::instance().insertText("SPRING");
    screen->codeField()->detachWithIME();
    seconds(0.3f);
    screen->duihuanBtnCall();
    settle();
    frames(2);
    EXPECT_NE(scene->getChildByTag(BubbleLiPinMaOK::kTag), nullptr);
    // Both parts of the code arrive: 500 of prop 51 became coins, and 3 of prop 2 went to the
    // goods.
    EXPECT_EQ(user().getGameMoney(), 500.f);
    EXPECT_EQ(user().getGoodNumByID(2), 3);
    // The address is static, so it must not keep pointing at a server that ends with this test.
    UserInfo::setServerAddress(std::string(proto::kDefaultServerUrl));
}

}  // namespace
