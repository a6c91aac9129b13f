// The economy's screens drawn for real (offscreen GL): each one opens with its panel in the middle of
// the window and its pictures resolved. The PNGs land in screenshots/ of the build for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "profile/UserInfo.h"
#include "screens/BubbleAboutLayer.h"
#include "screens/BubbleNotiliLayer.h"
#include "screens/TwoChoose.h"
#include "shop/BubbleBagLayer.h"
#include "shop/BubbleLipinmaLayer.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/CCarUpdateLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/CPaotaiUpdate.h"
#include "shop/CUpdateLayer.h"
#include "shop/CUpdateTools.h"
#include "shop/CmodelJieSuoLayer.h"
#include "shop/XinShouChongLayer.h"
#include "shop/NewBuyLayer.h"
#include "shop/TuiJianLibaoLayer.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"

namespace {

// Draws each listed screen and dialog in an offscreen window and saves one PNG for each. shoot
// does the work: it runs a new scene, calls the given factory, steps the host through a second of
// frames, saves the picture, then checks one pixel of the frame and the log. The shots share one
// window and one profile, so the coins, goods, mode and level are set once before the first of
// them. Where no GLES2 window can be opened the test is skipped instead of failing.
class ShopScreenshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so its calls
        // can also follow a window that never opened.
        if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here";
    }
    void TearDown() override {
        // The director is reset while the window is still open, so that the scene goes before the
        // GL context its pictures live in.
        director()->reset();
        host.close();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    // Draws the screen for a second and saves it; true when the panel's middle is drawn (not the
    // clear colour) and no picture fell back to the placeholder.
    void shoot(const char* name, const std::function<eng::Node*()>& make) {
        eng::Scene* scene = eng::Scene::create();
        director()->runWithScene(scene);
        host.step(eng::Director::kFixedStep);
        // Cleared after the empty scene has run a step and before make is called, so a missing
        // picture logged while the screen is being built counts against this shot and no other.
        logLines.clear();
        eng::Node* screen = make();
        // In this void helper a failed ASSERT ends only this shot; the next ones still run.
        ASSERT_NE(screen, nullptr) << name;
        scene->addChild(screen, 0, screen->getTag());
        // The offer gets its kTag here so that the check further down knows it for the screen
        // being shot and does not remove it.
        if (dynamic_cast<TuiJianLibaoLayer*>(screen)) screen->setTag(TuiJianLibaoLayer::kTag);
        for (int i = 0; i < 60; ++i) host.step(eng::Director::kFixedStep);
        // The shop's opening offer is a screen of its own (shop_offer.png).
        if (eng::Node* offer = scene->getChildByTag(TuiJianLibaoLayer::kTag); offer && screen->getTag() != TuiJianLibaoLayer::kTag)
            offer->removeFromParent();
        // Redraws without the removed offer, so that neither the picture nor the pixel shows it.
        host.step(eng::Director::kFixedStep);
        const char* bin = std::getenv("BUBBLE_BINARY_DIR");
        const std::string dir = (bin ? std::string(bin) : std::filesystem::current_path().string()) + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(host.saveScreenshot(dir + "/" + name)) << name;
        testing_support::Frame f;
        ASSERT_TRUE(testing_support::readFrame(host, f));
        const eng::Color3B mid = f.rgbAt(320, 480);
        // Pure black is taken as the clear colour, so one channel above 0 is enough to pass.
        EXPECT_FALSE(mid.r == 0 && mid.g == 0 && mid.b == 0) << name << ": nothing drawn in the middle";
        EXPECT_FALSE(logged("missing picture")) << name;
    }
    eng::SdlHost host;
};

TEST_F(ShopScreenshotTest, EconomyScreens) {
    UserInfo& user = *UserInfo::shardUserInfo();
    user.setGameMoney(12345);
    user.addGoodData(2, 3);
    user.m_playModel = 10;
    user.m_curLevel = 5;
    shoot("shop_bag_prebattle.png", [] {
        BubbleBagLayer* bag = BubbleBagLayer::createBubbleBagLayer();
        // The entry value must be set before shoot adds the bag; a failed create passes null on to
        // the ASSERT in shoot.
        if (bag) bag->setEnterLayer(6);
        return bag;
    });
    shoot("shop_bag.png", [] { return BubbleBagLayer::createBubbleBagLayer(); });
    shoot("shop_gift_packs.png", [] {
        BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
        if (shop) shop->setEnterMenu(1);
        return shop;
    });
    shoot("shop_items.png", [] {
        BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
        if (shop) shop->setEnterMenu(2);
        return shop;
    });
    shoot("shop_packs.png", [] {
        BubbleNewShopLayer* shop = BubbleNewShopLayer::createBubbleNewShopLayer();
        if (shop) shop->setEnterMenu(3);
        return shop;
    });
    shoot("shop_cat.png", [] { return CMyCatLayer::createCatLayer(false); });
    shoot("shop_cat_yellow.png", [] { return CMyCatLayer::createCatLayer(true); });
    shoot("shop_cannon.png", [] { return CPaotaiUpdate::createPaotaiLayer(); });
    shoot("shop_car.png", [] { return CCarUpdateLayer::createCarLayer(); });
    shoot("shop_offer.png", [] { return TuiJianLibaoLayer::createTuiJianLibaoLayer(2); });
    shoot("shop_buy_pack.png", [] {
        NewBuyLayer* d = NewBuyLayer::create();
        d->setBuyGood(52, 2);
        return d;
    });
    shoot("shop_buy_item.png", [] {
        NewBuyLayer* d = NewBuyLayer::create();
        d->setBuyGood(3);
        return d;
    });
    shoot("shop_upgrade_done.png", [] {
        // The line break in the text shows the panel with two lines.
        return CUpdateOK::createUpdateOKLayer("小黄毛解锁后开启瞄准线，和4种\n泡泡的升级功能。", "解锁成功");
    });
    shoot("shop_upgrade_menu.png", [] { return CUpdateLayer::createUpdateLayer(); });
    shoot("shop_gift_code.png", [] { return BubbleLipinmaLayer::createBubbleLipinmaLayer(); });
    shoot("shop_mode_unlock.png", [] { return CmodelJieSuoLayer::createLayer(1); });
    shoot("shop_first_purchase.png", [] { return XinShouChongLayer::createShouChongLayer(); });
    shoot("dialog_stamina.png", [] { return BubbleNotiliLayer::createLayer(); });
    shoot("dialog_two_choices.png", [] { return TwoChoose::create("确定要花费20钻石购买吗？"); });
    shoot("dialog_about.png", [] { return BubbleAboutLayer::create(); });
}

}  // namespace
