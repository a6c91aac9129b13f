#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

class SceneGraphTest : public EngineTest {};

TEST_F(SceneGraphTest, ChildrenSortByZThenInsertionAndTagLookupFindsTheFirst) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 1, 100);
    root->addChild(b, -1, 7);
    root->addChild(c, 1, 100);
    ASSERT_EQ(root->getChildren().size(), 3u);
    EXPECT_EQ(root->getChildren()[0], b);
    EXPECT_EQ(root->getChildren()[1], a);
    EXPECT_EQ(root->getChildren()[2], c);
    EXPECT_EQ(root->getChildByTag(100), a);
}
