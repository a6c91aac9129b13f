// The battle scene's spine: built from its layout, set up in a fixed order, driven by one
// per-frame loop, and played with touches.
#include "battle/MainGameLayer.h"

#include <cmath>

#include "battle/BoardBubbles.h"
#include "battle/MainGameLayerLoader.h"
#include "battle/SlingShot.h"
#include "common/HCSVFile.h"
#include "profile/UserInfo.h"
#include "engine/base/Random.h"
#include "engine/ui/Control.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include <algorithm>
#include "engine/action/Actions.h"
#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "engine/platform/FileUtils.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/ui/LabelText.h"
#include "engine/ui/ScrollView.h"
#include "profile/MyTool.h"

using eng::Vec2;

namespace {

// Takes every touch while a landed shot resolves, so nothing under it reacts.
class BlockLayer : public eng::Layer {
public:
    static BlockLayer* create() {
        auto* l = new BlockLayer();
        l->init();
        l->autorelease();
        return l;
    }
    bool onTouchBegan(eng::Touch*) override { return true; }
};

}  // namespace

// A value above zero replaces the formation initAll has picked. It is static and initAll does not
// reset it, so it holds for later battles until it is changed.
int MainGameLayer::s_nextFormation = 0;

MainGameLayer* MainGameLayer::createMainGameLayer() {
    // The loader must be registered before the file is read, or the reader would not know how to
    // build the scene's class. Set-up itself runs from onNodeLoaded, not from here.
    MainGameLayerLoader::registerLoader();
    eng::LayoutReader reader;
    eng::Node* root = reader.readNodeGraphFromFile("BubbleGameScene.ccbi");
    auto* layer = dynamic_cast<MainGameLayer*>(root);
    if (!layer) {
        eng::logError("BubbleGameScene.ccbi did not give a battle scene");
        return nullptr;
    }
    // The same three nodes are tested at the top of setUpBattle; when one is missing, set-up has
    // returned early and the layer is refused here.
    if (!layer->m_diNode || !layer->m_allBubbleNode || !layer->m_shotNode) {
        // The board cannot run without its frame, board node and launcher.
        eng::logError("BubbleGameScene.ccbi lacks diNode, allBubbleNode or shotNode");
        return nullptr;
    }
    return layer;
}

MainGameLayer* MainGameLayer::create() {
    auto* l = new MainGameLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool MainGameLayer::init() {
    // Only touch settings belong here: the layout members are still null, so everything that needs
    // them waits for setUpBattle.
    if (!eng::Layer::init()) return false;
    setSwallowsTouches(true);
    setTouchPriority(1);
    return true;
}

// The observers added in onEnter refer to this object, so they must go before it does, or a later
// notification would call into a deleted layer.
MainGameLayer::~MainGameLayer() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// --- layout ----------------------------------------------------------------------------------

bool MainGameLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (!node) {
        eng::logError("assertion: layout member \"%s\" is bound to nothing", name.c_str());
        // True marks the name as dealt with. The member keeps its old value, which is why later
        // code tests optional nodes for null.
        return true;
    }
    struct Binding {
        const char* name;
        eng::Node* MainGameLayer::*member;
    };
    // Each row pairs a layout name with the field it fills, through a pointer to member; a new
    // layout node needs a field and a row here.
    static const Binding kBindings[] = {
        {"mainNode", &MainGameLayer::m_mainNode},       {"headNode", &MainGameLayer::m_headNode},
        {"diNode", &MainGameLayer::m_diNode},           {"zoomNode", &MainGameLayer::m_zoomNode},
        {"carNode", &MainGameLayer::m_carNode},         {"biaotiNode", &MainGameLayer::m_biaotiNode},
        {"allBubbleNode", &MainGameLayer::m_allBubbleNode}, {"pass", &MainGameLayer::m_pass},
        {"skillNode", &MainGameLayer::m_skillNode},     {"shotNode", &MainGameLayer::m_shotNode},
        {"caocongSp", &MainGameLayer::m_caocongSp},     {"touSp", &MainGameLayer::m_touSp},
        {"carhpbg", &MainGameLayer::m_carhpbg},         {"powerbg", &MainGameLayer::m_powerbg},
        {"stepbg", &MainGameLayer::m_stepbg},           {"mubiaobg", &MainGameLayer::m_mubiaobg},
        {"clock", &MainGameLayer::m_clock},             {"m_carTouSp", &MainGameLayer::m_carTouSp},
        {"zoomModelSp", &MainGameLayer::m_zoomModelSp}, {"zoomModelNode", &MainGameLayer::m_zoomModelNode},
        {"scoreLabel", &MainGameLayer::m_scoreLabel},   {"stepLabel", &MainGameLayer::m_stepLabel},
    };
    for (const Binding& b : kBindings)
        if (name == b.name) {
            this->*b.member = node;
            return true;
        }
    static const char* kSlots[4] = {"skill1", "skill2", "skill3", "skill4"};
    for (int i = 0; i < 4; ++i)
        if (name == kSlots[i]) {
            // Slots count from 0 and layout names from 1, so "skill1" lands in m_skillSlots[0].
            m_skillSlots[i] = node;
            return true;
        }
    return false;
}

// No menu selector is resolved here; the buttons of this layout go through the control resolver
// below.
eng::MenuCallback MainGameLayer::onResolveMenuSelector(eng::Ref*, const std::string&) { return {}; }

eng::ControlCallback MainGameLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "passMenu") return [this](eng::Ref*, eng::ControlEvent) { passMenu(); };
    // These two names are accepted with a handler that does nothing, so they still resolve.
    if (name == "leftCall" || name == "rightCall") return [](eng::Ref*, eng::ControlEvent) {};
    return {};
}

void MainGameLayer::onNodeLoaded(eng::Node*) { setUpBattle(); }

// --- set-up ----------------------------------------------------------------------------------

std::string MainGameLayer::taskString(int mode, int level) {
    // The two modes without levels report fixed ids, while the story reports its plain level
    // number, such as "12".
    if (mode == kModeEndless) return "9001";
    if (mode == kModeCounter) return "9002";
    return std::to_string(level);
}

std::string MainGameLayer::levelDataName(int mode, int level) {
    if (mode == kModeEndless) return "level_endless_01";
    if (mode == kModeCounter) return "level_endless_02";
    // Padded to three digits: level 7 gives "level_007".
    return eng::format("level_%03d", level);
}

void MainGameLayer::setUpBattle() {
    // The order below matters: the level and mode are read first because the report, the music,
    // the road and the board depend on them, and m_aspect is set before the road and the cannon
    // that scale by it.
    if (!m_diNode || !m_allBubbleNode || !m_shotNode) return;  // createMainGameLayer refuses it
    setPassPriority(-1);
    m_boardSize = m_diNode->getContentSize();
    UserInfo* user = UserInfo::shardUserInfo();
    m_level = std::max(1, user->m_curLevel);
    m_playModel = user->m_playModel;
    // Any other mode value counts as story, so the code after this has three cases to handle.
    if (m_playModel != kModeCounter && m_playModel != kModeEndless) m_playModel = kModeStory;
    user->m_killNum = 0;
    reportTaskStart();

    if (m_playModel == kModeStory) {
        if (m_level <= 3) {
            m_inTeach = true;
            // Level 1 starts at step 1001, level 2 at 201 and level 3 at 301.
            m_teachStep = m_level == 1 ? 1001 : m_level * 100 + 1;
        }
        armFirstSightHint();
        getCurLvModel();
        // Levels 8 and 9 each have a lesson of their own, started until the profile records it as
        // seen. They set a step but leave m_inTeach alone, so the limits tied to that flag do not
        // apply.
        if (!user->getMiaozhunxianTeach() && m_level == 8) {
            m_teachStep = 801;
            user->setJiaoXueStep(801);
        }
        if (!user->getColorModelTeach() && m_level == 9) m_teachStep = 901;
    } else {
        // Steps, targets and the clock belong to story levels, so the other modes hide them.
        for (eng::Node* n : {m_stepbg, m_mubiaobg, m_clock})
            if (n) n->setVisible(false);
        user->addSpriteCache(m_playModel, 0);
    }
    startBattleMusic();
    // Never below 1, so the road and the warning line are enlarged on some screens but not shrunk.
    m_aspect = std::max(1.0f, eng::Director::getInstance()->getAspectFactor());
    buildRoadBackground();
    createActors();
    buildCannon();
    initAll();
    gameLoading();
    // Input opens last, after the board and launcher that the touch methods read have been set up.
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

void MainGameLayer::buildRoadBackground() {
    if (!m_zoomNode) return;
    // The story changes road every ten levels: 1 to 9 use picture 1, level 10 uses 2, level 25
    // uses 3, and from 90 on it stays at 10. The other modes draw one of the ten at random.
    int n = m_playModel == kModeStory ? std::min(m_level / 10 + 1, 10)
                                      : 1 + static_cast<int>(eng::Random::instance().below(10));
    const std::string file = eng::format("guanbg_%.2d.png", n);
    m_roadImage = file;
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* road = eng::Sprite::create(file);
        if (!road) continue;
        m_roadTiles[i] = road;
        // Anchored at the lower left, so cutting off the top further down leaves the foot where it
        // is.
        road->setAnchorPoint({0, 0});
        float w = road->getContentSize().width;
        // The counter-attack road runs the other way.
        road->setPositionX(m_playModel == kModeCounter ? -w * i : w * i);
        if (m_aspect > 1) road->setScale(m_aspect);
        // Only the picture's foot shows between the board and the header: the rest would be drawn
        // under the header every frame, and would move behind its see-through corners.
        const eng::Size size = road->getContentSize();
        // The header height is turned into picture pixels by dividing by the scale. A 200-high
        // header at scale 1.25 needs 160 pixels, so a 640-high picture is cut from row 480 down.
        // Rounding up avoids a gap at the edge.
        const float shown = std::ceil(m_zoomNode->getContentSize().height / road->getScaleY());
        if (shown > 0 && shown < size.height) road->setTextureRect(eng::Rect(0, size.height - shown, size.width, shown));
        m_zoomNode->addChild(road, -10);
    }
}

void MainGameLayer::buildCannon() {
    eng::Vec2 launcher = m_shotNode->getPosition();
    if (eng::Sprite* mark = eng::Sprite::create("jingjie.png")) {
        mark->setPosition(launcher + Vec2{0, 140});
        m_diNode->addChild(mark, -2);
    }
    // A parsed grade below 1 falls back to 1, since the number goes straight into the skin and
    // file names.
    const int grade = std::max(1, HCSVFile::toInt(UserInfo::shardUserInfo()->getPaoInfo().c_str()));
    eng::Node* cannon = makeAnimation(1, "dangong", 2, eng::format("dangong0%d", grade));
    cannon->setPosition({0, 30});
    m_shotNode->addChild(cannon, 1, 209);
    if (eng::Sprite* base = eng::Sprite::create(eng::format("dangong_0%d.png", grade))) {
        base->setPosition(Vec2{0, 30} + Vec2{0, -15});
        base->setAnchorPoint({0.5f, 0.3f});
        // aimAt finds the base by this tag to turn it towards the finger.
        m_shotNode->addChild(base, 0, kTagCannonBase);
    }
    // The warning line is a child of this layer, not of the board frame, so the launcher's
    // position is converted first.
    eng::Vec2 world = m_diNode->convertToWorldSpace(launcher);
    if (eng::Sprite* warn = eng::Sprite::create("yaline.png")) {
        m_warnLine = warn;
        warn->setPosition({world.x, world.y + m_aspect * 110});
        warn->setVisible(false);
        addChild(warn, 5);
    }
}

void MainGameLayer::initAll() {
    m_bubbleBatch = eng::SpriteBatchNode::create(UserInfo::shardUserInfo()->getBubbleSheet() + ".pvr.ccz", 29);
    if (!m_bubbleBatch) {
        eng::logError("bubble sheet texture missing; the board stays empty");
        return;
    }
    m_allBubbleNode->addChild(m_bubbleBatch, 0, kTagBubbleBatch);
    // The creep moves the board a fraction of a pixel a frame: drawn on whole pixels, most frames
    // leave the board's pixels as they were and redraw only what else moved.
    m_allBubbleNode->setDrawnOnWholePixels(true);
    int zhenlie = m_level;
    if (m_playModel == kModeStory) {
        // A story level below the player's current one, unless it is of the general model, gets a
        // random formation from 1000 to 1009 in place of its own.
        if (m_level < UserInfo::shardUserInfo()->getGameLevel() && m_levelModel != kModelGeneral)
            zhenlie = 1000 + static_cast<int>(eng::Random::instance().below(10));
    } else {
        zhenlie = 0;
        // Zero means no formation was found. The draw stops at the first other number and gives up
        // after 20 tries, so it cannot loop forever.
        for (int tries = 0; tries < 20 && zhenlie == 0; ++tries) zhenlie = getzhenlieOfNoEndModel();
        m_lastZhenlie = zhenlie;
    }
    if (s_nextFormation > 0) zhenlie = s_nextFormation;
    if (initBoard(zhenlie)) {
        // Despite the order of the lines, getShotBubbleVec runs first: initReadyBubble waits 0.7
        // s.
        scheduleOnce([this](float) { initReadyBubble(); }, "initReadyBubble", 0.7f);
        getShotBubbleVec();
    }
}

void MainGameLayer::setPassEnabled(bool enabled) {
    // The state is also kept in a flag because keyBackClicked asks for it, and that works even
    // when m_pass is not a Control.
    m_passEnabled = enabled;
    if (auto* button = dynamic_cast<eng::Control*>(m_pass)) button->setEnabled(enabled);
}

void MainGameLayer::setPassPriority(int priority) {
    if (auto* button = dynamic_cast<eng::Control*>(m_pass)) button->setTouchPriority(priority);
}

// --- entering and leaving --------------------------------------------------------------------

void MainGameLayer::onEnter() {
    eng::Layer::onEnter();
    // Built on the first entry and not in set-up; the flag keeps a second entry from adding
    // another bar.
    if (!m_itemBarBuilt) {
        m_itemBarBuilt = true;
        buildItemBar();
        skillRefresh();
    }
    if (!m_observersAdded) {
        // Once only: entering again after a pushed scene must not double every reaction.
        m_observersAdded = true;
        auto* nc = eng::NotificationCenter::getInstance();
        nc->addObserver(this, &MainGameLayer::killZoomNumChange, "KILL_ZOOMBLE");
        nc->addObserver(this, &MainGameLayer::heroHpChange1, "HERO_HP");
        nc->addObserver(this, &MainGameLayer::gameFalse, "GAME_FALSE");
        nc->addObserver(this, &MainGameLayer::lowHpAni, "LOWER_HP");
        nc->addObserver(this, &MainGameLayer::resumeAll, "RESUME_ALL");
    }
}

void MainGameLayer::onExit() {
    removeHero();
    eng::log("battle scene leaves (retain count %u)", getReferenceCount());
    eng::Layer::onExit();
}

// --- frame loop ------------------------------------------------------------------------------

void MainGameLayer::update(float dt) {
    // The creep comes before the m_isOver test, so the board can still move after the battle has
    // been decided. Everything below that test is skipped from then on.
    m_elapsed += dt;
    if (m_isMoving) {
        creepBoard();
        if (m_levelModel == kModelColor) updateZombieHighlights();
        boardStateTutorial();
        scanFirstSightHints();
    }
    if (m_isOver) return;
    // A long clearing chain can hand the key over after its settle has run: take it once the
    // queues are empty.
    if (m_hasKeyPending && clearVec.empty() && fallVec.empty()) {
        m_hasKeyPending = false;
        m_hasKey = true;
    }
    if (m_hasKey) {
        // Stopping the updates makes this branch run once. If they went on, m_hasKey would bring
        // the next frame here again and schedule the skill anew.
        unscheduleUpdate();
        scheduleOnce([this](float) { headNodeRunSkill(); }, "keySkill", 1.5f);
        return;
    }
    if (stepModelDone()) return;
    // The tests run left to right, so the shot is moved only while one is in flight.
    // moveShotOneStep returns true on the frame it lands.
    if (m_shotBubble && m_isFlying && moveShotOneStep()) {
        // Outside the lessons the landing locks touches and the pass button and halts the creep,
        // so the board holds still while landShot works on it. The tag test keeps a second block
        // layer from being stacked on the first.
        if (!m_inTeach && !m_diNode->getChildByTag(kTagBlockLayer)) {
            eng::Layer* block = BlockLayer::create();
            block->setTouchPriority(-127);
            block->setSwallowsTouches(true);
            block->setContentSize(m_diNode->getContentSize());
            m_diNode->addChild(block, 10, kTagBlockLayer);
            block->setTouchEnabled(true);
            setPassEnabled(false);
            m_isMoving = false;
        }
        landShot();
    }
}

bool MainGameLayer::isReadyToShoot() const {
    // A shot needs all of this at once: play open, both launcher bubbles present, nothing in
    // flight, being swapped, clearing or falling, and the board at rest. The scheduled steps are
    // matched by name, so renaming one where it is scheduled means renaming it here.
    return !m_isOver && !m_cutSceneOn && m_canTouch && isTouchEnabled() && !m_shotBubble && m_readyBubble && m_waitBubble &&
           !m_isSwapping && !m_descShown && !m_tishiShown && clearVec.empty() && fallVec.empty() &&
           !isScheduled("addMoreBubble") && !isScheduled("resolveFall") && !isScheduled("resolveOver") &&
           m_allBubbleNode->getNumberOfRunningActions() == 0;
}

// The fixed point stands in while the launcher is missing or has no parent, so callers always get
// a position.
Vec2 MainGameLayer::launcherWorldPos() const {
    return m_shotNode && m_shotNode->getParent() ? m_shotNode->getParent()->convertToWorldSpace(m_shotNode->getPosition())
                                                 : Vec2{320, 55};
}

float MainGameLayer::boardTopWorldY() const {
    return m_diNode ? m_diNode->convertToWorldSpace({0, m_diNode->getContentSize().height}).y : 760;
}

// --- touches ---------------------------------------------------------------------------------

void MainGameLayer::registerWithTouchDispatcher() {
    // Priority 1, as in init, puts the battle behind the pass button at -1 and the block layer at
    // -127, which get a touch first and can keep it.
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 1, true, this);
}

// With the launcher at y 55 and the board top at 760, touches above 155 and up to 760 aim.
bool MainGameLayer::inAimBand(float y) const { return y > launcherWorldPos().y + 100 && y <= boardTopWorldY(); }

void MainGameLayer::aimAt(Vec2 world) {
    if (eng::Node* base = m_shotNode->getChildByTag(kTagCannonBase)) {
        Vec2 d = (world - base->getWorldPosition()).normalized();
        // Rotation is clockwise from straight up, while atan2 counts anticlockwise from the right:
        // a finger straight above gives about 0, one at 45 degrees to the upper right about 45.
        base->setRotation(90 - std::atan2(d.y, d.x) * 180 / 3.14f);
    }
    setSightLinePoint(readyPos(), m_diNode->convertToNodeSpace(world));
}

bool MainGameLayer::touchOnLauncherBubble(Vec2 world) const {
    Vec2 p = m_diNode->convertToNodeSpace(world);
    // The reach grows with the bubble: 40 units at full scale, 25 at half scale.
    for (BoardBubbles* b : {m_readyBubble, m_waitBubble})
        if (b && p.distance(b->getPosition()) < 30 * b->getScale() + 10) return true;
    return false;
}

bool MainGameLayer::onTouchBegan(eng::Touch* touch) {
    // The checks go from whatever covers the board down to the board itself. Returning true claims
    // the touch, so onTouchMoved and onTouchEnded follow; returning false leaves it to others.
    // What was hit is remembered in flags that onTouchEnded reads and clears.
    if (UserInfo::shardUserInfo()->m_targetShowing) return false;
    if (m_descShown) {
        m_descTouched = true;
        return true;
    }
    if (!m_canTouch || m_isOver) return false;
    // An open item bar claims a touch anywhere; onTouchEnded decides whether it picked an item or
    // just closed the bar.
    if (m_itemBarOpen) return true;
    const Vec2 p = touch->getLocation();
    if (p.y > boardTopWorldY()) {
        m_touchTop = true;
        return true;
    }
    if (inAimBand(p.y)) {
        if (!aimAllowed(p)) return false;
        aimAt(p);
        m_isAiming = true;
        return true;
    }
    if (touchOnItem(p)) {
        m_skillTouched = true;
    } else if (!m_isSwapping && touchOnLauncherBubble(p) && swapAllowed()) {
        // The swap happens on the press. The flag makes the release stop early, so it cannot be
        // taken for a shot.
        m_swapTouched = true;
        swapWaitToReady();
        lessonSwapped();
    }
    return true;
}

void MainGameLayer::onTouchMoved(eng::Touch* touch) {
    // In a lesson the aim stays where the press put it, since moving the finger has no effect.
    if (m_inTeach || m_descShown) return;
    const Vec2 p = touch->getLocation();
    // More than 10 units from the start counts as a drag, so scrolling the bar does not use the
    // item under the finger.
    if (m_itemBarOpen && p.distance(touch->getStartLocation()) > 10) m_itemBarDragged = true;
    // Only the lower limit is tested, so the aim still follows a finger above the board top,
    // though a release there does not fire.
    if (m_isAiming && p.y > launcherWorldPos().y + 100) aimAt(p);
}

void MainGameLayer::onTouchEnded(eng::Touch* touch) {
    const Vec2 p = touch->getLocation();
    if (m_descShown) {
        // The panel closes itself once its entrance is over; earlier touches only swallow.
        if (m_descTouched) {
            // The flag is set by a press made while the panel was up, so the release of an earlier
            // touch does not close it.
            m_descTouched = false;
            targetPanelTouched();
        }
        return;
    }
    if (m_itemBarOpen) {
        if (!m_itemBarDragged && m_itemContainer)
            for (eng::Node* cell : m_itemContainer->getChildren()) {
                Vec2 local = cell->convertToNodeSpace(p);
                // The point is tested in the cell's own space, so scrolling does not matter, and
                // hidden cells are passed over. The first hit wins.
                if (cell->isVisibleInTree() && eng::Rect{{0, 0}, cell->getContentSize()}.containsPoint(local)) {
                    useSkillByTag(cell->getTag(), true);
                    break;
                }
            }
        closeItemBar();
        return;
    }
    if (m_skillTouched || m_swapTouched) {
        m_skillTouched = m_swapTouched = false;
        return;
    }
    m_touchTop = false;
    // The sight line is cleared on release whether or not a shot follows.
    m_sightPoints.clear();
    if (m_slingShot) m_slingShot->setSightPointVec(m_sightPoints, false);
    closeCatSpeech(p);
    // Releasing outside the aim band cancels the shot, and a bubble already in flight blocks a
    // second one.
    if (m_isAiming && inAimBand(p.y) && !m_isSwapping && !m_shotBubble && fireAllowed()) {
        fireTowards(m_diNode->convertToNodeSpace(p));
    }
    m_isAiming = false;
}

void MainGameLayer::keyBackClicked() {
    if (UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(15)) return;
    // The pass menu opens when the scene holds nothing besides the battle, the button is enabled
    // and no lesson runs; otherwise the key goes to the platform through backGame.
    if (scene->getChildrenCount() < 2 && m_passEnabled && !m_inTeach) passMenu();
    else backGame();
}

void MainGameLayer::startImmediately() {
    if (m_descShown) {
        m_descShown = m_descTouched = false;
        removeChildByTag(kTagDescPanel);
    }
    // Once touches are allowed, the end of the countdown is not run again, so calling this late
    // does no harm to a battle in progress.
    if (!m_canTouch) gameCountDownOver();
}

// --- shared helpers --------------------------------------------------------------------------

eng::Node* MainGameLayer::makeAnimation(int kind, const std::string& name, int mode, const std::string& skin) {
    BubbleAnimations* a = BubbleAnimations::create();
    // An empty skin falls back to the skeleton's name, so callers pass one only when the two
    // differ, as the cannon does with its grade.
    a->myInit(kind, name, skin.empty() ? name : skin, mode, false);
    return a;
}

eng::Node* MainGameLayer::makeCountLabel(int count) {
    eng::Node* label = eng::DigitLabel::create(std::to_string(count), "shuzi_04.png", 14, 21, '0');
    // The empty node keeps callers free of null checks when the digit picture is missing.
    if (!label) label = eng::Node::create();
    label->setPosition({50, 50});
    return label;
}

void MainGameLayer::setLabelText(eng::Node* label, const std::string& text) {
    if (label) eng::setLabelText(label, text);
}

// The cast drops the fraction: 1250.9 shows as 1250, without the decimals to_string would print
// for a floating value.
void MainGameLayer::updateScoreLabel() { setLabelText(m_scoreLabel, std::to_string(static_cast<long long>(m_score))); }

void MainGameLayer::emit(BattleEvent::Kind kind, int value) {
    // Without a listener the event is simply dropped. The score sent is the one at this moment, so
    // a change that belongs to the event must be made first.
    if (m_eventListener) m_eventListener({kind, value, static_cast<float>(m_score)});
}

void MainGameLayer::playEffect(const std::string& file) {
    if (UserInfo::shardUserInfo()->m_soundOn) eng::AudioEngine::getInstance()->playEffect(file);
}


// --- start of the battle ---------------------------------------------------------------------

void MainGameLayer::reportTaskStart() {
    // Uses m_playModel and m_level, so setUpBattle calls it after both have been corrected.
    UserInfo* user = UserInfo::shardUserInfo();
    MyTool::sendDataToBI(4, "StartTask", user->getMacAdress(), taskString(m_playModel, m_level), "", "");
    MyTool::levelData(levelDataName(m_playModel, m_level));
}

void MainGameLayer::startBattleMusic() {
    UserInfo* user = UserInfo::shardUserInfo();
    if (m_playModel != kModeStory) user->m_killNum = 0;
    // Music tags 1 (counter-attack), 2 (endless), 6 (the first twenty levels) and 3 (the story).
    user->runMusicByTAG(m_playModel == kModeEndless ? 2 : m_playModel == kModeCounter ? 1 : (m_level <= 20 ? 6 : 3));
}



// The Java side decides what going back means on the phone.
void MainGameLayer::backGame() { MyTool::backGame(); }
