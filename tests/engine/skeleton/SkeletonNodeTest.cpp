/*
 * Checks a skeleton living as a node in a running scene: which clock drives it, how it takes being
 * paused, moved or removed, and how bones, bounds and mirroring read through the node. addRobot()
 * builds the scene, a layer and the robot, and sets screen, so it has to come first in a test.
 * seconds() then lets game time pass.
 */
#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/core/Layer.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace eng;

namespace {

class SkeletonNodeTest : public SkeletonTest {
protected:
    SkeletonAnimation* addRobot() {
        Scene* scene = runScene();
        screen = Layer::create();
        scene->addChild(screen);
        auto* robot = SkeletonAnimation::create("robot.json", "robot.txt");
        EXPECT_NE(robot, nullptr);
        screen->addChild(robot);
        return robot;
    }
    Layer* screen = nullptr;
};

TEST_F(SkeletonNodeTest, PlaysOnTheNodeClockAndStopsWhileTheNodeIsPaused) {
    SkeletonAnimation* robot = addRobot();
    robot->setAnimation("walk", false);
    EXPECT_FLOAT_EQ(robot->getCurrentDuration(), 1);
    seconds(0.5f);
    robot->pause();
    seconds(2);
    // Half of walk's 1 s had run before the pause, and the 2 s spent paused must not count. The
    // half second after resume() completes it.
    EXPECT_FALSE(robot->isComplete());
    // Pausing the screen does not pause the skeleton (pause is not recursive).
    robot->resume();
    screen->pause();
    seconds(0.5f);
    EXPECT_TRUE(robot->isComplete());
    EXPECT_EQ(robot->getCurrentAnimationName(), "walk");
}

TEST_F(SkeletonNodeTest, MovingToAnotherParentKeepsItPlaying) {
    SkeletonAnimation* robot = addRobot();
    robot->setAnimation("walk", true);
    // Holds a reference while the robot has no parent; without it removeFromParent() could free
    // the node before it is added again.
    RefPtr<SkeletonAnimation> keep(robot);
    robot->removeFromParent();  // with cleanup, as game code moves nodes
    Layer* other = Layer::create();
    screen->addChild(other);
    other->addChild(robot);
    seconds(1);
    // A full 1 s cycle shows that removal with cleanup did not cost the node its updates.
    EXPECT_EQ(robot->completedCycles(), 1);
}

TEST_F(SkeletonNodeTest, ACompletionListenerMayRemoveTheNode) {
    SkeletonAnimation* robot = addRobot();
    int ended = 0;
    robot->setCompleteListener([robot, &ended](const std::string&, int) {
        // Counted before the removal, which may destroy the node and this closure with it.
        ++ended;
        robot->removeFromParent();  // the last owner lets go inside the update
    });
    robot->setAnimation("jump", false);
    seconds(1);
    // jump ends at 0.5 s, so the other half second runs without the node. From here on robot must
    // not be used.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodeTest, ContentSizeIsTheSetupBoundsAndBonesFollowThePose) {
    SkeletonAnimation* robot = addRobot();
    // The body spans 100 x 50 around the root; the arm picture reaches up to y = 40.
    EXPECT_EQ(robot->getSetupBounds(), Rect(-50, -25, 100, 65));
    // The height runs from the body's bottom at -25 to the arm's top at 40, which is 65.
    EXPECT_EQ(robot->getContentSize(), Size(100, 65));

    Bone* hand = robot->findBone("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_NEAR(hand->getWorldY(), 20, 1e-4);
    robot->setAnimation("jump", false);
    seconds(0.5f);
    // jump's last key lifts the root by 10 and is held at the end, so the hand goes from 20 to 30.
    EXPECT_NEAR(robot->findBone("hand")->getWorldY(), 30, 1e-3);

    EXPECT_EQ(robot->findBone("tail"), nullptr);
    EXPECT_TRUE(logged("no bone \"tail\""));
}

TEST_F(SkeletonNodeTest, MirroringTurnsTheSkeletonAboutItsRoot) {
    SkeletonAnimation* robot = addRobot();
    robot->setPosition(200, 300);
    // Read in the skeleton's own coordinates, (10, 20), which the node's position does not affect.
    Vec2 hand{robot->findBone("hand")->getWorldX(), robot->findBone("hand")->getWorldY()};
    EXPECT_NEAR(robot->convertToWorldSpace(hand).x, 210, 1e-3);
    robot->setMirrored(true);
    // Mirroring flips x about the root, 200 - 10, and leaves y at 300 + 20.
    EXPECT_NEAR(robot->convertToWorldSpace(hand).x, 190, 1e-3);
    EXPECT_NEAR(robot->convertToWorldSpace(hand).y, 320, 1e-3);
}

TEST_F(SkeletonNodeTest, SkinsAndBlendFunctions) {
    SkeletonAnimation* robot = addRobot();
    EXPECT_TRUE(robot->setSkin("gold"));
    EXPECT_FALSE(robot->setSkin("silver"));
    EXPECT_TRUE(logged("no skin \"silver\""));
    EXPECT_EQ(robot->getBlendFunc(), BlendFunc::alphaPremultiplied());
    robot->setBlendFunc({blend::SRC_COLOR, blend::ONE});
    EXPECT_EQ(robot->getBlendFunc(), (BlendFunc{blend::SRC_COLOR, blend::ONE}));
}

}  // namespace
