/*
 * Builds the scrolling level map, marks progress on it and starts levels. init stacks the pages,
 * places a marker for each point, then adds clouds, head icon, scroll offset and side buttons; the
 * clouds, icon and offset need the pages and points to be there. A level's number is its place in
 * m_points, counted from 1, and markers, taps and stars rely on that. onEnter carries out the
 * action requested through m_runBtnTag and starts the tip ticker. Touches become a drag, a glide
 * or a tap, and a tap leads to gameRun, which passes the choice on in the profile's m_curLevel.
 */
#include "screens/LevelMapScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "common/BubbleAnimations.h"
#include "common/HCSVFile.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"
#include "profile/UserInfo.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/BubbleWelcome.h"
#include "screens/FrontScreens.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

namespace {
constexpr int kFirstPurchaseTag = 1111;
constexpr float kTickerStartX = 440;
constexpr float kTickerSeconds = 13;
}  // namespace

// --- data ------------------------------------------------------------------------------------------

std::vector<LevelMapScene::LevelPoint> LevelMapScene::readPoints(const std::string& csvText) {
    // A row is a page and a cell one point, read in order, so skipping a cell shifts the numbers
    // of the levels after it. Rows from kPages on are ignored, which keeps page a valid index into
    // m_pageSprites.
    HCSVFile csv;
    csv.parseText(csvText);
    std::vector<LevelPoint> points;
    for (int row = 0; row < csv.getRowNum() && row < kPages; ++row) {
        for (int col = 0; col < csv.getColsByRows(row); ++col) {
            float x = 0, y = 0;
            if (std::sscanf(csv.getData(row, col), "%f%f", &x, &y) != 2) continue;  // empty cell
            // %f also reads nan and inf, which would pass the count check and spoil positions.
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            // The file measures y from the page's top and the map from its bottom: 300 in the file
            // becomes kPageHeight - 300.
            points.push_back({row, {x, kPageHeight - y}});
        }
    }
    return points;
}

std::vector<LevelMapScene::LevelPoint> LevelMapScene::loadPoints() {
    HCSVFile csv;
    if (!csv.openFile("points.csv")) return {};
    std::string text;
    // The cells are joined back into text so that the file goes through the one parser in
    // readPoints. Each row ends in a newline, so rows still stand for pages.
    for (int row = 0; row < csv.getRowNum(); ++row) {
        for (int col = 0; col < csv.getColsByRows(row); ++col) {
            if (col) text += ',';
            text += csv.getData(row, col);
        }
        text += '\n';
    }
    return readPoints(text);
}

float LevelMapScene::initialOffsetY(int mapLevel, const LevelPoint& current, float viewHeight) {
    // Offset 0 shows the bottom of the map and negative values move up it. Levels 8 to 90 aim to
    // put the current marker 480 above the view's bottom: page 0 with y 300 gives 180, which the
    // clamp turns into 0. The clamp needs content at least as tall as the view.
    float y = 0;
    if (mapLevel <= 7) y = 0;
    else if (mapLevel <= 90) y = -(current.page * kPageHeight + current.onPage.y - 480);
    else y = viewHeight - kContentHeight;
    return std::clamp(y, viewHeight - kContentHeight, 0.f);
}

float LevelMapScene::flingFactor(float speed) {
    // Turns the finger's travel into the glide that follows: 200 units in 0.1 s is speed 2000 and
    // factor 2, so the map glides 400 further. Above 15000 the result is 0, which onTouchEnded
    // takes as no glide.
    if (speed <= 1500) return 0.3f;
    if (speed <= 5000) return 2;
    if (speed <= 10000) return 3;
    if (speed <= 15000) return 6;
    return 0;
}

int LevelMapScene::tipRow(int rows, uint32_t random) {
    if (rows <= 0) return -1;
    if (rows < 3) return 0;
    // With three or more rows the last two are left out: 10 rows give 0..7. One or two rows give
    // row 0 above, which avoids a modulo by zero here.
    return int(random % uint32_t(rows - 2));
}

// --- building ------------------------------------------------------------------------------------

LevelMapScene* LevelMapScene::create() {
    auto* layer = new LevelMapScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The caller still has to make this scene run. The map and the header are each added only if
// created, so fromScene can return null for it.
Scene* LevelMapScene::scene() {
    Scene* scene = Scene::create();
    if (LevelMapScene* map = create()) scene->addChild(map, 0, ScreenTag::kLevelMap);
    if (BubbleHeadNodeLayer* header = BubbleHeadNodeLayer::createBubbleHeadNodeLayer())
        scene->addChild(header, 10, ScreenTag::kHeader);
    front_links::runMusic(MusicTag::kMap);
    return scene;
}

LevelMapScene* LevelMapScene::fromScene(Scene* scene) {
    return scene ? dynamic_cast<LevelMapScene*>(scene->getChildByTag(ScreenTag::kLevelMap)) : nullptr;
}

LevelMapScene::~LevelMapScene() = default;

float LevelMapScene::viewHeight() const {
    const float k = screens::aspectFactor();
    return kPageHeight * std::max(k, 1.f);
}

bool LevelMapScene::init() {
    if (!Layer::init()) return false;
    UserInfo* user = UserInfo::shardUserInfo();
    user->m_playModel = 10;
    m_mapLevel = std::max(1, user->getGameLevel());
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("maplv.plist");
    buildPages();
    placeLevels();
    addClouds();
    addHeadIcon();
    Vec2 offset{0, m_points.empty() ? 0.f : initialOffsetY(m_mapLevel, m_points[m_currentLevel - 1], viewHeight())};
    m_scroll->setContentOffset(offset);
    if (user->m_backFromBattle) {
        // playArrival clears the profile's flag, so a copy is kept for onEnter, which uses it to
        // delay the next start.
        m_backFromBattle = true;
        playArrival();
    }
    if (user->m_musicOn && !AudioEngine::getInstance()->isBackgroundMusicPlaying())
        AudioEngine::getInstance()->resumeBackgroundMusic();
    addSideButtons();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void LevelMapScene::buildPages() {
    Size win = screens::winSize();
    m_content = Layer::create();
    m_content->setContentSize({640, kContentHeight});
    m_scroll = ScrollView::create({640, viewHeight()}, m_content);
    m_scroll->setDirection(ScrollDirection::Vertical);
    m_scroll->setBounceable(false);
    m_scroll->setTouchEnabled(false);  // the map moves its offset itself
    // When the view is taller than the window it moves down by the difference, so their tops meet:
    // window 900 and view 960 give -60. Tap handling takes this position into account.
    m_scroll->setPosition(0, std::min(0.f, win.height - viewHeight()));
    addChild(m_scroll);
    for (int i = 1; i <= kPages; ++i) {
        auto* page = Sprite::create(format("guan_%02d.png", i));
        page->setAnchorPoint({0, 0});
        page->setPosition(0, (i - 1) * kPageHeight);
        m_content->addChild(page, 0);
        m_pageSprites.push_back(page);
        const std::vector<std::string> ambience =
            i < kPages ? std::vector<std::string>{format("guan%02d", i)} : std::vector<std::string>{"guan10a", "guan10b"};
        for (const std::string& name : ambience) {
            auto* ani = BubbleAnimations::create();
            ani->myInit(BubbleAnimations::kSkeleton, name, "guanAnis", BubbleAnimations::kLoop, false);
            ani->setPosition(320, kPageHeight / 2);
            page->addChild(ani, 2);
        }
    }
    // Markers and stars are drawn in one batch, so their frames must come from this one texture.
    // It lies above the pages, and the glow, a child of its page, therefore shows beneath the
    // marker.
    m_markers = SpriteBatchNode::create("maplv.pvr.ccz", 29);
    m_content->addChild(m_markers, 1, kTagBatch);
}

void LevelMapScene::placeLevels() {
    UserInfo* user = UserInfo::shardUserInfo();
    m_points = loadPoints();
    m_levelCount = 0;
    // Past the last placed level the last one stays marked, so the glow, the clouds and the head icon
    // always have a level to sit on.
    m_currentLevel = std::clamp(m_mapLevel, 1, std::max<int>(1, int(m_points.size())));
    for (const LevelPoint& p : m_points) {
        const int n = ++m_levelCount;
        Sprite* page = m_pageSprites[p.page];
        auto* marker = Sprite::createWithSpriteFrameName("guanka_weijiesuo.png");
        marker->setPosition(p.inContent());
        m_markers->addChild(marker, 1, n);
        // The last level stays the newest one once won: it unlocks nothing after it.
        const int stars = std::clamp(user->getLevelData(n).first, 0, 3);
        // The star test lets the newest level count too: with m_mapLevel 12 and two stars on 12,
        // that level is already passed.
        const bool passed = n < m_mapLevel || stars > 0;
        if (passed) {
            marker->setSpriteFrame("guanka_guoguan.png");
            auto* star = Sprite::createWithSpriteFrameName(format("sanxing_0%d.png", stars + 1));
            star->setPosition(marker->getPosition() + Vec2{-5, 45});
            m_markers->addChild(star, 1, n + kTagStarsBase);
        }
        if (n == m_currentLevel) {
            // There are three looks: passed, newest but not yet won, and the locked frame set at
            // creation. When m_mapLevel lies past the last point, no marker gets the middle one.
            if (n == m_mapLevel && !passed) marker->setSpriteFrame("guanka_weiguoguan.png");
            m_curPage = p.page;
            m_curMarker = BubbleAnimations::create(BubbleAnimations::kSkeleton, "ditu", BubbleAnimations::kLoop);
            m_curMarker->setPosition(p.onPage);
            m_curMarker->setShowCBF(BlendFunc{blend::SRC_COLOR, blend::ONE});
            page->addChild(m_curMarker, 1);
        }
        Node* number = screens::whiteDigits(format("%d", n));
        number->setAnchorPoint({0.5f, 0.5f});
        number->setPosition(p.onPage - Vec2{0, 60});
        page->addChild(number, 1, n);
    }
}

void LevelMapScene::addClouds() {
    if (!m_curMarker) return;
    auto* clouds = SpriteBatchNode::create("yun_01.png");
    // The cast makes the division below an integer one, so the first cloud snaps to steps of 480:
    // a glow at 300 gives (780 / 960 + 1) * 480 = 480 above the page's start, one at 500 gives
    // 960. Each further cloud sits 800 higher.
    const int glowY = int(m_curMarker->getPositionY());
    for (int i = m_curPage; i <= 11; ++i) {
        auto* cloud = Sprite::createWithTexture(clouds->getTexture());
        cloud->setAnchorPoint({0, 0});
        cloud->setPosition(0, m_curPage * kPageHeight + ((glowY + 480) / 960 + 1) * 480 + (i - m_curPage) * 800);
        clouds->addChild(cloud);
    }
    m_scroll->addChild(clouds, 2);
}

void LevelMapScene::addHeadIcon() {
    if (m_points.empty() || m_content->getChildByTag(kTagHead)) return;
    Sprite* head = screens::spriteFromSheet(screens::headIconFrame(UserInfo::shardUserInfo()->getUserIconId()), "shezhi.plist");
    head->setScale(0.55f);
    head->setPosition(markerPosition(m_currentLevel) + Vec2{0, 65});
    m_content->addChild(head, 3, kTagHead);
}

Node* LevelMapScene::getHeadIcon() const { return m_content ? m_content->getChildByTag(kTagHead) : nullptr; }

Vec2 LevelMapScene::markerPosition(int level) const {
    if (level < 1 || level > int(m_points.size())) return {};
    return m_points[level - 1].inContent();
}

void LevelMapScene::addSideButtons() {
    Size win = screens::winSize();
    const float W = win.width, H = win.height;
    // Level 3 brings the shop, lottery and bag buttons, level 8 the upgrade one. onEnter repeats
    // both limits for its requests, so they must change together.
    const bool past2 = m_mapLevel > 2, past7 = m_mapLevel > 7;
    const bool neverPaid = UserInfo::shardUserInfo()->getChongzhiMoney() == 0;
    struct Button {
        const char* frame;
        Size size;
        Vec2 position;
        bool shown;
        std::function<void()> action;
        Vec2 anchor = {0.5f, 0.5f};
    };
    RefPtr<LevelMapScene> self(this);
    const Button buttons[] = {
        {"backMain.png", {90, 90}, {W / 10 + 2, H / 20 - 5}, true, [this] { backToMenu(); }},
        {"choujiang.png", {81, 82}, {0.87f * W, 0.45f * H}, past2, [] { screens::openLottery(ScreenTag::kLevelMap); }},
        {"libao.png", {87, 88}, {0.87f * W, 0.65f * H}, past2, [] {
             front_links::runMusic(MusicTag::kSideScreen);
             if (!screens::findScreen(ScreenTag::kShop)) front_links::openShop(ScreenTag::kLevelMap, 1);
         }},
        {"shouchong.png", {87, 76}, {0.12f * W, 0.85f * H}, neverPaid, [] {
             if (!screens::findScreen(ScreenTag::kFirstPurchase)) front_links::openFirstPurchase(ScreenTag::kLevelMap);
         }},
        {"shop.png", {77, 78}, {0.87f * W, 0.85f * H}, past2, [] {
             front_links::playButton();
             if (!screens::findScreen(ScreenTag::kShop)) front_links::openShop(ScreenTag::kLevelMap, 3);
         }},
        {"yangcheng.png", {95, 95}, {0.8f * W, 0.7f * H}, past7, [] {
             front_links::runMusic(MusicTag::kSideScreen);
             if (!screens::findScreen(ScreenTag::kUpgradeMenu)) front_links::openUpgradeMenu(ScreenTag::kLevelMap);
         }, {0, 0}},
        {"bag.png", {75, 83}, {0.57f * W, 0.05f * H}, past2, [] {
             front_links::playButton();
             if (!screens::findScreen(ScreenTag::kBag)) front_links::openBag(-1, 1);
             front_links::runMusic(MusicTag::kSideScreen);
         }},
        {"paihang.png", {91, 76}, {0.72f * W, 0.05f * H}, false, [] { screens::openRanking(ScreenTag::kLevelMap); }},
        {"lipinma.png", {88, 87}, {0.42f * W, 0.05f * H}, false, [] {
             front_links::runMusic(MusicTag::kSideScreen);
             if (!screens::findScreen(ScreenTag::kGiftCode)) front_links::openGiftCode(ScreenTag::kLevelMap);
         }},
        {"qiandao.png", {87, 80}, {0.87f * W, 0.55f * H}, false, [] {
             front_links::runMusic(MusicTag::kSideScreen);
             screens::openSignIn(ScreenTag::kLevelMap);
         }},
        {"kefu.png", {82, 84}, {0.87f * W, 0.055f * H}, true, [] { screens::openAbout(ScreenTag::kMainMenu); }},
    };
    for (const Button& b : buttons) {
        if (!b.shown) continue;
        auto* button = ControlButton::create(screens::spriteFromSheet(b.frame, "loginUI.plist"));
        button->setPreferredSize(b.size);
        button->setAnchorPoint(b.anchor);
        button->setPosition(b.position);
        button->setZoomOnTouchDown(true);
        // The handler needs its own copy: the button table is gone once this method returns.
        std::function<void()> action = b.action;
        button->addHandler([action](Ref*, ControlEvent) { action(); }, ControlEvent::TouchUpInside, this);
        const std::string frame = b.frame;
        if (frame == "shouchong.png") addChild(button, 1, kFirstPurchaseTag);
        else addChild(button, 5);
        if (frame == "libao.png") screens::bobForever(button, 5);
        if (frame == "yangcheng.png") screens::bobForever(button, 3);
        if (frame == "choujiang.png") {
            auto* badge = Sprite::create("jiaobiao.png");
            badge->setPosition(b.position + Vec2{40, 20});
            Node* count = screens::whiteDigits(format("%d", UserInfo::shardUserInfo()->getGameChoujiangJuan()));
            count->setAnchorPoint({0.5f, 0.5f});
            count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
            badge->addChild(count);
            addChild(badge, 110);
        }
    }
}

// --- entering -------------------------------------------------------------------------------------

void LevelMapScene::onEnter() {
    Layer::onEnter();
    // Requests, the mask and the ticker run on the first entry only; coming back to the scene
    // repeats none of them.
    if (m_entered) return;
    m_entered = true;
    if (m_mapLevel == 1 && !m_points.empty())
        front_links::addTutorialMask(this, m_markers->convertToWorldSpace(markerPosition(1)), 1, 11102);
    switch (m_runBtnTag) {
    case 1:
        // After a battle the start waits a second, which gives the arrival's half-second head move
        // time to finish.
        if (m_backFromBattle) scheduleOnce([this](float) { gameRunInTime(); }, "runInTime", 1.0f);
        else gameRun(UserInfo::shardUserInfo()->m_curLevel);
        break;
    case 2:
        if (m_mapLevel > 2) front_links::openShop(ScreenTag::kLevelMap, 1);
        break;
    case 3:
        if (m_mapLevel > 7) front_links::openUpgradeMenu(ScreenTag::kLevelMap);
        break;
    case 4:
        if (m_mapLevel > 7) front_links::openCatUpgrade(ScreenTag::kLevelMap);
        break;
    default: break;
    }
    m_runBtnTag = 0;
    startTicker();
}

void LevelMapScene::onExit() { Layer::onExit(); }

void LevelMapScene::startTicker() {
    HCSVFile csv;
    if (csv.openFile("allTips.csv"))
        for (int row = 0; row < csv.getRowNum(); ++row) m_tips.emplace_back(csv.getData(row, 0));
    if (tipRow(int(m_tips.size()), 0) < 0) return;
    Size win = screens::winSize();
    auto* clip = ClippingRectNode::create(Rect{0, 0, 500, 20});
    clip->setPosition(40, 0.9f * win.height);
    addChild(clip, 50);
    // The white tips run over white clouds too: a dim strip keeps them readable.
    clip->addChild(ColorLayer::create(Color4B(20, 30, 50, 130), 500, 20), -1);
    m_tipLabel = BitmapLabel::create("", "DescriptionZi.fnt");
    m_tipLabel->setAnchorPoint({0, 0.5f});
    m_tipLabel->setScale(0.8f);
    clip->addChild(m_tipLabel);
    nextTip();
}

void LevelMapScene::nextTip() {
    const int row = tipRow(int(m_tips.size()), random32());
    if (row < 0 || !m_tipLabel) return;
    m_tipText = m_tips[row];
    m_tipLabel->setString(m_tipText);
    m_tipLabel->setPosition(kTickerStartX, 10);
    // The content size ignores scaling, so the scale is multiplied in. A tip 300 wide moves 720
    // left from 440 and ends at -280, its right edge at 20. The time is fixed, so longer tips run
    // faster; the callback then picks the next tip, and the chain goes on.
    const float width = m_tipLabel->getContentSize().width * m_tipLabel->getScale();
    m_tipLabel->runAction(Sequence::create(MoveBy::create(kTickerSeconds, {-(width + 420), 0}),
                                           CallFunc::create([this] { nextTip(); })));
}

// --- playing ------------------------------------------------------------------------------------

void LevelMapScene::gameRun(int level) {
    if (level < 1 || level > m_mapLevel || level > m_levelCount) return;
    if (screens::findScreen(ScreenTag::kBag)) return;  // a bag is already up: one start at a time
    front_links::playButton();
    UserInfo::shardUserInfo()->m_curLevel = level;
    log("关卡地图..开始游戏：：tag == %d", level);
    front_links::openBag(ScreenTag::kLevelMap, 1);
}

void LevelMapScene::gameRunInTime() { gameRun(UserInfo::shardUserInfo()->m_curLevel); }

void LevelMapScene::playArrival() {
    UserInfo* user = UserInfo::shardUserInfo();
    user->m_backFromBattle = false;
    // m_curLevel already points one past the level just won: 6 means 5 was won. The flag above is
    // cleared first, so the early returns here cannot leave the arrival pending.
    const int won = user->m_curLevel - 1;
    if (won < 1 || won > m_levelCount || m_mapLevel < won || !user->getIsWin()) return;
    const int stars = std::clamp(user->getLevelData(won).first, 0, 3);
    auto* star = BubbleAnimations::create();
    star->myInitSpell(BubbleAnimations::kSkeleton, "sanxing", "sanxing", BubbleAnimations::kOnceAndHold,
                      format("sanxing0%d", stars + 1), false);
    star->setAniSpeed(0.5f);
    star->setPosition(markerPosition(won) + Vec2{-5, 45});
    m_content->addChild(star, 2);
    // Goes on only when the level after the won one is the newest: won 5 with m_mapLevel 6 moves
    // on to 6, while won 3 with m_mapLevel 9 shows the stars alone.
    if (won + 1 != m_mapLevel || won + 1 > m_levelCount) return;
    auto* change = BubbleAnimations::create(BubbleAnimations::kSkeleton, "ditubianhuan", BubbleAnimations::kOnceAndHold);
    change->setAniSpeed(0.1f);
    change->setPosition(markerPosition(won));
    m_content->addChild(change, 0, kTagArrival);
    if (Node* head = getHeadIcon()) {
        // addHeadIcon has already put the head on the new level, so it is set back to the won one
        // and slides to that same place.
        head->setPosition(markerPosition(won) + Vec2{-15, 65});
        head->runAction(MoveTo::create(0.5f, markerPosition(won + 1) + Vec2{0, 65}));
    }
}

void LevelMapScene::clampOffset(Vec2& offset) const {
    offset.x = 0;
    offset.y = std::clamp(offset.y, viewHeight() - kContentHeight, 0.f);
}

bool LevelMapScene::onTouchBegan(Touch* touch) {
    m_touchStart = touch->getLocation();
    m_offsetStart = m_scroll->getContentOffset();
    m_dragging = false;
    m_tapped = false;
    return true;
}

void LevelMapScene::onTouchMoved(Touch* touch) {
    if (!m_dragging) {
        m_dragging = true;
        // The clock starts at the first move, not at touch-down, so resting the finger before a
        // drag does not lower the fling speed.
        m_dragStartClock = Director::getInstance()->getTotalTime();
    }
    // Computed from the touch's start rather than added up per move, so clamping at an end loses
    // no position: start offset -500 and a finger going from 300 to 380 give -420.
    Vec2 offset{0, m_offsetStart.y + touch->getLocation().y - m_touchStart.y};
    clampOffset(offset);
    m_scroll->setContentOffset(offset);
}

void LevelMapScene::onTouchEnded(Touch* touch) {
    const Vec2 at = touch->getLocation();
    const float diff = at.y - m_touchStart.y;
    m_offsetEnd = m_scroll->getContentOffset();
    // Only the vertical distance between start and end decides: below kTapSlop the touch is a tap,
    // even if the finger moved in between.
    if (std::fabs(diff) >= kTapSlop) {
        // A drag with no measurable duration carries nothing on.
        m_dragSeconds = m_dragging ? Director::getInstance()->getTotalTime() - m_dragStartClock : 0;
        if (m_dragSeconds <= 0) return;
        const float factor = flingFactor(std::fabs(diff / float(m_dragSeconds)));
        if (factor == 0) return;
        // m_offsetEnd already contains the drag, so the glide comes on top: offset -1000, travel
        // 200 and factor 2 give -600.
        Vec2 target{0, m_offsetEnd.y + factor * diff};
        clampOffset(target);
        m_scroll->setContentOffsetInDuration(target, 0.5f);
        return;
    }
    // A tap: the nearest unlocked level within reach, and only that one.
    m_hitList.clear();
    // Undoes the scroll view's position and offset to get content coordinates: a touch at y 400
    // with position -60 and offset -1000 lands at 1460.
    const Vec2 inContent = at - m_scroll->getPosition() - m_offsetEnd;
    const float H = screens::winSize().height;
    int best = 0;
    float bestDistance = kTapRadius;
    for (int n = 1; n <= std::min(m_mapLevel, m_levelCount); ++n) {
        const Vec2 p = markerPosition(n);
        const float onScreen = p.y + m_offsetEnd.y + m_scroll->getPositionY();
        if (onScreen < 0 || onScreen > H) continue;
        const float d = (p - inContent).length();
        if (d < kTapRadius) m_hitList.push_back(n);
        // The strict comparison keeps the lower level when two are equally near, and 0 in best
        // means no hit, as levels start at 1.
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    if (best) {
        m_tapped = true;
        gameRun(best);
    }
}

void LevelMapScene::backToMenu() {
    front_links::playButton();
    Director::getInstance()->replaceScene(BubbleWelcome::createMainMenuScene());
    front_links::runMusic(MusicTag::kMenu);
}

void LevelMapScene::keyBackClicked() {
    if (UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    Scene* scene = screens::runningScene();
    // scene() adds the map and the header, so a third child means something else is open on top
    // and the back key must not leave the map beneath it.
    if (scene && scene->getChildrenCount() > 2) return;
    backToMenu();
}
