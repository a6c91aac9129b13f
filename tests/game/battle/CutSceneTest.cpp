// The skill cut-scene: one at a time over a paused battle, a crowd of zombie copies, its end
// callback called once however it ends, and the battle's real effect afterwards.
#include <algorithm>

#include "RoadFixture.h"
#include "battle/BulletBubble.h"
#include "battle/zoomAniLayer.h"
#include "engine/services/Audio.h"

namespace {

// Plays skill cut-scenes inside a real battle and checks what the battle looks like during and
// after them. A bullet put in m_skillBulletVec is started by headNodeRunSkill;
// zoomAniLayer::current() then gives the running scene and turns null when it ends. startRoad has
// to succeed before the helpers are used, since they work on the battle it creates. The tests then
// compare the pause state and the zombies left on the road.
class CutSceneTest : public RoadFixture {
protected:
    void skill(BubbleSkill s) {
        battle->m_skillBulletVec.emplace_back(BulletBubble::create(battle, TYPE_BULLET, s));
        battle->headNodeRunSkill();
    }
    void roadZombies(int n) {
        // Places the zombies 10 apart from -60 on, so twelve of them reach up to 50, each at the
        // hero's own speed.
        for (int i = 0; i < n; ++i) addZombie(ZOOM_NAN, -60 + 10.f * i)->m_speed = battle->m_hero->getSpeed();
    }
    bool waitEnd(float limit = 15) {
        // Moves on in steps of 0.1 s and stops as soon as the scene is gone, so callers see the
        // battle right after the end. If the limit runs out first, the scene is still current and
        // the result is false.
        for (float t = 0; t < limit && zoomAniLayer::current(); t += 0.1f) seconds(0.1f);
        return !zoomAniLayer::current();
    }
};

TEST_F(CutSceneTest, ABombPausesTheBattleAndBurnsTheRoadWhenItEnds) {
    ASSERT_TRUE(startRoad());
    roadZombies(3);
    skill(SKILL_BOMBBLT);
    zoomAniLayer* scene = zoomAniLayer::current();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getParent(), battle);
    EXPECT_EQ(scene->getZOrder(), 20);
    EXPECT_EQ(scene->getAllZoombies().size(), 10u) << "a small crowd is filled up to ten";
    EXPECT_TRUE(battle->isPaused());
    EXPECT_FALSE(battle->isReadyToShoot());
    ASSERT_TRUE(waitEnd());
    EXPECT_FALSE(battle->isPaused());
    EXPECT_TRUE(battle->getZoomVec().empty()) << "every zombie on the road burnt";
    EXPECT_EQ(battle->m_curSkillBullet, nullptr);
}

TEST_F(CutSceneTest, TheSkipButtonEndsItAtOnceThroughTheSameCallback) {
    ASSERT_TRUE(startRoad());
    roadZombies(12);
    skill(SKILL_TEMPTATION);
    zoomAniLayer* scene = zoomAniLayer::current();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getAllZoombies().size(), 12u) << "a large crowd is copied whole";
    frames(2);
    tap({eng::Director::getInstance()->getWinSize().width - 100, 50});
    EXPECT_EQ(zoomAniLayer::current(), nullptr);
    EXPECT_FALSE(battle->isPaused());
    ASSERT_EQ(battle->getZoomVec().size(), 1u) << "temptation spares the first zombie";
}

TEST_F(CutSceneTest, UnderTemptationTheCrowdFightsUntilOneIsLeft) {
    ASSERT_TRUE(startRoad());
    roadZombies(3);
    skill(SKILL_TEMPTATION);
    zoomAniLayer* scene = zoomAniLayer::current();
    ASSERT_NE(scene, nullptr);
    // The fight goes on until one zombie is left, so it gets 60 s instead of the default 15.
    ASSERT_TRUE(waitEnd(60));
    EXPECT_EQ(battle->getZoomVec().size(), 1u);
    EXPECT_FALSE(battle->isPaused());
}

TEST_F(CutSceneTest, OneCutSceneAtATimeAndEachEndsOnce) {
    ASSERT_TRUE(startRoad());
    int ends = 0;
    zoomAniLayer* first = zoomAniLayer::sharedZoomAniLayer();
    // The layer is not yet a child of the battle here, and a second request must still return the
    // same one.
    EXPECT_EQ(zoomAniLayer::sharedZoomAniLayer(), first);
    first->setCallBack(battle, [&ends]() { ++ends; });
    battle->addChild(first);
    first->removeSelf();
    // The second call must not reach the callback again, so the counter stays at 1.
    first->removeSelf();
    EXPECT_EQ(ends, 1);

    skill(SKILL_BOMBBLT);
    // Asked for while the bomb's scene is running, so this bullet has to wait in the queue.
    skill(SKILL_TIMEBLT);
    int scenes = 0;
    for (eng::Node* c : battle->getChildren()) scenes += dynamic_cast<zoomAniLayer*>(c) != nullptr;
    EXPECT_EQ(scenes, 1);
    EXPECT_EQ(zoomAniLayer::current()->getSkill(), SKILL_BOMBBLT);
    ASSERT_TRUE(waitEnd());
    seconds(1.f);  // the waiting bullet comes next
    ASSERT_NE(zoomAniLayer::current(), nullptr);
    EXPECT_EQ(zoomAniLayer::current()->getSkill(), SKILL_TIMEBLT);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(battle->pauseCount(), 0) << "every pause was matched by its resume";
}

TEST_F(CutSceneTest, TheKeyEndsTheLevelOnce) {
    ASSERT_TRUE(startRoad());
    roadZombies(2);
    battle->m_score = 100000;  // three stars
    battle->m_hasKey = true;
    // The key needs no bullet: m_hasKey alone makes this call start its scene, and the repeated
    // call must not start another.
    battle->headNodeRunSkill();
    battle->headNodeRunSkill();
    ASSERT_NE(zoomAniLayer::current(), nullptr);
    EXPECT_EQ(zoomAniLayer::current()->getSkill(), SKILL_KEY);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << "the key's scene plays without music";
    // Forgets the calls recorded so far, so a ResumeMusic found below can only come from the
    // scene's end.
    audio->clear();
    ASSERT_TRUE(waitEnd());
    const auto& calls = audio->calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) {
        return c.op == eng::RecordingAudioBackend::Op::ResumeMusic;
    })) << "and gives it back at its end";
    EXPECT_TRUE(battle->isOver());
    EXPECT_TRUE(battle->getZoomVec().empty());
    EXPECT_TRUE(UserInfo::shardUserInfo()->getIsWin());
}

TEST_F(CutSceneTest, LeavingTheBattleInTheMiddleOfACutScene) {
    ASSERT_TRUE(startRoad());
    roadZombies(4);
    skill(SKILL_TIMEBLT);
    ASSERT_NE(zoomAniLayer::current(), nullptr);
    seconds(1.5f);
    director()->runWithScene(eng::Scene::create());
    frames(2);
    EXPECT_EQ(zoomAniLayer::current(), nullptr);
    EXPECT_EQ(MyHeros::currentShared(), nullptr);
    // Runs on after the battle is gone, so that a timer or action still holding it would show up
    // here.
    seconds(5.f);
}

}  // namespace
