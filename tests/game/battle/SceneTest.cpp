// The battle scene as a whole: its layout, the start, touches that aim, fire or do not, and the
// back key.
#include <cmath>

#include "support/BattleFixture.h"
#include "battle/BattleLaunch.h"
#include "battle/MainGameLayerLoader.h"
#include "profile/UserInfo.h"
#include "engine/core/Scene.h"
#include "engine/layout/LayoutReader.h"
#include "engine/services/NotificationCenter.h"

namespace {

// Adds two touch points to the battle fixture, both on the vertical line x = 320, the middle of
// the 640 wide board. They are measured from the launcher, so the tests follow it if the layout
// moves it. Both read battle, so call them only after startBattle has succeeded.
class SceneTest : public BattleFixture {
protected:
    // 300 above the launcher counts as inside the aim band: a release here fires.
    eng::Vec2 band() const { return {320, battle->launcherWorldPos().y + 300}; }
    // 50 above the launcher is too low: a release here drops the aim without a shot.
    eng::Vec2 belowBand() const { return {320, battle->launcherWorldPos().y + 50}; }
};

TEST_F(SceneTest, LayoutBindsEveryMemberAndSelector) {
    // The strict flag is static and has to be set before the reader is made. It is put back right
    // after the read, otherwise it would carry over into later tests in the same process.
    eng::LayoutReader::setStrictByDefault(true);
    MainGameLayerLoader::registerLoader();
    eng::LayoutReader reader;
    eng::Node* root = reader.readNodeGraphFromFile("BubbleGameScene.ccbi");
    eng::LayoutReader::setStrictByDefault(false);
    for (const std::string& e : reader.getErrors()) ADD_FAILURE() << e;
    // The cast gives null both for a failed read and for a root of another class, so this one
    // assertion guards every member access below.
    auto* layer = dynamic_cast<MainGameLayer*>(root);
    ASSERT_NE(layer, nullptr);
    for (eng::Node* n : {layer->m_mainNode, layer->m_headNode, layer->m_diNode, layer->m_zoomNode, layer->m_carNode,
                         layer->m_biaotiNode, layer->m_allBubbleNode, layer->m_pass, layer->m_skillNode,
                         layer->m_shotNode, layer->m_caocongSp, layer->m_touSp, layer->m_carhpbg, layer->m_powerbg,
                         layer->m_stepbg, layer->m_mubiaobg, layer->m_clock, layer->m_carTouSp, layer->m_zoomModelSp,
                         layer->m_zoomModelNode})
        EXPECT_NE(n, nullptr);
    // The slots are compared with children 0 to 3 by index, so a node placed ahead of them in the
    // layout fails here even if each slot is bound.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(layer->m_skillSlots[i], nullptr);
        EXPECT_EQ(layer->m_skillNode->getChildren()[i], layer->m_skillSlots[i]) << "slots are the first children";
    }
    // The geometry the board relies on.
    EXPECT_FLOAT_EQ(layer->m_boardSize.width, 640);
    EXPECT_FLOAT_EQ(layer->m_allBubbleNode->getContentSize().width, 640);
    // The board top must lie more than 300 above the launcher, which is the height of band(), so
    // the touch point used for firing stays under the top of the board.
    EXPECT_GT(layer->boardTopWorldY(), layer->launcherWorldPos().y + 300);
}

// Walks through the whole intro in order, with one clock running on from step to step. The waits
// add up, so changing one of them shifts every later check.
TEST_F(SceneTest, DescriptionPanelClosesOnATouchAfterItsEntranceThenTheBattleStarts) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}, /*skipIntro=*/false));
    EXPECT_TRUE(battle->m_descShown);
    EXPECT_FALSE(battle->m_canTouch);
    ASSERT_NE(battle->getChildByTag(MainGameLayer::kTagDescPanel), nullptr);
    // While it drops in and pulses its text and key, touches are swallowed and it stays.
    seconds(1.2f);
    // The panel becomes ready between 1.2 and 1.6 seconds after the start: the tap at 1.2 has to
    // be ignored, and the one after the further 0.4 has to work.
    EXPECT_FALSE(battle->targetPanelReady());
    tap({320, 500});
    EXPECT_TRUE(battle->m_descShown);
    EXPECT_EQ(battle->getChildByTag(4007), nullptr) << "no icon flies yet";
    seconds(0.4f);
    ASSERT_TRUE(battle->targetPanelReady());
    // The touch is split in two because each half does its own part: the press only records
    // m_descTouched, and the release closes the panel.
    touchDown({320, 500});
    EXPECT_TRUE(battle->m_descTouched);
    touchUp({320, 500});
    EXPECT_FALSE(battle->m_descShown);
    // A general level flies its key icon to the header, then the panel drops away.
    EXPECT_NE(battle->getChildByTag(4007), nullptr);
    EXPECT_FALSE(battle->m_canTouch);
    // One second is enough for the icon's flight. Its node is gone afterwards, but touches are
    // still off, so the end of the flight alone does not open the battle.
    seconds(1.0f);
    EXPECT_EQ(battle->getChildByTag(4007), nullptr);
    // The car drives in under a dimmed ground, then the countdown runs; touches wait for its end.
    EXPECT_FALSE(battle->m_canTouch);
    EXPECT_NE(battle->m_diNode->getChildByTag(MainGameLayer::kTagBlockLayer), nullptr);
    // The countdown is up about 5 seconds after the release and gone by about 8.5, so both checks
    // keep clear of the moments when it appears and leaves.
    seconds(4.0f);
    EXPECT_NE(battle->getChildByTag(MainGameLayer::kTagCountdown), nullptr);
    EXPECT_FALSE(battle->m_canTouch);
    seconds(3.5f);
    EXPECT_EQ(battle->getChildByTag(MainGameLayer::kTagCountdown), nullptr);
    EXPECT_EQ(battle->m_diNode->getChildByTag(MainGameLayer::kTagBlockLayer), nullptr);
    // Touches and the creeping of the board are both on once the countdown and the block layer are
    // gone; the panel and the loading cover must not linger either.
    EXPECT_TRUE(battle->m_canTouch);
    EXPECT_TRUE(battle->m_isMoving);
    EXPECT_EQ(battle->getChildByTag(MainGameLayer::kTagDescPanel), nullptr);
    EXPECT_EQ(battle->getChildByTag(MainGameLayer::kTagLoadingCover), nullptr);
    EXPECT_TRUE(waitReady());
}

// The first touch starts inside the band and is dragged out, the second stays inside. Both begin
// alike, so it is the point of release that decides about the shot.
TEST_F(SceneTest, ATouchFiresOnlyWhenItEndsInTheAimBand) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}));
    ASSERT_TRUE(waitReady());
    touchDown(band());
    EXPECT_TRUE(battle->m_isAiming);
    touchMove(belowBand());
    touchUp(belowBand());
    EXPECT_EQ(battle->m_shotBubble, nullptr) << "released below the band: no shot";
    EXPECT_FALSE(battle->m_isAiming);

    // Kept before firing, because m_readyBubble moves on to the next bubble as soon as this one
    // becomes m_shotBubble.
    BoardBubbles* ready = battle->m_readyBubble;
    touchDown(band());
    touchUp(band());
    EXPECT_EQ(battle->m_shotBubble, ready);
    EXPECT_TRUE(battle->m_isFlying);
    ASSERT_TRUE(waitReady());
    // The count is 3 after a single shot, so it counts bubbles drawn and not shots: the ready and
    // the waiting one at the start, then the replacement.
    EXPECT_EQ(battle->m_shotCount, 3) << "one shot fired, one bubble drawn to replace it";
}

TEST_F(SceneTest, SecondTouchWhileFlyingAimsButDoesNotFire) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}));
    ASSERT_TRUE(waitReady());
    touchDown(band());
    touchUp(band());
    // Stops the test if the shot is not in the air, since the second touch would then be an
    // ordinary one and prove nothing.
    ASSERT_TRUE(battle->m_isFlying);
    // The next bubble is already on the launcher while the first flies. A second shot would put
    // another one in its place, so an unchanged pointer means that nothing was fired.
    BoardBubbles* newReady = battle->m_readyBubble;
    // Even with touches on (a tutorial dialog keeps them on), the end does not fire.
    battle->setTouchEnabled(true);
    director()->getTouchDispatcher()->touchBegan(band());
    EXPECT_TRUE(battle->m_isAiming);
    director()->getTouchDispatcher()->touchEnded(band());
    EXPECT_EQ(battle->m_readyBubble, newReady);
    EXPECT_FALSE(battle->m_isAiming);
}

TEST_F(SceneTest, OnTutorialLevelsDraggingDoesNotMoveTheAim) {
    lessons = false;  // the launcher itself, not the lesson
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}, true, /*level=*/1));
    // Level 1 still counts as a teaching level with the lesson switched off, and it is this flag
    // that the test needs.
    ASSERT_TRUE(battle->m_inTeach);
    ASSERT_TRUE(waitReady());
    eng::Node* base = battle->m_shotNode->getChildByTag(MainGameLayer::kTagCannonBase);
    touchDown({200, 500});
    // The cannon base may be absent; then only the sight points are compared. They are copied, so
    // the move cannot change the saved value.
    const float r = base ? base->getRotation() : 0;
    const auto points = battle->m_sightPoints;
    // The finger goes 300 to the right at the same height, a drag that would clearly turn a cannon
    // that follows it.
    touchMove({500, 500});
    if (base) EXPECT_FLOAT_EQ(base->getRotation(), r);
    EXPECT_EQ(battle->m_sightPoints, points);
    touchUp({500, 500});
}

TEST_F(SceneTest, CannonFacesTheFinger) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}));
    ASSERT_TRUE(waitReady());
    eng::Node* base = battle->m_shotNode->getChildByTag(MainGameLayer::kTagCannonBase);
    if (!base) GTEST_SKIP() << "no cannon picture";
    // Offsets are taken from the base's own position, as the angle is measured there. Straight up
    // is 0 and turning right is positive, so 300 right and 300 up gives 45 degrees.
    const eng::Vec2 from = base->getWorldPosition();
    touchDown(from + eng::Vec2{0, 300});
    EXPECT_NEAR(base->getRotation(), 0, 0.1f);
    touchMove(from + eng::Vec2{300, 300});
    EXPECT_NEAR(base->getRotation(), 45, 0.1f);
    touchUp(from + eng::Vec2{300, 300});
}

TEST_F(SceneTest, ObserversAreRegisteredOnceAndRemovedWithTheScene) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP"}));
    auto* nc = eng::NotificationCenter::getInstance();
    EXPECT_TRUE(nc->hasObserver(battle, "GAME_FALSE"));
    EXPECT_TRUE(nc->hasObserver(battle, "RESUME_ALL"));
    // The first exit and enter only bring the scene to a state reached by re-entering; the count
    // is taken then. If onExit left an observer behind, the second round would raise it.
    battle->onExit();
    battle->onEnter();
    const std::size_t count = nc->observerCount();
    battle->onExit();
    battle->onEnter();
    EXPECT_EQ(nc->observerCount(), count);
    // Posting the message shows that the observers registered again still work, not just that
    // their number is right.
    nc->postNotification("GAME_FALSE");
    EXPECT_TRUE(battle->isOver());
    // The reset takes the scene down, and the count covers the whole centre, so a single observer
    // left by any node fails the check.
    director()->reset();
    EXPECT_EQ(nc->observerCount(), 0u);
}

// In story mode the task is the plain level number and the data name pads it to three digits, so 7
// gives level_007 and 120 stays as it is. Endless and counter are asked with level 3 and must give
// fixed names without it.
TEST_F(SceneTest, AnalyticsNamesOfTheStart) {
    struct Case {
        int mode, level;
        const char* task;
        const char* name;
    } cases[] = {
        {MainGameLayer::kModeStory, 7, "7", "level_007"},
        {MainGameLayer::kModeStory, 42, "42", "level_042"},
        {MainGameLayer::kModeStory, 120, "120", "level_120"},
        {MainGameLayer::kModeEndless, 3, "9001", "level_endless_01"},
        {MainGameLayer::kModeCounter, 3, "9002", "level_endless_02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainGameLayer::taskString(c.mode, c.level), c.task);
        EXPECT_EQ(MainGameLayer::levelDataName(c.mode, c.level), c.name);
    }
}

TEST_F(SceneTest, MissingFormationGivesAnEmptyBoardAndNoCrash) {
    BattleStart start;
    start.level = 30;
    start.formation = 987654;
    MainGameLayer* layer = nullptr;
    // Builds the scene directly instead of through startBattle, which would supply rows of its
    // own. The layer comes back through the out parameter.
    eng::Scene* scene = createBattleScene(start, &layer);
    ASSERT_NE(scene, nullptr);
    runScene(scene);
    seconds(1);
    EXPECT_EQ(layer->bubblesOnBoard(), 0);
    EXPECT_TRUE(logged("gave an empty board"));
}

}  // namespace

namespace {

TEST_F(SceneTest, ALandedShotIsResolvedUnderABlockingLayer) {
    ASSERT_TRUE(startBattle({"RRBBYYGGPP", "YYGGPPRRBB"}));
    ASSERT_TRUE(waitReady());
    setReady(TYPE_PURPLE);  // straight up it meets the purple pair: a group to resolve
    touchDown(band());
    touchUp(band());
    // Steps one frame at a time and stops as soon as the flight is over, because the block layer
    // exists only while the shot resolves; one long wait could run past it. The limit of 60 frames
    // keeps a stuck shot from hanging the test.
    for (int i = 0; i < 60 && battle->m_isFlying; ++i) frames(1);
    ASSERT_FALSE(battle->m_isFlying);
    eng::Node* block = battle->m_diNode->getChildByTag(MainGameLayer::kTagBlockLayer);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(battle->m_isMoving) << "the board stops creeping while the shot resolves";
    // Even with the battle taking touches, a touch on the launcher is held by the layer: no swap.
    battle->setTouchEnabled(true);
    BoardBubbles* ready = battle->m_readyBubble;
    // The ready bubble's position is in the coordinates of m_diNode, while touches are given in
    // world space, hence the conversion.
    tap(battle->m_diNode->convertToWorldSpace(ready->getPosition()));
    EXPECT_EQ(battle->m_readyBubble, ready);
    ASSERT_TRUE(waitReady());
    // Once the launcher is ready again, the layer must be gone and the board creeping; a layer
    // left behind would go on holding touches.
    EXPECT_EQ(battle->m_diNode->getChildByTag(MainGameLayer::kTagBlockLayer), nullptr);
    EXPECT_TRUE(battle->m_isMoving);
}

}  // namespace
