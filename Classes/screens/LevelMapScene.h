#pragma once
// The story mode's level map: ten stacked pages in a vertical scroll view, one marker per level from
// "points.csv" (passed with stars, current with the glow and the head icon, locked under clouds), a
// ticker of tips, side buttons, and the arrival of the next level after a won battle.
#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class BitmapLabel;
class Scene;
class ScrollView;
class Sprite;
class SpriteBatchNode;
}  // namespace eng
class BubbleAnimations;

class LevelMapScene : public eng::Layer {
public:
    static constexpr int kPages = 10;
    static constexpr float kPageHeight = 960;
    static constexpr float kContentHeight = 10111;
    static constexpr int kTagBatch = 10;
    static constexpr int kTagStarsBase = 200;
    static constexpr int kTagHead = 1001;
    static constexpr int kTagArrival = 100;
    static constexpr float kTapSlop = 30;
    static constexpr float kTapRadius = 50;

    // One level's place: its page (0-based) and the point on the page (y up from the page's bottom).
    struct LevelPoint {
        int page = 0;
        eng::Vec2 onPage;
        eng::Vec2 inContent() const { return {onPage.x, page * kPageHeight + onPage.y}; }
    };
    // Level n sits at index n - 1: every non-empty cell, row by row, row r being page r + 1.
    static std::vector<LevelPoint> readPoints(const std::string& csvText);
    static std::vector<LevelPoint> loadPoints();

    // The offset the map opens with for the highest unlocked level (its point on the map).
    static float initialOffsetY(int mapLevel, const LevelPoint& current, float viewHeight);
    // How far a released drag carries the map on: f x diff by the drag's speed (0 above 15000 pt/s).
    static float flingFactor(float speed);

    static LevelMapScene* create();
    // A new scene: the map (tag 6) and a header bar (tag 7); music tag 5 plays.
    static eng::Scene* scene();
    static LevelMapScene* fromScene(eng::Scene* scene);
    ~LevelMapScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void keyBackClicked() override;

    // Before the map is entered: 1 start the current level, 2 gift packs, 3 upgrades, 4 cat upgrade.
    void runBtnByTag(int t) { m_runBtnTag = t; }
    void goNextGuan(bool next) { m_nextGuan = next; }
    // Opens the bag for the level when it is unlocked (and no bag is open already).
    void gameRun(int level);
    void gameRunInTime();

    int getMapLevel() const { return m_mapLevel; }
    int getLevelCount() const { return m_levelCount; }
    int getCurrentLevel() const { return m_currentLevel; }
    int getCurPage() const { return m_curPage; }
    eng::ScrollView* getScrollView() const { return m_scroll; }
    eng::Node* getContent() const { return m_content; }
    eng::SpriteBatchNode* getMarkers() const { return m_markers; }
    eng::Node* getHeadIcon() const;
    BubbleAnimations* getCurMarker() const { return m_curMarker; }
    eng::BitmapLabel* getTipLabel() const { return m_tipLabel; }
    const std::string& getTipText() const { return m_tipText; }
    // The tip row shown next from a table of `rows` rows (-1: no ticker).
    static int tipRow(int rows, uint32_t random);
    // Where a level's marker sits in the content layer.
    eng::Vec2 markerPosition(int level) const;

private:
    void buildPages();
    void placeLevels();
    void addClouds();
    void addHeadIcon();
    void addSideButtons();
    void playArrival();
    void startTicker();
    void nextTip();
    void backToMenu();
    void clampOffset(eng::Vec2& offset) const;
    float viewHeight() const;

    int m_mapLevel = 1;
    int m_levelCount = 0;
    int m_currentLevel = 1;  // the marked level: mapLevel, or the last one once all are passed
    int m_curPage = 0;
    BubbleAnimations* m_curMarker = nullptr;
    std::vector<eng::Sprite*> m_pageSprites;
    std::vector<LevelPoint> m_points;
    eng::ScrollView* m_scroll = nullptr;
    eng::Node* m_content = nullptr;
    eng::SpriteBatchNode* m_markers = nullptr;
    eng::Vec2 m_touchStart;
    eng::Vec2 m_offsetStart;
    eng::Vec2 m_offsetEnd;
    double m_dragStartClock = 0;
    double m_dragSeconds = 0;
    bool m_dragging = false;
    bool m_tapped = false;
    std::vector<int> m_hitList;
    eng::BitmapLabel* m_tipLabel = nullptr;
    std::string m_tipText;
    std::vector<std::string> m_tips;
    int m_runBtnTag = 0;
    bool m_nextGuan = false;
    bool m_backFromBattle = false;
    bool m_entered = false;
};
