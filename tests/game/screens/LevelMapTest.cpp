// The level map: placement from the table, the opening scroll, which taps start a level, drags and
// flings, the tips' row, and the arrival after a won battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ScreensFixture.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"

namespace {

class LevelMapTest : public screens_test::ScreensTest {
protected:
    LevelMapScene* openMap(int mapLevel) {
        user->setGameLevel(mapLevel);
        enter(LevelMapScene::scene());
        return static_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap));
    }
    // Where a level's marker is on the screen now.
    static eng::Vec2 onScreen(LevelMapScene* map, int level) {
        return map->getContent()->convertToWorldSpace(map->markerPosition(level));
    }
    static eng::Rect worldRect(const eng::Node* node) {
        const eng::Vec2 a = node->convertToWorldSpace({0, 0});
        const eng::Vec2 b = node->convertToWorldSpace({node->getContentSize().width, node->getContentSize().height});
        return eng::Rect{a, eng::Size{b.x - a.x, b.y - a.y}};
    }
    static eng::Rect shifted(eng::Rect r, eng::Vec2 by) { return eng::Rect{r.origin + by, r.size}; }
    static bool apart(const eng::Rect& a, const eng::Rect& b) { return !a.intersectsRect(b); }
    // Round markers and buttons: the gap from a rectangle to the inscribed circle.
    static bool clearOfMarker(const eng::Rect& r, const eng::Rect& marker) {
        const float radius = marker.size.width / 2;
        const float dx = std::max({r.getMinX() - marker.getMidX(), marker.getMidX() - r.getMaxX(), 0.f});
        const float dy = std::max({r.getMinY() - marker.getMidY(), marker.getMidY() - r.getMaxY(), 0.f});
        return std::hypot(dx, dy) > radius;
    }
    static bool circlesApart(const eng::Rect& a, const eng::Rect& b) {
        const float d = std::hypot(a.getMidX() - b.getMidX(), a.getMidY() - b.getMidY());
        return d > (a.size.width + b.size.width) / 2;
    }
};

TEST_F(LevelMapTest, LevelsAreNumberedInReadingOrderAndEmptyCellsAreSkipped) {
    const auto points = LevelMapScene::readPoints("100 200,,300 400\n\n50 60\n");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].page, 0);
    EXPECT_EQ(points[0].onPage, eng::Vec2(100, 760));  // y is measured from the page's top edge
    EXPECT_EQ(points[1].inContent(), eng::Vec2(300, 560));
    // Runs of line feeds make no empty rows: the third level is on the second page.
    EXPECT_EQ(points[2].page, 1);
    EXPECT_EQ(points[2].inContent(), eng::Vec2(50, 960 + 900));

    std::string eleven;
    for (int row = 0; row < 11; ++row) eleven += "10 10\n";
    EXPECT_EQ(LevelMapScene::readPoints(eleven).size(), 10u) << "rows past the tenth page are ignored";
    EXPECT_TRUE(LevelMapScene::readPoints("x,1\n").empty());
}

TEST_F(LevelMapTest, TheTablePlacesEveryStoryLevelOnAPage) {
    const auto points = LevelMapScene::loadPoints();
    EXPECT_EQ(points.size(), 100u);
    for (const auto& p : points) {
        EXPECT_GE(p.onPage.x, 40);
        EXPECT_LE(p.onPage.x, 600);
        EXPECT_GE(p.onPage.y, 60) << "the level number below the marker stays on the page";
        EXPECT_LE(p.onPage.y, 880);
    }
}

// Every level number stays readable: no other marker, no stars and no head icon (wherever it stands)
// cover it, and no two markers touch. The map at 101 shows every level passed, with its stars.
TEST_F(LevelMapTest, NoNumberFallsUnderAnotherMarkerItsStarsOrTheHead) {
    LevelMapScene* map = openMap(101);
    std::vector<eng::Rect> numbers, markers, stars;
    for (int n = 1; n <= 100; ++n) {
        const eng::Node* number = nullptr;
        for (const eng::Node* page : map->getContent()->getChildren())
            if (page != map->getMarkers() && (number = page->getChildByTag(n))) break;
        ASSERT_NE(number, nullptr) << n;
        numbers.push_back(worldRect(number));
        markers.push_back(worldRect(map->getMarkers()->getChildByTag(n)));
        stars.push_back(worldRect(map->getMarkers()->getChildByTag(n + LevelMapScene::kTagStarsBase)));
    }
    const eng::Rect head = worldRect(map->getHeadIcon());
    const eng::Vec2 headOn100 = markers[99].origin;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            if (i == j) continue;
            EXPECT_TRUE(clearOfMarker(numbers[i], markers[j])) << "number " << i + 1 << " under marker " << j + 1;
            EXPECT_TRUE(apart(numbers[i], stars[j])) << "number " << i + 1 << " under the stars of " << j + 1;
            EXPECT_TRUE(apart(numbers[i], shifted(head, markers[j].origin - headOn100)))
                << "number " << i + 1 << " under the head on " << j + 1;
            EXPECT_TRUE(circlesApart(markers[i], markers[j])) << "markers " << i + 1 << " and " << j + 1;
        }
}

// The map opens on its first page for a new player: level 1, its number and the lesson's pointing
// hand lie under none of the buttons along the bottom.
TEST_F(LevelMapTest, ANewPlayersFirstLevelAndTheLessonHandAreClearOfTheButtons) {
    LevelMapScene* map = openMap(1);
    eng::Node* mask = map->getChildByTag(ScreenTag::kTutorialMask);
    ASSERT_NE(mask, nullptr);
    std::vector<eng::Rect> covered{worldRect(map->getMarkers()->getChildByTag(1))};
    for (const eng::Node* page : map->getContent()->getChildren())
        if (const eng::Node* number = page->getChildByTag(1); number && page != map->getMarkers())
            covered.push_back(worldRect(number));
    for (const eng::Node* child : mask->getChildren())
        if (auto* sprite = dynamic_cast<const eng::Sprite*>(child)) covered.push_back(worldRect(sprite));  // the hand
    ASSERT_EQ(covered.size(), 3u);
    int buttons = 0;
    for (const eng::Node* child : map->getChildren())
        if (auto* button = dynamic_cast<const eng::ControlButton*>(child); button && button->isVisible()) {
            ++buttons;
            for (const eng::Rect& r : covered) EXPECT_TRUE(clearOfMarker(r, worldRect(button))) << button->getPosition().x;
        }
    EXPECT_EQ(buttons, 3) << "back, first purchase and service";
}

// Wherever the map opens on the current level (half a screen up), no side button covers that
// level's marker or the head icon over it.
TEST_F(LevelMapTest, TheSideButtonsLeaveTheCurrentLevelInSight) {
    for (int level = 8; level <= 90; ++level) {
        LevelMapScene* map = openMap(level);
        const eng::Rect marker = worldRect(map->getMarkers()->getChildByTag(level));
        const eng::Rect head = worldRect(map->getHeadIcon());
        for (const eng::Node* child : map->getChildren()) {
            auto* button = dynamic_cast<const eng::ControlButton*>(child);
            if (!button || !button->isVisible()) continue;
            const eng::Rect round = worldRect(button);
            EXPECT_TRUE(circlesApart(marker, round) && clearOfMarker(head, round))
                << "level " << level << ", button at " << button->getPosition().x << "," << button->getPosition().y;
        }
    }
}

TEST_F(LevelMapTest, OpensAtTheBottomAtTheCurrentLevelOrAtTheTop) {
    LevelMapScene* map = openMap(1);
    EXPECT_EQ(map->getScrollView()->getContentOffset().y, 0);
    EXPECT_EQ(map->getCurrentLevel(), 1);

    map = openMap(50);
    const eng::Vec2 marker = map->markerPosition(50);
    EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, -(marker.y - 480));
    EXPECT_NEAR(onScreen(map, 50).y, 480, 0.5f) << "the current level sits half a screen above the bottom";

    map = openMap(61);
    EXPECT_FLOAT_EQ(onScreen(map, 61).y, 480);
    EXPECT_EQ(LevelMapScene::initialOffsetY(95, {}, 960), 960 - LevelMapScene::kContentHeight);
}

TEST_F(LevelMapTest, PastTheLastLevelTheLastOneKeepsTheGlowAndTheHead) {
    LevelMapScene* map = openMap(101);
    EXPECT_EQ(map->getCurrentLevel(), 100);
    ASSERT_NE(map->getCurMarker(), nullptr);
    ASSERT_NE(map->getHeadIcon(), nullptr);
    EXPECT_EQ(map->getHeadIcon()->getPosition(), map->markerPosition(100) + eng::Vec2(0, 65));
    EXPECT_NE(map->getMarkers()->getChildByTag(100 + LevelMapScene::kTagStarsBase), nullptr) << "100 is passed";
}

TEST_F(LevelMapTest, TheLastLevelWonStaysNewestWithItsStarsAndNothingPastIt) {
    user->setLevelData(100, 8000, 2);
    LevelMapScene* map = openMap(100);
    EXPECT_EQ(map->getCurrentLevel(), 100);
    EXPECT_NE(map->getMarkers()->getChildByTag(100 + LevelMapScene::kTagStarsBase), nullptr) << "100 shows its stars";
    user->m_curLevel = 101;  // what the win hands over
    map->gameRun(101);
    EXPECT_EQ(onScene(ScreenTag::kBag), nullptr) << "no level past the last one starts";
}

TEST_F(LevelMapTest, OnlyUnlockedLevelsStartAndOneTapStartsOneLevel) {
    LevelMapScene* map = openMap(3);
    tap(onScreen(map, 4));
    EXPECT_EQ(onScene(ScreenTag::kBag), nullptr) << "level 4 is locked";
    map->gameRun(4);
    EXPECT_EQ(onScene(ScreenTag::kBag), nullptr);

    tap(onScreen(map, 2) + eng::Vec2(20, -20));
    ASSERT_NE(onScene(ScreenTag::kBag), nullptr);
    EXPECT_EQ(user->m_curLevel, 2);
    map->gameRun(1);
    EXPECT_EQ(user->m_curLevel, 2) << "a second start while the bag is up changes nothing";
}

TEST_F(LevelMapTest, AShortDragIsATapAndASlowDragCarriesOnAThird) {
    LevelMapScene* map = openMap(50);
    auto* scroll = map->getScrollView();
    const float start = scroll->getContentOffset().y;
    // 25 points in one slow second: a tap, not a drag (no level under the finger).
    touchDown({320, 700});
    touchMove({320, 712});
    seconds(1);
    touchUp({320, 725});
    EXPECT_EQ(onScene(ScreenTag::kBag), nullptr);
    // 100 points down in about a second moves the map 100 at once and 30 more when released.
    scroll->setContentOffset({0, start});
    touchDown({320, 800});
    for (int i = 1; i <= 10; ++i) {
        touchMove({320, 800.f - 10 * i});
        seconds(0.1f);
    }
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, start - 100);
    touchUp({320, 700});
    seconds(0.6f);
    EXPECT_NEAR(scroll->getContentOffset().y, start - 130, 0.5f);

    const float cases[][2] = {{1500, 0.3f}, {1501, 2}, {5000, 2}, {10000, 3}, {15000, 6}, {15001, 0}};
    for (const auto& c : cases) EXPECT_EQ(LevelMapScene::flingFactor(c[0]), c[1]) << c[0];
}

TEST_F(LevelMapTest, TipsComeFromTheRowsTheTableAllows) {
    EXPECT_EQ(LevelMapScene::tipRow(0, 7), -1);
    EXPECT_EQ(LevelMapScene::tipRow(1, 7), 0);
    EXPECT_EQ(LevelMapScene::tipRow(2, 7), 0);
    for (uint32_t r = 0; r < 50; ++r) EXPECT_LT(LevelMapScene::tipRow(5, r), 3);
    LevelMapScene* map = openMap(1);
    EXPECT_FALSE(map->getTipText().empty());
}

TEST_F(LevelMapTest, AWinOfTheNewestLevelWalksTheHeadToTheNextOne) {
    user->setLevelData(2, 1000, 2);
    user->m_backFromBattle = true;
    user->setIsWin(true);
    user->m_curLevel = 3;  // the battle moved on after winning level 2
    LevelMapScene* map = openMap(3);
    EXPECT_FALSE(user->m_backFromBattle);
    eng::Node* head = map->getHeadIcon();
    EXPECT_EQ(head->getPosition(), map->markerPosition(2) + eng::Vec2(-15, 65));
    EXPECT_NE(map->getContent()->getChildByTag(LevelMapScene::kTagArrival), nullptr);
    seconds(0.6f);
    EXPECT_EQ(head->getPosition(), map->markerPosition(3) + eng::Vec2(0, 65));
}

}  // namespace
