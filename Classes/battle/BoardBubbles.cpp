/*
 * Builds the bubbles of the battle board and runs the obstacles that change while they sit there.
 * create picks the starting look and flags, and the run methods then start a named timer whose
 * tick alters picture, type or skill in place. Each run method ignores a second call while its
 * timer is going, and the stop methods clear that guard so the timer can be started again. Stones
 * have no timer: they change only when atkShihua is called.
 */
#include "battle/BoardBubbles.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {
constexpr const char* kMubanTimer = "muban";
constexpr const char* kBianseTimer = "bianse";
constexpr const char* kCiliTimer = "cili";
}  // namespace

BoardBubbles* BoardBubbles::create(BubleType type, BubbleSkill skill) {
    auto* bubble = new BoardBubbles();
    if (!bubble->initBoardBubble(type, skill)) {
        bubble->release();
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool BoardBubbles::initBoardBubble(BubleType type, BubbleSkill skill) {
    if (type == TYPE_BULLET && skill == SKILL_BIANSE) {
        // The shell is an air bubble; the colour it currently has shows inside it.
        if (!initWithTypeSkill(TYPE_BULLET, SKILL_KONG)) return false;
        BubleType colour = bubble::randomColor();
        // The shell was made as an air bubble, but type and skill now read as a plain bubble of
        // the inner colour. bianseTick has to keep m_bubbleType and the inner picture on the same
        // colour.
        m_bubbleType = colour;
        m_bubbleSkill = SKILL_PLAIN;
        m_isBianse = true;
        if (AllBubbles* inner = AllBubbles::create(colour, SKILL_PLAIN)) {
            inner->setScale(0.8f);
            inner->setPosition(getContentSize().width / 2, getContentSize().height / 2);
            addChild(inner, 0, kInnerBubbleTag);
        }
        return true;
    }
    if (type == TYPE_BULLET && skill == SKILL_MUBAN_CHANGE) {
        // Starts on its coloured face; runChangeMuban later saves this colour as the one to return
        // to.
        BubleType colour = bubble::randomColor();
        if (!initWithTypeSkill(colour, SKILL_PLAIN)) return false;
        m_isMubanChange = true;
        return true;
    }
    if (!initWithTypeSkill(type, skill)) return false;
    if (type == TYPE_BULLET && skill == SKILL_SHIHUA) {
        m_isShihua = true;
        m_shihuaCount = kShihuaHits;
    }
    if (type == TYPE_BULLET && skill == SKILL_CILI) m_ciliOn = false;
    return true;
}

void BoardBubbles::playChangeFade(eng::Node* target, float fadeOut, float fadeIn) {
    target->runAction(eng::Spawn::create(eng::FadeOut::create(fadeOut), eng::FadeIn::create(fadeIn)));
}

// --- barrel alternation ---------------------------------------------------------------------------

void BoardBubbles::runChangeMuban() {
    if (m_mubanRunning) return;
    m_mubanRunning = true;
    // The pair held at this moment is the one the ticks return to. Started on a barrel, the
    // alternation ends itself at its first tick.
    m_savedSkill = m_bubbleSkill;
    m_savedType = m_bubbleType;
    schedule([this](float) { mubanTick(); }, kMubanTimer, kMubanPeriod);
}

void BoardBubbles::mubanTick() {
    // A type different from the saved one means the barrel is showing. A yellow bubble becomes a
    // barrel after 3 s, is yellow again after 6 s, and so on.
    if (m_bubbleType != m_savedType) {
        changeBoardImage(static_cast<BubleType>(m_savedType), static_cast<BubbleSkill>(m_savedSkill));
    } else if (m_savedType == TYPE_BULLET) {
        stopChangeMuban();  // a barrel has nothing to alternate with
        return;
    } else {
        changeBoardImage(TYPE_BULLET, SKILL_MUBAN);
    }
    playChangeFade(this, 0.15f, 0.15f);
}

// Leaves the face now showing as it is; the saved pair is not put back.
void BoardBubbles::stopChangeMuban() {
    unschedule(kMubanTimer);
    m_mubanRunning = false;
}

// --- colour change --------------------------------------------------------------------------------

void BoardBubbles::runBianse() {
    if (m_bianseRunning) return;
    m_bianseRunning = true;
    schedule([this](float) { bianseTick(); }, kBianseTimer, kBiansePeriod);
}

void BoardBubbles::bianseTick() {
    // The draw may repeat the present colour. Without an inner bubble only the type changes, and
    // the fade plays on the bubble itself.
    BubleType colour = bubble::randomColor();
    auto* inner = dynamic_cast<AllBubbles*>(getChildByTag(kInnerBubbleTag));
    if (inner) inner->changeBoardImage(colour, SKILL_PLAIN);
    m_bubbleType = colour;
    playChangeFade(inner ? static_cast<eng::Node*>(inner) : this, 0.2f, 0.1f);
}

void BoardBubbles::stopBianse() {
    // Also ends its being a colour changer, whereas stopObstacleTimers keeps m_isBianse and halts
    // only the timer.
    m_isBianse = false;
    m_bianseRunning = false;
    unschedule(kBianseTimer);
}

// --- magnetic field -------------------------------------------------------------------------------

void BoardBubbles::runBianCiChang() {
    if (m_ciliRunning) return;
    m_ciliRunning = true;
    schedule([this](float) { ciliTick(); }, kCiliTimer, m_ciliOn ? kCiliOnPeriod : kCiliOffPeriod);
}

void BoardBubbles::ciliTick() {
    m_ciliOn = !m_ciliOn;
    // The field animation is the board node's child tagged after this cell; the bubble itself sits
    // in the board node or in the bubble batch inside it.
    eng::Node* field = nullptr;
    if (eng::Node* parent = getParent()) {
        // The tag comes from the current row and column, so those must match the field's: row 12,
        // column 3 looks for 1123. With no field found the state still switches, just without
        // animation.
        field = parent->getChildByTag(attachmentTag());
        if (!field && parent->getParent()) field = parent->getParent()->getChildByTag(attachmentTag());
    }
    const char* first = m_ciliOn ? "cili2" : "cili3";
    const char* loop = m_ciliOn ? "cili1" : "cili4";
    if (auto* ani = dynamic_cast<BubbleAnimations*>(field)) {
        ani->runTwoAni(first, loop, true);
    } else if (auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(field)) {
        skeleton->setAnimation(first, false);
        skeleton->addAnimation(loop, true);
    }
}

void BoardBubbles::stopObstacleTimers() {
    stopChangeMuban();
    unschedule(kBianseTimer);
    m_bianseRunning = false;
    unschedule(kCiliTimer);
    m_ciliRunning = false;
}

// --- stone ----------------------------------------------------------------------------------------

void BoardBubbles::atkShihua() {
    // The count is -1 on a bubble that was never a stone, and m_isShihua is cleared by the last
    // hit, so further hits end here.
    if (!m_isShihua || m_shihuaCount == -1) {
        eng::logError("atkShihua: bubble at %d,%d is not stone", m_rowIndex, m_columnIndex);
        return;
    }
    --m_shihuaCount;
    // From 3, the first hit shows picture 2, the second shows picture 1 and already sets the coin
    // skill, and the third shows the coin itself.
    if (m_shihuaCount <= 0) {
        showFrame("no_gold.png");
        m_bubbleSkill = SKILL_GOLD_BOARD;
        m_isShihua = false;
        return;
    }
    showFrame(eng::format("bullet_shihua%d.png", m_shihuaCount));
    if (m_shihuaCount == 1) m_bubbleSkill = SKILL_GOLD_BOARD;  // the last hit already counts as coin
}
