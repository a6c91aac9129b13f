// Child order, tags, space conversion (rotation, scale, mirroring), bounding boxes, life cycle.
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

// Builds small node trees and checks the engine's answers against hand-worked numbers: child
// order, conversion between a node's own space and world space, bounding boxes, and running state.
// Detached nodes are enough for ordering and geometry. The tests on actions, entering and exiting,
// and tree visibility attach their nodes to a running scene and step frames where time must pass.
class SceneGraphTest : public EngineTest {};

namespace {
// The tolerance of 0.001 absorbs float rounding from the sines and cosines of a rotation; the
// label tells which case failed.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}
}  // namespace

TEST_F(SceneGraphTest, ChildrenSortByZThenInsertionAndTagLookupFindsTheFirst) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // a and c share both z and tag on purpose, so insertion order alone must separate them.
    root->addChild(a, 1, 100);
    root->addChild(b, -1, 7);
    root->addChild(c, 1, 100);
    ASSERT_EQ(root->getChildren().size(), 3u);
    EXPECT_EQ(root->getChildren()[0], b);
    EXPECT_EQ(root->getChildren()[1], a);
    EXPECT_EQ(root->getChildren()[2], c);
    EXPECT_EQ(root->getChildByTag(100), a);

    // Re-ordering to an equal z puts the node after its new peers.
    a->setZOrder(1);
    // a already had z 1, yet the call still moves it: b, a, c becomes b, c, a.
    EXPECT_EQ(root->getChildren()[2], a);
    b->setZOrder(5);
    EXPECT_EQ(root->getChildren()[2], b);
    // Tag lookup follows the current order, not the order of insertion, so c now hides a.
    EXPECT_EQ(root->getChildByTag(100), c);
    // Takes out the first match, c, and leaves a although it has the same tag.
    root->removeChildByTag(100);
    EXPECT_EQ(root->getChildByTag(100), a);
    EXPECT_EQ(root->getChildrenCount(), 2u);
}

TEST_F(SceneGraphTest, SpaceConversionFollowsRotationScaleAndMirroring) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        float scaleX, scaleY, rotation;
        bool mirrored;
        Vec2 local, world;
    };
    const Size size{100, 50};
    // The anchor, scaled by the content size, is the point placed at the position. In "plain" it
    // is (50, 25), so local (100, 25) lies 50 to its right, at x 250. In "mirrored then rotated"
    // that offset (50, 0) becomes (-50, 0), then a clockwise quarter turn makes it (0, 50), giving
    // (200, 250). Turning before mirroring would give (200, 150) instead.
    const Case cases[] = {
        {"plain", {200, 200}, {0.5f, 0.5f}, 1, 1, 0, false, {100, 25}, {250, 200}},
        {"scaled", {100, 50}, {0, 0}, 2, 3, 0, false, {5, 5}, {110, 65}},
        {"rotated 90 clockwise", {0, 0}, {0, 0}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"mirrored", {200, 200}, {0.5f, 0.5f}, 1, 1, 0, true, {100, 25}, {150, 200}},
        {"mirrored and scaled", {200, 200}, {0.5f, 0.5f}, 2, 2, 0, true, {100, 25}, {100, 200}},
        {"mirrored then rotated", {200, 200}, {0.5f, 0.5f}, 1, 1, 90, true, {100, 25}, {200, 250}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setMirrored(c.mirrored);
        expectNear(n->convertToWorldSpace(c.local), c.world, c.name);
        expectNear(n->convertToNodeSpace(c.world), c.local, c.name);
    }

    // Nested: a parent at (100, 100), half size, upside down.
    Node* parent = Node::create();
    parent->setPosition({100, 100});
    parent->setScale(0.5f);
    parent->setRotation(180);
    Node* child = Node::create();
    child->setPosition({20, 0});
    parent->addChild(child);
    // The child's offset (20, 0) is halved to (10, 0), turned by 180 degrees to (-10, 0), then
    // added to (100, 100).
    expectNear(child->convertToWorldSpace({0, 0}), {90, 100}, "nested");
    expectNear(child->getWorldPosition(), {90, 100}, "world position");
    expectNear(child->convertToNodeSpace({90, 100}), {0, 0}, "nested back");
}

TEST_F(SceneGraphTest, ScalingAMirroredNodeKeepsItMirrored) {
    Scene* scene = runScene();
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition({300, 300});
    n->setMirrored(true);
    // Scaling comes after mirroring, so a flip held in the sign of the scale would be overwritten
    // here.
    n->setScale(0.8f);
    scene->addChild(n);
    n->runAction(ScaleTo::create(0.2f, 2.5f));
    seconds(0.5f);
    EXPECT_TRUE(n->isMirrored());
    // The scale reads as plain 2.5, not -2.5; the flip shows up in the conversion below.
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.5f);
    // The right edge of the content is drawn on the left of the anchor, 2.5 times as far.
    expectNear(n->convertToWorldSpace({100, 25}), {300 - 125, 300}, "mirrored edge");
}

TEST_F(SceneGraphTest, TheBoundingBoxIsTheContentInTheParentsSpace) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition({200, 200});
    // Half the size is taken off the position: 200 - 50 = 150 and 200 - 25 = 175.
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 175, 100, 50));
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    // A quarter turn about the centre swaps width and height, so the box now spans x 175 to 225
    // and y 150 to 250.
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 150, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    EXPECT_TRUE(box.containsPoint({200, 249}));
    EXPECT_FALSE(box.containsPoint({240, 200}));
}

TEST_F(SceneGraphTest, EnterAndExitReachTheWholeSubtreeAndRemovalMayReenter) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Having a parent is not enough to run; the parent itself is not in the scene yet.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());

    // A node whose exit removes it again (a close button inside its own screen, say).
    struct RemovesItselfOnExit : Node {
        void onExit() override {
            Node::onExit();
            removeFromParent();
        }
    };
    auto* odd = makeAutoreleased<RemovesItselfOnExit>();
    scene->addChild(odd);
    // After this frame the scene holds the last reference. Otherwise the live count could not drop
    // at the very moment of removal below.
    frames(1);
    const long live = Ref::liveCount();
    odd->removeFromParent();
    EXPECT_EQ(Ref::liveCount(), live - 1);  // released once, not twice
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    parent->removeFromParent();
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneGraphTest, VisibilityInTheTreeNeedsEveryAncestorAndTypesCanBeChecked) {
    Scene* scene = runScene();
    Layer* screen = Layer::create();
    Node* button = Node::create();
    screen->addChild(button);
    scene->addChild(screen, 0, 15);
    EXPECT_TRUE(button->isVisibleInTree());
    screen->setVisible(false);
    // Hiding the screen leaves the button's own flag set; the two queries differ only through the
    // ancestor.
    EXPECT_FALSE(button->isVisibleInTree());
    EXPECT_TRUE(button->isVisible());
    EXPECT_NE(dynamic_cast<Layer*>(scene->getChildByTag(15)), nullptr);
    EXPECT_EQ(dynamic_cast<Layer*>(button), nullptr);
}
