// The ranking (what a reply may hold and how it shows), the settings' nickname rule and switches,
// the share texts and the about screen.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/label/TextLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/MenuItem.h"
#include "screens/BubbleAboutLayer.h"
#include "screens/BubbleMenuSet.h"
#include "screens/BubbleRankScene.h"
#include "screens/BubbleWelcome.h"
#include "screens/FrontScreens.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"
#include "screens/ShareLayer.h"

namespace {

class RankSettingsTest : public screens_test::ScreensTest {
protected:
    BubbleRankScene* openRanking() {
        enter(BubbleWelcome::createMainMenuScene());
        onScene(ScreenTag::kMainMenu)->setVisible(false);
        return static_cast<BubbleRankScene*>(screens::openRanking(ScreenTag::kMainMenu));
    }
    // The text of a label in the first row on show.
    static std::string shownCellText(eng::TableView* table, int tag) {
        eng::TableViewCell* cell = nullptr;
        for (unsigned i = 0; i < table->getNumberOfCells() && !cell; ++i) cell = table->cellAtIndex(i);
        auto* label = cell ? dynamic_cast<eng::TextLabel*>(cell->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : "";
    }
};

TEST_F(RankSettingsTest, RankRepliesAreReadDefensivelyAndShownBestLast) {
    int myNum = 0;
    // Arrays of unequal length count to the shortest; a row of the wrong types is left out.
    auto entries = BubbleRankScene::readEntries(
        R"({"userName":["ann","bob","cy"],"scores":[900,"x",100,5],"headId":[3,0,99],"myNum":-1})", &myNum);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(myNum, -1);
    EXPECT_EQ(entries[0].name, "cy");  // the server's last row shows first
    EXPECT_EQ(entries[0].head, 2) << "a head outside 1..10 shows head 2";
    EXPECT_EQ(entries[1].name, "ann");
    EXPECT_EQ(entries[1].score, 900);
    EXPECT_TRUE(BubbleRankScene::readEntries("not json", &myNum).empty());
    EXPECT_TRUE(BubbleRankScene::readEntries(R"({"userName":"ann"})", &myNum).empty());
    EXPECT_EQ(BubbleRankScene::readEntries(R"({"userName":["a"],"scores":[12345678901],"headId":[1]})", &myNum)[0].score,
              12345678901LL);

    const char* groups[][2] = {{"1234567", "1,234,567"}, {"123", "123"}, {"1000", "1,000"}, {"", ""}};
    for (const auto& g : groups) EXPECT_EQ(BubbleRankScene::parseString(g[0]), g[1]);
}

TEST_F(RankSettingsTest, TheRankingShowsPlaceholdersUntilItsBoardsReplyArrives) {
    user->setUserId(7);
    BubbleRankScene* rank = openRanking();
    ASSERT_NE(rank, nullptr);
    frames(1);
    EXPECT_EQ(rank->getBoard(), BubbleRankScene::kEndless);
    EXPECT_EQ(rank->getTable()->getNumberOfCells(), 10u);
    EXPECT_EQ(shownCellText(rank->getTable(), 104), "XXX");
    EXPECT_EQ(shownCellText(rank->getTable(), 105), "0");

    // A reply to a request from before the last tab press is the other board's: ignored.
    user->m_serverReply = R"({"userName":["a","b","c","d"],"scores":[40,30,20,10],"headId":[1,2,3,4],"myNum":-1})";
    eng::NotificationCenter::getInstance()->postNotification("GotRanking");
    EXPECT_TRUE(rank->entries().empty());

    rank->modelCall(rank->model2);
    EXPECT_EQ(user->m_playModel, BubbleRankScene::kCounter);
    EXPECT_FALSE(rank->model2->isEnabled());
}

TEST_F(RankSettingsTest, NicknamesAreOneToTenLettersDigitsOrUnderscores) {
    const std::pair<const char*, bool> cases[] = {
        {"abc_123", true}, {"a", true},          {"abcdefghij", true}, {"abcdefghijk", false},
        {"", false},       {"ab cd", false},     {"小明", false},       {"a-b", false},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(BubbleMenuSet::isValidNickname(name), ok) << name;

    enter(BubbleWelcome::createMainMenuScene());
    auto* settings = static_cast<BubbleMenuSet*>(screens::openSettings(ScreenTag::kMainMenu));
    ASSERT_NE(settings, nullptr);
    frames(1);
    const std::string before = user->getUserName();
    settings->getNameField()->attachWithIME();
    settings->getNameField()->insertText("坏 名字");
    settings->getNameField()->detachWithIME();
    EXPECT_EQ(user->getUserName(), before);
    EXPECT_EQ(settings->getNameField()->getString(), "");
    // Valid, but without a user id the old name stays and the login is asked for again.
    settings->getNameField()->attachWithIME();
    settings->getNameField()->insertText("neo_7");
    settings->getNameField()->detachWithIME();
    EXPECT_EQ(user->getUserName(), before);
}

TEST_F(RankSettingsTest, ShareTextsAndTheAboutScreen) {
    user->m_runDistance = 150;
    EXPECT_NE(ShareLayer::shareText(ShareLayer::kEndlessRun).find("狂奔了“150.000000米”"), std::string::npos);
    user->m_curLevel = 6;
    EXPECT_EQ(ShareLayer::shareText(ShareLayer::kLevelPassed).rfind("史上最难《Vellomar》我通过了5关，好厉害！", 0), 0u);

    // From the map the about screen shows nothing again; from the menu it shows the menu.
    enter(LevelMapScene::scene());
    auto* about = static_cast<BubbleAboutLayer*>(screens::openAbout(ScreenTag::kMainMenu));
    about->close();
    EXPECT_TRUE(onScene(ScreenTag::kLevelMap)->isVisible());
    enter(BubbleWelcome::createMainMenuScene());
    onScene(ScreenTag::kMainMenu)->setVisible(false);
    about = static_cast<BubbleAboutLayer*>(screens::openAbout(ScreenTag::kMainMenu));
    EXPECT_EQ(about->getMainText().find("著作权"), std::string::npos) << "the notice is for channel 1 only";
    about->close();
    EXPECT_TRUE(onScene(ScreenTag::kMainMenu)->isVisible());
    user->m_sdkType = 1;
    about = static_cast<BubbleAboutLayer*>(screens::openAbout(ScreenTag::kMainMenu));
    EXPECT_NE(about->getMainText().find("著作权"), std::string::npos);
}

}  // namespace
