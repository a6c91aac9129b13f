#pragma once
// The battle scene. One instance per battle owns the board, the launcher and its queue, the flying
// shot, the header, the road and the item bar. Its sources are split by subject:
//   MainGameLayer.cpp          set-up from the layout, frame loop, input, back key, leaving
//   MainGameLayerBoard.cpp     the grid, the ceiling search, formations and their placement
//   MainGameLayerLauncher.cpp  the shot queue, the skill schedule, swapping and items
//   MainGameLayerFlight.cpp    sight line, firing, flight, collisions and snapping
//   MainGameLayerClear.cpp     matching, clearing, falling, scoring and settling
//   MainGameLayerAdvance.cpp   whole-row moves, creep, refill and the end line
//   MainGameLayerModes.cpp     targets, limits, stars, the start countdown and the win counts
//   MainGameLayerActors.cpp    the road: hero and car, zombie spawner, road scroll, HP and fuel bars
//   MainGameLayerAmmo.cpp      ammunition: flights to the car, the gun, skill bullets, cut-scenes
//   MainGameLayerTutorial.cpp  the scripted lessons on the hint mask, the item-slot pulses
//   MainGameLayerOutcome.cpp   winning, losing, reviving, pausing and the screens that follow
//   MainGameLayerItems.cpp     the item bar, its purchase offers and the item-use reports
//   MainGameLayerSkillShots.cpp  what each special shot does to the board
//   MainGameLayerObstacles.cpp   barrels, stone, breeding, bottles, fields and their timers
//   MainGameLayerHint.cpp        the first-sight hint of a new bubble
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/AllZoombies.h"
#include "battle/BoardGrid.h"
#include "battle/BulletBubble.h"
#include "engine/base/Ref.h"
#include "common/BubbleTypes.h"
#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

class BoardBubbles;
class MyHeros;
class SlingShot;
namespace eng {
class Sprite;
class SpriteBatchNode;
}  // namespace eng

// One skill's odds for this battle.
struct SKILLDATA {
    int id = 0;
    int lv = 0;
    float num = 0;   // chance in percent that the skill enters the schedule
    float rank = 0;  // the skill's strength
};

// One scheduled skill.
struct SHOTSKILL {
    BubbleSkill type = SKILL_NONE;
    int count = 1;
};

// One colour target of a level: {colour, count}.
struct STEPMAP {
    int type = 0;
    int num = 0;
};

// What happened during a shot, for the simulation, the bot and tests.
struct BattleEvent {
    enum Kind { Fired, Landed, Cleared, Fallen, Combo, Scored, RowsAdded, Lost, Settled, Won };
    Kind kind;
    int value = 0;   // cells cleared or fallen, combo, points, rows added; stars (Won), LossReason (Lost)
    float total = 0; // the score after Scored
};

class MainGameLayer : public eng::Layer,
                      public eng::MemberBinder,
                      public eng::SelectorResolver,
                      public eng::NodeLoadedListener {
public:
    // Entry modes and story level models.
    static constexpr int kModeStory = 10, kModeCounter = 11, kModeEndless = 12;
    static constexpr int kModelGeneral = 0, kModelStep = 1, kModelTime = 2, kModelColor = 3;

    // Node tags and z-orders the other screens and tests look for.
    static constexpr int kTagBubbleBatch = 10000;
    static constexpr int kTagCannonBase = 210;
    static constexpr int kTagSlingShot = 21;
    static constexpr int kTagBlockLayer = 301;
    static constexpr int kTagLoadingCover = 101;
    static constexpr int kTagDescPanel = 1000002;
    static constexpr int kTagReadyGlow = 101;  // "fanqiepao" behind a special ready bubble (in diNode)
    static constexpr int kTagWaitGlow = 102;
    static constexpr int kTagItemBar = 205;
    static constexpr int kTagItemScroll = 206;
    static constexpr int kTagAttachmentBase = 1000;  // + 10 * row + column in allBubbleNode

    // Board advance and flight constants.
    static constexpr float kCreepPerFrame = 0.15f;
    static constexpr float kEndLineAboveLauncher = 145;
    static constexpr float kLoseMargin = 7.5f;
    static constexpr float kWarnMargin = 60;
    static constexpr double kShotStep = 30 * 1.5;  // 45 px per frame
    static constexpr float kWallInset = 30;
    static constexpr float kFieldRadius = 270;
    static constexpr int kSightPointLimit = 200;

    static MainGameLayer* createMainGameLayer();
    static MainGameLayer* create();
    ~MainGameLayer() override;
    bool init() override;

    // --- layout -------------------------------------------------------------------------------
    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::MenuCallback onResolveMenuSelector(eng::Ref* target, const std::string& name) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;

    // --- grid ---------------------------------------------------------------------------------
    eng::Vec2 getPosByRowAndColByNode(RowCol rc) const;
    RowCol getRowColByPosByNode(eng::Vec2 p) const;
    bool isValidPos(int row, int col) const;
    bool isValidPos(RowCol rc) const { return isValidPos(rc.row, rc.col); }
    void getAround(int row, int col, std::vector<RowCol>& out) const;
    void checkLinkHead();
    void setLinkToHead(BoardBubbles* b);
    BoardBubbles* bubbleAt(RowCol rc) const;

    // --- level files --------------------------------------------------------------------------
    void getCurLvModel();
    int getzhenlieOfNoEndModel();
    std::vector<BoardBubbles*> addbubbleByData(int zhenlie);
    int convertBubbleType(int code) const;
    void addBubbleToBoardVec(int row, int col, int code, std::vector<BoardBubbles*>& out);
    bool initBoard(int zhenlie);

    // --- shot queue ---------------------------------------------------------------------------
    void getShotBubbleVec();
    void initShotBubbleVec();
    BubbleSkill getTypeOfShotVec(int id) const;
    void initReadyBubble();
    BoardBubbles* getReadyBubbleByBoardVec();
    BoardBubbles* getReadyBubbleByVec();
    BoardBubbles* getBubbleByType(BubleType type, BubbleSkill skill);
    void swapWaitToReady();
    void swapBubbleOver();
    void chageWaitToReady();
    void addSkillVec(const std::vector<int>& slots, const std::vector<int>& bar);
    void skillRefresh();
    void useSkillByTag(int tag, bool fromBar);
    BubbleSkill daoJuLanTagZhuaHuan(int goodsId) const;

    // --- aim, flight, landing -----------------------------------------------------------------
    void setSightLinePoint(eng::Vec2 from, eng::Vec2 to);
    static bool isCollisionWithBubble(eng::Vec2 p1, float r1, eng::Vec2 p2, float r2);
    bool isCollisionWithBorder2();
    bool isCollisionWithTopBorder2();
    bool isCOllisionWithCiChang();
    bool isCollision2();
    void adjustBubblePosition2();
    // Fires the ready bubble towards a point in "diNode" coordinates (touch end does the rest).
    void fireTowards(eng::Vec2 target);
    // Flight step of one frame; true on a hit.
    bool moveShotOneStep();

    // --- matching, clearing, falling ----------------------------------------------------------
    void execSKillBubble(BoardBubbles* shot);
    std::vector<RowCol> findClearBubble(BoardBubbles* shot);
    void findSameBubble(BoardBubbles* b);
    void clearBubbles(const std::vector<RowCol>& list, eng::Vec2 p);
    void clearBubble();
    void fallBubble();
    void fallBubbleOfVec();
    void removeBoardBubble(BoardBubbles* b);
    void removeBubbleAction(BoardBubbles* b);
    void addMusicByTypeAndCombin(BubbleSkill s, int cleared, int combo);
    void lianjiTx(int combo);
    void execOver();
    void collisionOver2();
    // Take a bubble out of the fall queue or the clear queue and off the board at once.
    void removeFromFallVecs(BoardBubbles* b);
    void removeFromClearRCs(BoardBubbles* b);

    // --- advance and end line -----------------------------------------------------------------
    void addMoreBubble();
    void MoveUpOrDown(int n);
    void getLinkPos();
    void getListBubbles();
    void touchEable();
    void adjustBoardVec();
    // True when the battle was lost at the end line.
    bool testEndLine(bool duringCreep);

    // --- hooks for the actors, modes, outcome, tutorial and specials ----------------------------
    void gameLoading();
    // The level's goal panel is up and has shown its targets, so a touch closes it.
    bool targetPanelReady();
    void targetPanelTouched();
    void targetBubbleFly();
    void clearTargetBubble();
    void TargetBubbleAction(eng::Node* icon);
    void removeTargetBubble(eng::Node* icon);
    void timeImgFlyFunc();
    void removeTargetDes();
    // Item purchases from the battle (the dialogs are the shop's).
    void buyOver();
    void goShop();
    void goBuyGold();
    void goBuyDaoju();
    void BIinfo(int goodsId, const char* code);
    void gameCountDownOver();
    void gameFalse(eng::Ref* = nullptr);
    void pauseAll();
    void resumeAll(eng::Ref* = nullptr);
    void killZoomNumChange(eng::Ref*);
    void heroHpChange1(eng::Ref*);
    void lowHpAni(eng::Ref*);
    void headNodeRunSkill();

    // --- modes: targets, limits, stars, counters --------------------------------------------
    static constexpr int kTagCountLabel = 404;   // steps or clock in the header
    static constexpr int kTagStarMark = 401;     // + 0..2 on the star bar
    static constexpr int kTagWinDim = 302;       // the dim of a win count (the shot block is 301)
    static constexpr int kTagCountdown = 100;
    // Stars of a score against the four factors (0..3; t4 only scales the bar).
    static int starsForScore(double score, const std::array<float, 4>& factors);
    void initGeneralModel();
    void initStepMode();
    void initTimeModel();
    void initColorModel();
    void updateStars();
    // After every settled shot: stars, then the step model's win or its last step.
    void modelsAfterShot();
    // The frame loop's step win test; true while a step win count runs.
    bool stepModelDone();
    // A coloured bubble left the board: true when its colour still needs bubbles, which it then
    // takes (the bubble flies to the target frame); targetBubbleArrived when it gets there.
    bool takeColourTarget(int colour);
    void targetBubbleArrived(int colour);
    bool targetsDone() const;
    int targetLeft(int colour) const { return colour >= 1 && colour <= 6 ? m_targetLeft[colour] : 0; }
    void playZoomReadyAni();
    void zoomReadyBgMove(float dt);
    void playDaoshu();
    void stepModelWin();
    void stepModelWinFun();
    void stepModelWinFun2(eng::Vec2 at);
    void timeModelUpdate(float dt);
    void timeModelWin();
    void timeModelWinFun();
    void timeModelWinFun2(eng::Vec2 at);
    void colorModelWin();
    // The road moved the car on by step (chase and endless).
    void addDistance(float step);
    int stepsLeft() const { return m_stepLimit - std::max(0, m_shotCount - 2); }
    std::array<int, 7> m_targetLeft{};  // bubbles still needed, by colour
    bool m_stepTargetDone = false, m_timeTargetDone = false, m_colorTargetDone = false;
    int m_leftStep = 0;
    bool m_stepWarned = false, m_step10Warned = false, m_timeWarned = false;
    bool m_winCountStarted = false;  // a step or time bonus count runs
    bool m_colorWinStarted = false;  // the end of the chase road was reached with the goal met
    bool m_chaseEndFailed = false;   // ... or without it (lost once there)
    int m_zoomReadyTime = 20;
    // --- road: hero, zombies, ammunition ------------------------------------------------------
    // Hero and car (MainGameLayerActors.cpp).
    void createHero();
    MyHeros* getHero() const { return m_hero; }
    // Road timers of a running battle: spawner, gun, road scroll, fuel.
    void startRoad();
    void pauseRoad();
    void resumeRoad();
    // Revive: every zombie on the road dies, the car is whole again.
    void reviveRoad();
    // Spawner.
    void addNextZoomTimeUpdate(float dt);
    void addNextZoom();
    std::vector<AllZoombies*> getZoomVec() const { return m_zoomVec; }
    // A zombie leaving the road (dead, gone off-screen or out of the tree).
    void removeZoom(AllZoombies* z);
    // Kind of the next zombie: chase schedule by distance, else the cyclic code list (0: none).
    int nextZoomKind();
    // Tenths of a second until the zombie after this one.
    int nextZoomCountdown();
    // Where a chase shield was shown (the colour lesson points at it).
    void shieldShown(eng::Vec2 world);
    void roadMove(float dt);
    void powerTick(float dt);

    // Ammunition (MainGameLayerAmmo.cpp).
    void moveBulletToCar(BoardBubbles* b, bool toTarget, int targetTag);
    void moveXueOrYouToCar(BoardBubbles* b, int kind);
    void skillBulletMoveToMiddle(BoardBubbles* b);
    void bulletNumRefrush(int colour, int targetTag);
    void addBullet2(float dt);
    // The zombie the gun aims at: the living one farthest right that still needs damage (or null).
    static AllZoombies* chooseTarget(const std::vector<AllZoombies*>& zooms);
    void createNewBullet2(AllZoombies* target);
    void bulletAttack(BulletBubble* bullet, AllZoombies* target);
    void callbackAttack1(BulletBubble* bullet, AllZoombies* target);
    // Damage of one ammunition hit of this colour on this zombie (a tenth off colour on chase levels).
    float ammoDamageFor(int colour, const AllZoombies* z) const;
    bool offColour(int colour, const AllZoombies* z) const;
    void skillBulletMoveToCar(BulletBubble* copy);
    void addbulletBG();
    void fireAttack(float dt);
    void x2call(float dt);
    void banziAttack();
    void banziTimeDown(float dt);
    void quanjiAttack();
    void addPowerOrXue(int kind);
    void skillBulletOver();
    void keyAniCall();
    // Starts the cut-scene for a skill bullet; false when one already runs.
    bool startCutScene(BulletBubble* bullet, bool key);
    // The car's skill parameter of record 12 (wrench), 13 (fist) or 14 (nitrogen).
    float carSkillParam(int record) const;

    MyHeros* m_hero = nullptr;  // child of carNode; cleared when the battle leaves
    std::vector<AllZoombies*> m_zoomVec;
    int m_zoomCodeIndex = 0;
    bool m_lowHpOn = false;
    bool m_firstHurt = true;
    std::array<eng::Node*, 2> m_roadTiles{};
    std::vector<eng::RefPtr<BulletBubble>> m_bulletVec;
    std::vector<eng::RefPtr<BulletBubble>> m_skillBulletVec;
    eng::RefPtr<BulletBubble> m_curSkillBullet;
    std::vector<eng::RefPtr<AllZoombies>> m_aniZoomVec;
    bool m_skillPending = false;
    bool m_cutSceneOn = false;
    float m_bulletDamage = 100;
    bool m_isDouble = false;
    int m_doubleTime = 0;
    bool m_isBoosting = false;
    int m_fireTime = 0;
    float m_banziTime = 0;
    bool m_showChest = false;
    bool m_isSettle = false;
    std::string m_roadImage;
    std::function<void(eng::Vec2)> m_onShield;  // the colour lesson's hand-over
    float m_hpPercent = 100;  // last HP share shown by the bar
    bool m_keyTaken = false;  // the key's cut-scene (or chest) has started

    void removeLowHpAni();
    // The car's place in this layer's space (a fixed point when there is no car).
    eng::Vec2 carPointInLayer() const;
    void setRoadImage(const std::string& file);
    // Hand-overs to the modes and the outcome: a bubble reached its colour target; the key's
    // chest reveal (true when it took over); the key cut-scene's verdict.
    void colourTargetArrived(int colour);
    bool openKeyChest();
    void finishByKey();

    // --- lessons ------------------------------------------------------------------------------
    static constexpr float kLessonAimRadius = 40;
    // Shows a lesson step, and ends one (showing what follows it).
    void teachStep(int step);
    void teachHandle(int step);
    // The start steps of this battle's lessons, when the countdown ends.
    void startLessons();
    // The simulation and the bot play without the lessons.
    void skipLessons() { m_lessonsSkipped = true; }
    // Where the current step's touch must begin (world), and whether the swap may run now.
    eng::Vec2 lessonTarget() const { return m_teachPoint; }
    bool swapAllowed();
    // Whether an aiming touch beginning here may aim during the current step.
    bool aimAllowed(eng::Vec2 world);
    void lessonSwapped();
    void lessonItemTapped(int slotTag);
    void lessonAfterShot();
    // Road hand-overs: the hero was bitten, a zombie died.
    void lessonHeroBitten();
    void lessonZombieDied();
    // The bubble kind a chest reveals when the level is first won (SKILL_PLAIN: none).
    static BubbleSkill newBulletTagZhuanhuan(int level);
    void clearCatSay();
    void skillTishi(int slot);
    void removeTishi(int slot);
    void panduanTishi();
    eng::Vec2 m_teachPoint;
    bool m_lessonPaused = false;  // the lessons hold one pause of the battle at most
    bool m_lessonsSkipped = false;
    std::array<bool, 4> m_slotHint{};

    // --- outcome: win, defeat, revive, pause ---------------------------------------------------
    enum class LossReason { Bitten = 0, EndLine, OutOfSteps, OutOfTime, ChaseFailed, NoStar };
    static const char* lossReasonText(LossReason r);
    void gameWin();
    // Ends the battle as lost for this reason (gameFalse itself is the bite's notification).
    void loseBy(LossReason reason);
    // The revive screen's answer, by the pressed button's tag: 101/102 revive, 103 give up,
    // 107 paid win (given only by a purchase the screen saw credited, whose credit recorded the win).
    void fallLayerReturn(eng::Ref* sender);
    void fullBloodCall();
    void addMoneyWin();
    void addFalseAniLayer();
    void endFalseAniLayer();
    // Nested pauses: each pauseAll is matched by one resumeAll; the battle thaws at the last.
    int pauseCount() const { return m_pauseCount; }
    // Runs fn after delay (also while the battle is paused) unless a revive or another outcome came
    // in between.
    void afterOutcomeDelay(float delay, const std::string& key, std::function<void()> fn);
    int outcomeEpoch() const { return m_outcomeEpoch; }
    bool isWon() const { return m_won; }
    bool m_won = false;
    int m_starNum = 0;
    float m_battleMoney = 0;  // coins picked up in this battle
    float m_distance = 0;     // metres driven (chase and endless)
    int m_leftTime = 0;       // seconds left on a time level
    LossReason m_lossReason = LossReason::Bitten;

    // --- first-sight hints ----------------------------------------------------------------------
    static constexpr int kTagHintMask = 611, kTagHintSkip = 605;  // children of the battle's scene
    static bool isHintLevel(int level);
    // Pauses the battle and points the mask of this code (a bubble skill) at the cell.
    void TishiHandle(int code, int row, int column);
    // Closes the hint (its skip button): the battle resumes unless something else holds it paused.
    void clearTishi();
    bool m_tishiShown = false;

    // --- special shots ------------------------------------------------------------------------
    // The rank of the skill record with this id (0 when the battle has none).
    float skillRank(int id) const;
    // Cells of the bubbles in play whose centres lie closer than 30 + 60 * f to centre (board node).
    std::vector<RowCol> cellsWithin(eng::Vec2 centre, int f) const;
    // Occupied cells of a row, columns 0..9.
    std::vector<RowCol> rowCells(int row) const;
    // Every bubble in play in list order, the key last.
    std::vector<RowCol> keySweepCells() const;
    bool holdsKey(const std::vector<RowCol>& list) const;
    void magneticUpdate(float dt);
    // The steel ball's preview beam, drawn when it is fired.
    void runGangAnis2();
    std::vector<eng::Node*> m_linkAniVec;  // the magnet's link sprites, gone after 17 ticks
    int m_linkTicks = 0;
    bool m_keySweeping = false;  // the current shot sweeps the board for the key

    // --- board obstacles ------------------------------------------------------------------------
    // A plain shot that hit a breeding bubble or a magic bottle: fills its free neighbours.
    bool obstacleActs(BoardBubbles* collided);
    // One hit on every stone beside a marked bubble; the broken ones leave and pay.
    void hitStones();

    // --- a shot's resolution ------------------------------------------------------------------
    bool m_resolvingShot = false;  // from a clearing shot's resolution to its score
    int m_shotFallen = 0;          // bubbles that fell when the ceiling row moved during it

    // --- item-bar purchase (MainGameLayerShop.cpp) -------------------------------------------
    // Opens the offer (the locked bar or its locked fourth slot was touched).
    void tanchuJiesuoDao();
    // The offer's answer: the close button (tag 1) or the buy button (tag 2).
    void buyDaojulanCallback(eng::Node* button);
    // After the shortfall's offer: resumes when the diamonds now pay, else the 60-diamond pack.
    void itemBarShortfallOver();
    bool m_touchBeforeOffer = false;

    // --- observation (simulation, bot, tests) ------------------------------------------------
    using EventListener = std::function<void(const BattleEvent&)>;
    void setEventListener(EventListener l) { m_eventListener = std::move(l); }
    // The launcher can take a shot now: the battle runs, nothing flies or settles, touches are on.
    bool isReadyToShoot() const;
    bool isOver() const { return m_isOver; }
    // Bubbles in play (rows m_linkRow..m_allRow) and hidden above.
    int bubblesOnBoard() const;
    // Launcher position in world coordinates (the aim band starts 100 above it).
    eng::Vec2 launcherWorldPos() const;
    float boardTopWorldY() const;
    // Where a plain shot fired from the ready place in direction dir would settle (no side
    // effects); {-1, -1} when it would not settle.
    // hit, when given, receives the bubble it would collide with (null at the ceiling).
    RowCol predictLanding(eng::Vec2 dir, BoardBubbles** hit = nullptr) const;
    // Starts the battle at once, skipping the description panel and countdown (simulation).
    void startImmediately();
    // The next battle built plays this formation instead of the level's own (0: the level's).
    static void setNextFormation(int zhenlie) { s_nextFormation = zhenlie; }

    // Analytics strings of the battle start: the task ("9001" endless, "9002" counter-attack, else
    // the level) and the level data name ("level_007", "level_endless_01"...).
    static std::string taskString(int mode, int level);
    static std::string levelDataName(int mode, int level);
    // A node of the battle's animation wrapper: kind 1 skeleton, 3 picture, 0 particles.
    static eng::Node* makeAnimation(int kind, const std::string& name, int mode, const std::string& skin = "");
    static eng::Node* makeCountLabel(int count);

    // --- state (members named by the game's rules; public for the later parts and tests) ------
    // Layout members.
    eng::Node* m_mainNode = nullptr;
    eng::Node* m_headNode = nullptr;
    eng::Node* m_diNode = nullptr;
    eng::Node* m_zoomNode = nullptr;
    eng::Node* m_carNode = nullptr;
    eng::Node* m_biaotiNode = nullptr;
    eng::Node* m_allBubbleNode = nullptr;
    eng::Node* m_pass = nullptr;
    std::array<eng::Node*, 4> m_skillSlots{};
    eng::Node* m_skillNode = nullptr;
    eng::Node* m_shotNode = nullptr;
    eng::Node* m_caocongSp = nullptr;
    eng::Node* m_touSp = nullptr;
    eng::Node* m_carhpbg = nullptr;
    eng::Node* m_powerbg = nullptr;
    eng::Node* m_stepbg = nullptr;
    eng::Node* m_mubiaobg = nullptr;
    eng::Node* m_clock = nullptr;
    eng::Node* m_carTouSp = nullptr;
    eng::Node* m_zoomModelSp = nullptr;
    eng::Node* m_zoomModelNode = nullptr;
    eng::Node* m_scoreLabel = nullptr;  // optional "scoreLabel" in the header
    eng::Node* m_stepLabel = nullptr;   // optional "stepLabel" in the header

    // Mode.
    int m_playModel = kModeStory;
    int m_levelModel = kModelGeneral;
    int m_level = 1;
    bool m_inTeach = false;
    int m_teachStep = 0;
    bool m_tishiArmed = false;
    eng::Size m_boardSize;
    float m_aspect = 1;
    eng::SpriteBatchNode* m_bubbleBatch = nullptr;

    // Level model (read from the tables).
    int m_stepLimit = 0;
    int m_timeLimit = 0;
    int m_roadLength = 0;
    std::array<float, 4> m_thresholds{0.4f, 0.6f, 1.0f, 1.2f};
    float m_maxScore = 12000;
    std::vector<STEPMAP> m_targetVec;
    std::vector<std::string> m_chaseZoomList;
    std::vector<int> m_zoomCodes;
    float m_elapsed = 0;
    float m_zoomCountdown = 0;
    float m_zoomPostpone = 0;
    std::array<int, 7> m_colourTaken{};  // coloured bubbles that left the board, by colour

    // Board.
    std::array<std::array<BoardBubbles*, grid::kCols>, grid::kRows> m_board{};
    std::vector<BoardBubbles*> m_listBubble;
    std::vector<BoardBubbles*> m_ciliVec;
    std::vector<BoardBubbles*> m_shihuaVec;
    int m_linkRow = 0;
    int m_allRow = 0;
    int m_boardRow = 0;
    float m_headY = 0;
    eng::Sprite* downLine = nullptr;
    bool m_atTop = false;
    bool m_isMoving = false;
    int m_zhenlieRows = 0;
    int m_lastZhenlie = 0;
    eng::Node* m_warnLine = nullptr;
    eng::Node* m_keyAnimation = nullptr;

    // Launcher.
    BoardBubbles* m_readyBubble = nullptr;
    BoardBubbles* m_waitBubble = nullptr;
    int m_shotCount = 0;
    int m_skillCycle = 100;
    std::vector<SKILLDATA> m_skillDataVec;
    std::vector<SHOTSKILL> m_shotSkills;
    std::vector<BubbleSkill> m_skillVec;
    std::vector<int> m_skillPosVec;
    std::size_t m_skillIndex = 0;
    std::vector<int> m_colorList;
    std::vector<int> m_serveBalls;
    int m_serveIndex = -1;
    bool m_catOwned = false;
    int m_curCar = 0;
    std::vector<int> m_slotIds;
    std::vector<int> m_itemIds;
    eng::Node* m_itemBar = nullptr;
    eng::Node* m_itemScroll = nullptr;
    eng::Node* m_itemContainer = nullptr;

    // Flight.
    BoardBubbles* m_shotBubble = nullptr;
    eng::Vec2 m_shotDir;
    bool m_isFlying = false;
    BoardBubbles* m_collisionBubble = nullptr;
    std::vector<eng::Vec2> m_sightPoints;
    bool m_hasField = false;
    bool m_inField = false;
    BoardBubbles* m_fieldBubble = nullptr;
    bool m_ceilingHit = false;
    float scoreDeg = 1;
    int m_shootType = 0;

    // Clearing.
    std::vector<BoardBubbles*> clearVec;
    std::vector<BoardBubbles*> fallVec;
    int m_clearCount = 0;
    int m_fallCount = 0;
    int m_combo = 0;
    double m_score = 0;  // shown as an integer; kept in double so long runs stay exact

    // Input and loop flags.
    bool m_canTouch = false;
    bool m_isAiming = false;
    bool m_swapTouched = false;
    bool m_skillTouched = false;
    bool m_touchTop = false;
    bool m_isSwapping = false;
    bool m_itemBarOpen = false;
    bool m_itemBarDragged = false;
    bool m_descShown = false;
    bool m_descTouched = false;
    bool m_hasKey = false;
    bool m_isOver = false;

private:
    MainGameLayer() = default;

    // Set-up steps after the layout.
    void setUpBattle();
    void initAll();
    void buildCannon();
    void buildRoadBackground();
    void startBattleMusic();
    void reportTaskStart();

    // Frame loop pieces.
    void creepBoard();
    void updateZombieHighlights();
    void landShot();

    // Input helpers.
    bool inAimBand(float y) const;
    void aimAt(eng::Vec2 world);
    bool touchOnItem(eng::Vec2 world);
    bool touchOnLauncherBubble(eng::Vec2 world) const;
    void closeItemBar();

    // Board helpers.
    double boardHeight() const;
    eng::Vec2 diToBoard(eng::Vec2 p) const;
    float diTopInBoard() const;
    float ceilingY() const;
    void placeBubble(BoardBubbles* b, RowCol rc);
    void clearCell(BoardBubbles* b);
    void moveAttachment(RowCol from, RowCol to);
    void removeAttachment(RowCol rc);
    eng::Node* attachment(RowCol rc) const;
    void removeFromList(BoardBubbles* b);
    void removeFromLists(std::vector<BoardBubbles*> taken);
    void setPassEnabled(bool enabled);
    int rowOfHead() const;
    // The bubble a plain shot at board point q would stop at (ceiling: nullptr with hitCeiling).
    BoardBubbles* blockerAt(eng::Vec2 q, bool& hitCeiling) const;
    RowCol snapCell(eng::Vec2 p, eng::Vec2 dir) const;
    void placeLauncherBubbles();
    void updateGlow(int tag, BoardBubbles* b, eng::Vec2 pos);
    eng::Vec2 readyPos() const;
    eng::Vec2 waitPos() const;
    void showStepsLeft();
    void updateScoreLabel();
    void emit(BattleEvent::Kind kind, int value = 0);

    void setPassPriority(int priority);
    void buildItemBar();
    void setLabelText(eng::Node* label, const std::string& text);

    // Hooks filled by the later parts (actors, specials, obstacles, modes, outcome, tutorial).
    void handOverBubble(BoardBubbles* b);
    std::vector<RowCol> execSpecialShot(BoardBubbles* shot, BubbleSkill s);
    // Special shot effects (MainGameLayerSkillShots.cpp).
    std::vector<RowCol> sweepIfKey(std::vector<RowCol> list);
    std::vector<RowCol> keySweep();
    void markCells(const std::vector<RowCol>& list);
    std::vector<RowCol> bombBlast(BoardBubbles* shot);
    void runBombAni(BoardBubbles* shot);
    std::vector<RowCol> lineBeam(BoardBubbles* shot);
    std::vector<RowCol> magnetChain(BoardBubbles* shot);
    void drawLink(BoardBubbles* from, BoardBubbles* to);
    BubleType rainbowColour();
    void recolourAround(BoardBubbles* shot);
    std::vector<RowCol> coinField(BoardBubbles* shot);
    std::vector<RowCol> convertWithin(BoardBubbles* shot, int f, BubbleSkill into);
    std::vector<RowCol> wildcardGroups(BoardBubbles* shot);
    void liftBoard();
    void keySweepOver();
    void removeGangQiuAtkBubble(BoardBubbles* b);
    void getMoney(RowCol rc);
    void callbackSpineAction(BoardBubbles* b);
    void createActors();
    void removeHero();
    void startModel();
    void afterScore();
    void stepWarning(int shotsLeft);
    void playEffect(const std::string& file);
    void attachTrail(BoardBubbles* shot);
    void replayCannon();
    void playBurst(const char* name, BoardBubbles* b);
    bool fireAllowed();
    void closeCatSpeech(eng::Vec2 world);
    void boardStateTutorial();
    void firstSightHint(BoardBubbles* b);
    void armFirstSightHint();
    void scanFirstSightHints();
    eng::Node* hintHost();
    void dianWoAni();
    void passMenu();
    void backGame();
    void offerItemPurchase(int goodsId);
    void reportItemUse(int goodsId, const char* code);

    // Lesson pieces.
    void lessonPause(bool paused);
    eng::Vec2 lessonCell(int rowOffset, int column) const;
    eng::Node* showLessonMask(int type, float scale, eng::Vec2 at, int tag, int skipTag = 0, bool flip = false,
                              eng::Vec2 skipAt = {-1, -1});
    void removeLessonNodes(std::initializer_list<int> tags);
    bool lessonAimStep() const;

    // Mode pieces.
    void showTimeLeft();
    void showCatSpeech(const std::string& text, const std::string& picture, eng::Vec2 at);
    void startWinCount(const std::string& name);
    eng::Node* addBonusBubbleFly(eng::Node* flyer, eng::Vec2 from, float spreadY, std::function<void(eng::Vec2)> done);
    void dimGround(int tag);
    eng::Node* m_starBar = nullptr;
    eng::Node* m_timeLabel = nullptr;
    eng::Node* m_modeLabel = nullptr;

    // Outcome pieces that wait for the actors (hero, car, zombies, bullets in flight).
    float heroHp() const;
    void pauseActors(bool paused);
    void reviveActors();
    void freezeRoad();
    void openFallLayer(int type, int reviveKind);
    void openWinLayer();
    // Ends the battle as won; record is false when the win was recorded already (the paid win's
    // purchase records it when it settles its order).
    void concludeWin(bool record);
    void showFalseAnimation();
    void forEachBoardBubble(const std::function<void(BoardBubbles*)>& fn);
    void reviveBoardLift();
    void reviveLimits();
    eng::Node* outcomeClock();
    int m_pauseCount = 0;
    int m_outcomeEpoch = 0;
    eng::Node* m_outcomeClock = nullptr;

    SlingShot* m_slingShot = nullptr;
    EventListener m_eventListener;
    bool m_observersAdded = false;
    bool m_passEnabled = true;
    bool m_skillBulletQueued = false;
    bool m_hasKeyPending = false;
    std::array<bool, grid::kRows * grid::kCols> m_nudged{};
    std::vector<eng::Node*> m_targetIcons;
    int m_pendingGoods = 0;
    bool m_itemBarBuilt = false;
    static int s_nextFormation;
};
