// The colour-blind switch of the settings screen: stored at once and applied to the bubbles.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "common/AllBubbles.h"
#include "engine/ui/MenuItem.h"
#include "screens/BubbleMenuSet.h"
#include "screens/BubbleWelcome.h"
#include "screens/FrontScreens.h"
#include "screens/ScreenTags.h"

namespace {

class GlyphSwitchTest : public screens_test::ScreensTest {};

eng::Node* withTag(eng::Node* root, int tag) {
    if (root->getTag() == tag) return root;
    for (eng::Node* child : root->getChildren())
        if (eng::Node* found = withTag(child, tag)) return found;
    return nullptr;
}

TEST_F(GlyphSwitchTest, TheSwitchWritesThroughAndChangesTheBubbles) {
    enter(BubbleWelcome::createMainMenuScene());
    eng::Node* settings = screens::openSettings(ScreenTag::kMainMenu);
    ASSERT_NE(settings, nullptr);
    seconds(1);
    auto* item = dynamic_cast<eng::MenuItemToggle*>(withTag(settings, BubbleMenuSet::kGlyphSwitch));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(UserInfo::shardUserInfo()->getColourGlyphs());
    item->activate();  // as the menu does on a tap inside
    EXPECT_TRUE(AllBubbles::glyphsInUse());
    UserInfo::resetShared();  // read back from the stored profile
    EXPECT_TRUE(UserInfo::shardUserInfo()->getColourGlyphs());
    item->activate();  // as the menu does on a tap inside
    EXPECT_FALSE(UserInfo::shardUserInfo()->getColourGlyphs());
    EXPECT_FALSE(AllBubbles::glyphsInUse());
}

}  // namespace
