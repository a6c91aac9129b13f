// Winning, losing, reviving and pausing the battle, and the screens that follow.
#include "battle/MainGameLayer.h"

#include <algorithm>

#include "battle/BattleLinks.h"
#include "battle/BoardBubbles.h"
#include "battle/BoardGrid.h"
#include "battle/BubbleFallLayer.h"
#include "battle/BubbleWinLayer.h"
#include "battle/FalseAniLayer.h"
#include "battle/PauseScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Audio.h"
#include "engine/ui/Control.h"
#include "profile/UserInfo.h"

const char* MainGameLayer::lossReasonText(LossReason r) {
    switch (r) {
        case LossReason::Bitten: return "the car was caught";
        case LossReason::EndLine: return "the bubbles reached the end line";
        case LossReason::OutOfSteps: return "no steps left";
        case LossReason::OutOfTime: return "time ran out";
        case LossReason::ChaseFailed: return "the road ended without the goal";
        case LossReason::NoStar: return "the key came without a star";
    }
    return "";
}

// --- outcome timers ------------------------------------------------------------------------------

eng::Node* MainGameLayer::outcomeClock() {
    // A child of its own, so that pausing the battle does not hold the outcome's own timers.
    if (!m_outcomeClock) {
        m_outcomeClock = eng::Node::create();
        addChild(m_outcomeClock);
    }
    return m_outcomeClock;
}

void MainGameLayer::afterOutcomeDelay(float delay, const std::string& key, std::function<void()> fn) {
    const int epoch = m_outcomeEpoch;
    outcomeClock()->scheduleOnce(
        [this, epoch, fn = std::move(fn)](float) {
            if (epoch == m_outcomeEpoch) fn();
        },
        key, delay);
}

// --- win -----------------------------------------------------------------------------------------

namespace {
// What the revive screen's paid win gives: three stars at the three-star score, no coins.
UserInfo::StoryWin paidWinOf(int level, float threeStarFactor) { return {level, threeStarFactor * 10000, 3, 0}; }
}  // namespace

void MainGameLayer::gameWin() {
    if (m_isOver) return;
    concludeWin(true);
}

void MainGameLayer::concludeWin(bool record) {
    m_isOver = true;
    m_won = true;
    ++m_outcomeEpoch;
    m_isMoving = false;
    m_canTouch = false;
    unscheduleUpdate();
    UserInfo* user = UserInfo::shardUserInfo();
    const int level = m_level;
    battle_links::reportEvent(5, "EndTask", std::to_string(level).c_str(), "YES", "");
    eng::log("analytics levelData %s 1", levelDataName(kModeStory, level).c_str());
    user->setIsWin(true);
    user->setCurMoney(m_battleMoney);
    user->setWinStarNum(m_starNum);
    user->setCurScore(static_cast<float>(m_score));
    user->m_backFromBattle = true;
    // Everything the win earns is stored in one commit, here (or by the paid win's purchase), so
    // that neither the win screen nor a process killed before it can count it twice or lose it.
    if (record) user->m_winHpReward = user->recordStoryWin({level, static_cast<float>(m_score), m_starNum, m_battleMoney});
    user->m_curLevel = level + 1;
    emit(BattleEvent::Won, m_starNum);
    pauseAll();
    openWinLayer();
}

// --- defeat --------------------------------------------------------------------------------------

void MainGameLayer::loseBy(LossReason reason) {
    if (m_isOver) return;
    m_lossReason = reason;
    gameFalse();
}

void MainGameLayer::gameFalse(eng::Ref*) {
    if (m_isOver) return;  // later bites, the end line on later frames, a limit during the win count
    m_isOver = true;
    ++m_outcomeEpoch;
    m_isMoving = false;
    m_canTouch = false;
    unscheduleUpdate();
    UserInfo* user = UserInfo::shardUserInfo();
    user->setIsWin(false);
    user->m_backFromBattle = false;
    user->setCurScore(static_cast<float>(m_score));
    eng::log("battle lost: %s", lossReasonText(m_lossReason));
    emit(BattleEvent::Lost, static_cast<int>(m_lossReason));
    if (m_playModel == kModeStory) {
        pauseAll();
        const int kind = m_levelModel == kModelTime ? 2 : m_levelModel == kModelStep ? 3 : 1;
        openFallLayer(1, kind);
        return;
    }
    if (heroHp() > 0) {
        addFalseAniLayer();
        return;
    }
    // Bitten to death: the road stops where it is and the defeat plays a moment later.
    setTouchEnabled(false);
    freezeRoad();
    afterOutcomeDelay(3.5f, "falseAni", [this]() { addFalseAniLayer(); });
}

void MainGameLayer::fallLayerReturn(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case 101:
        case 102:
            resumeAll();
            fullBloodCall();
            break;
        case 103:
            resumeAll();
            addFalseAniLayer();
            break;
        case 107:
            addMoneyWin();
            break;
        default:
            break;
    }
}

void MainGameLayer::addMoneyWin() {
    if (m_won) return;
    const UserInfo::StoryWin paid = paidWinOf(m_level, m_thresholds[2]);
    m_starNum = paid.stars;
    m_battleMoney = paid.coins;
    m_score = paid.score;
    // The purchase's credit recorded this win in the commit that settled its order.
    concludeWin(false);
}

// --- revive --------------------------------------------------------------------------------------

void MainGameLayer::fullBloodCall() {
    UserInfo* user = UserInfo::shardUserInfo();
    auto* audio = eng::AudioEngine::getInstance();
    if (!audio->isBackgroundMusicPlaying() && user->m_musicOn) audio->resumeBackgroundMusic();
    skillRefresh();  // the bomb bubble came with the revive's payment
    m_isOver = false;
    // Timers armed before the defeat (a chase win, a time-out's defeat) belong to the old outcome.
    ++m_outcomeEpoch;
    reviveLimits();
    reviveBoardLift();
    reviveActors();
    m_canTouch = true;
    m_isMoving = true;
    setTouchEnabled(true);
    scheduleUpdate();
}

void MainGameLayer::reviveLimits() {
    if (m_playModel != kModeStory) return;
    // The count stops warning: the limit is no longer short (the warnings may come again).
    if (m_levelModel == kModelStep) {
        if (m_stepLabel) {
            m_stepLabel->stopAllActions();
            m_stepLabel->setScale(1);
            m_stepLabel->removeChildByTag(1);
        }
        m_stepWarned = false;
        const int left = m_stepLimit - (m_shotCount - 2);
        const int given = std::min(m_stepLimit, left + 10);
        m_shotCount = m_stepLimit - given + 2;
        showStepsLeft();
    } else if (m_levelModel == kModelTime) {
        if (m_timeLabel) m_timeLabel->removeChildByTag(1);
        m_leftTime = std::min(m_timeLimit, m_leftTime + 20);
        showTimeLeft();
        // The clock stopped at the time-out: it runs again, or the level could be neither won nor lost.
        unschedule("timeModelUpdate");
        schedule([this](float dt) { timeModelUpdate(dt); }, "timeModelUpdate", 0.8f);
    }
}

void MainGameLayer::reviveBoardLift() {
    if (!m_allBubbleNode || !m_diNode) return;
    const float top = diTopInBoard();
    int rows = 0;
    if (m_headY <= top) rows = static_cast<int>((top - m_headY) / grid::ROW_HEIGHT) + std::max(0, m_boardRow - 4);
    else if (m_allRow - m_linkRow > 2) rows = m_allRow - m_linkRow - 2;
    if (rows > 0) MoveUpOrDown(rows);
}

// --- defeat animation and the screens after it ---------------------------------------------------

void MainGameLayer::addFalseAniLayer() {
    pauseAll();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    showFalseAnimation();
}

void MainGameLayer::endFalseAniLayer() {
    UserInfo* user = UserInfo::shardUserInfo();
    if (user->m_musicOn) eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    if (m_playModel == kModeStory) {
        openFallLayer(2, 0);
        return;
    }
    if (m_playModel == kModeEndless) user->m_runDistance = m_distance;
    openFallLayer(m_playModel == kModeCounter ? 3 : 4, 0);
}

// --- pause ---------------------------------------------------------------------------------------

void MainGameLayer::pauseAll() {
    if (m_pauseCount++ > 0) return;
    pause();
    pauseActors(true);
    forEachBoardBubble([](BoardBubbles* b) { b->pause(); });
    if (m_allBubbleNode) m_allBubbleNode->pause();
}

void MainGameLayer::resumeAll(eng::Ref*) {
    // A resume without a pause (a stray "RESUME_ALL") must not thaw a battle another overlay holds.
    if (m_pauseCount == 0) return;
    if (--m_pauseCount > 0) return;
    resume();
    pauseActors(false);
    if (m_allBubbleNode) m_allBubbleNode->resume();
    forEachBoardBubble([](BoardBubbles* b) { b->resume(); });
    skillRefresh();
}

void MainGameLayer::passMenu() {
    if (!m_passEnabled || m_isOver) return;
    playEffect("button.mp3");
    pauseAll();
    eng::Node* parent = getParent() ? getParent() : eng::Director::getInstance()->getRunningScene();
    if (!PauseScene::createPauseScene(parent)) resumeAll();
}

void MainGameLayer::forEachBoardBubble(const std::function<void(BoardBubbles*)>& fn) {
    for (const auto& row : m_board)
        for (BoardBubbles* b : row)
            if (b) fn(b);
}

// --- the screens after the battle ----------------------------------------------------------------

void MainGameLayer::openWinLayer() {
    if (BubbleWinLayer* win = BubbleWinLayer::createBubbleWinLayer(eng::Director::getInstance()->getRunningScene()))
        win->setEnterLayer(BubbleWinLayer::kEnterBattle);
}

void MainGameLayer::openFallLayer(int type, int reviveKind) {
    BubbleFallLayer* layer = BubbleFallLayer::createBubbleFallLayer(type, reviveKind);
    if (!layer) return;
    if (type == BubbleFallLayer::kTypeStory) {
        battle_links::openLevelMap(layer);
        return;
    }
    if (type == BubbleFallLayer::kTypeRevive) {
        layer->setPaidWin(paidWinOf(m_level, m_thresholds[2]));
        eng::RefPtr<MainGameLayer> self(this);
        layer->setCallBack([self](eng::Ref* sender) { self->fallLayerReturn(sender); });
    }
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        scene->addChild(layer, 0, BubbleFallLayer::kTag);
}

void MainGameLayer::showFalseAnimation() {
    FalseAniLayer* ani = FalseAniLayer::create();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!ani || !scene) {
        endFalseAniLayer();
        return;
    }
    eng::RefPtr<MainGameLayer> self(this);
    ani->setCallBack([self] { self->endFalseAniLayer(); });
    scene->addChild(ani, 20);
}

