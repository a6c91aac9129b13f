// The road as a player sees it: zombies walking in with their HP bars, one biting a damaged car,
// ammunition flying at them; then the bomb's cut-scene over the paused battle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "battle/AllZoombies.h"
#include "battle/BattleLaunch.h"
#include "battle/BulletBubble.h"
#include "battle/MyHeros.h"
#include "battle/zoomAniLayer.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"

namespace {

// Builds real level 30 battles, arranges them by hand and steps the host a fixed number of frames
// to reach the moments worth a picture. One test poses zombies, a damaged car and bullets and
// checks a health bar's colour; the other starts the bomb skill and checks that its cut-scene
// appears and later ends. The shared profile is reset on both sides of each test, so no progress
// leaks between them.
class RoadScreenshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here";
    }
    void TearDown() override {
        // The scene goes first, while the window it was drawn in is still open.
        director()->reset();
        host.close();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    // Each call advances by the same fixed time, so a count of steps always means the same stretch
    // of battle.
    void step(int n) {
        for (int i = 0; i < n; ++i) host.step(eng::Director::kFixedStep);
    }
    std::string shotPath(const char* name) {
        const char* bin = std::getenv("BUBBLE_BINARY_DIR");
        std::string dir = (bin ? std::string(bin) : std::filesystem::current_path().string()) + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }
    eng::SdlHost host;
};

TEST_F(RoadScreenshotTest, ZombiesWalkInBiteTheCarAndAreShot) {
    BattleStart start;
    start.level = 30;
    start.skipIntro = true;
    MainGameLayer* battle = nullptr;
    eng::Scene* scene = createBattleScene(start, &battle);
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    step(2);
    // With these two timers stopped, the battle adds no zombies or bullets of its own through
    // them. Those already there are removed next, because the test later picks its own zombies by
    // index from the same list.
    battle->unschedule("addNextZoomTimeUpdate");
    battle->unschedule("addBullet2");
    for (AllZoombies* z : battle->getZoomVec()) z->removeFromParent();
    MyHeros* hero = battle->getHero();
    ASSERT_NE(hero, nullptr);
    const float xs[] = {40, 140, 230, 320};
    for (int i = 0; i < 4; ++i) {
        AllZoombies* z = AllZoombies::createWithGame(battle, static_cast<ZoomType>(1 + i), 1, true);
        z->setPosition({xs[i], 0});
        z->setScale(AllZoombies::kRoadScale);
        battle->m_zoomNode->addChild(z, 1);
        z->testSchedule();
        z->m_speed = hero->getSpeed();  // they hold their place for the picture
        // The damage asked for grows with the index, 20%, 30%, 40% and 50% of full health, so the
        // bars differ in the picture.
        z->getDamage(TYPE_RED, SKILL_PLAIN, z->getMaxHp() * 0.1f * (i + 2), false);
    }
    AllZoombies* biter = AllZoombies::createWithGame(battle, ZOOM_YONGBING, 1, true);
    // The zombie is a child of the zombie node, so the car's world position is converted into that
    // node's space before stepping 90 to the left.
    biter->setPosition({battle->m_zoomNode->convertToNodeSpace(hero->getWorldPosition()).x - 90, 0});
    biter->setScale(AllZoombies::kRoadScale);
    battle->m_zoomNode->addChild(biter, 1);
    biter->testSchedule();
    hero->setCurHp(hero->gethp() * 0.25f);
    hero->changeAnimation(HERO_BROKEN);
    for (int i = 0; i < 6; ++i) battle->bulletNumRefrush(1 + i % 6, 0);
    step(6);
    battle->createNewBullet2(battle->getZoomVec()[1]);
    step(12);
    // The second bullet starts 12 steps after the first, so the picture catches them at different
    // stages, 26 and 14 steps after launch.
    battle->createNewBullet2(battle->getZoomVec()[2]);
    step(14);
    ASSERT_TRUE(host.saveScreenshot(shotPath("road_zombies.png")));
    testing_support::Frame f;
    ASSERT_TRUE(testing_support::readFrame(host, f));
    // The first zombie's HP bar: black frame, green share.
    const eng::Vec2 bar = battle->getZoomVec()[0]->convertToWorldSpace({-12, battle->getZoomVec()[0]->m_hpBarY + 15});
    const eng::Color3B green = f.rgbAt(static_cast<int>(bar.x), static_cast<int>(bar.y));
    EXPECT_GT(green.g, 180);
    EXPECT_LT(green.r, 80);
}

TEST_F(RoadScreenshotTest, TheBombCutSceneCoversTheBattle) {
    BattleStart start;
    start.level = 30;
    start.skipIntro = true;
    MainGameLayer* battle = nullptr;
    director()->runWithScene(createBattleScene(start, &battle));
    step(2);
    // The skill bullet has to be in the list before the head node is told to run its skill.
    battle->m_skillBulletVec.emplace_back(BulletBubble::create(battle, TYPE_BULLET, SKILL_BOMBBLT));
    battle->headNodeRunSkill();
    ASSERT_NE(zoomAniLayer::current(), nullptr);
    step(150);  // the bomb lands among the zombies
    ASSERT_TRUE(host.saveScreenshot(shotPath("cutscene_bomb.png")));
    // Together with the 150 steps above, the cut-scene has 390 steps to finish and clear its
    // current instance.
    step(240);
    EXPECT_EQ(zoomAniLayer::current(), nullptr);
}

}  // namespace
