// Matching, clearing and falling: the resolution of a landed shot, the chained removals, the
// score with its combo multiplier, the sounds, and settling the board afterwards.
#include <algorithm>
#include <memory>

#include "battle/BattleTween.h"
#include "engine/action/Actions.h"
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "profile/UserInfo.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/LabelText.h"
#include "engine/ui/ScrollView.h"
#include "profile/MyTool.h"

using eng::Vec2;

namespace {

// Keys of the delayed steps. Clearing and falling have separate keys because both chains can be
// pending together: the fall after a match is scheduled with delay 0, while clearVec may still be
// emptying one bubble at a time.
const char* const kClearStep = "clearBubble";
const char* const kFallStep = "fallBubbleOfVec";
const char* const kResolveFall = "resolveFall";
const char* const kResolveOver = "resolveOver";
const char* const kMoreRows = "addMoreBubble";

// One pass of exchanges that keeps queue ascending by key: the carried bubble takes the first
// place whose bubble has a larger key, and that bubble is carried on; the last one is appended.
template <class Key>
void insertOrdered(std::vector<BoardBubbles*>& queue, BoardBubbles* carried, Key key) {
    // With keys 1, 4, 9 in the queue and 5 carried, 5 takes the place of 9 and 9 is appended,
    // giving 1, 4, 5, 9. The comparison is strict, so a bubble with an equal key goes behind those
    // already there.
    for (BoardBubbles*& slot : queue)
        if (key(carried) < key(slot)) std::swap(carried, slot);
    queue.push_back(carried);
}

bool isBombOrKey(const BoardBubbles* b) {
    return b->getBubbleSkill() == SKILL_BOMBBLT || b->getBubbleSkill() == SKILL_KEY;
}

}  // namespace

// Resolves the landed shot by one of three ways: no shot, nothing to clear, or a cleared list. The
// first two score nothing and finish through execOver at once. The third spreads its work over
// timers, so the board is not settled when this method returns.
void MainGameLayer::execSKillBubble(BoardBubbles* shot) {
    if (!shot) {  // the shot vanished while snapping
        m_combo = 0;
        m_fallCount = m_shootType = m_clearCount = 0;
        fallBubble();
        execOver();
        return;
    }
    BubbleSkill s = shot->getBubbleSkill();
    // Touching a key overrides the shot's own skill, so even a plain shot goes to execSpecialShot
    // instead of the colour match.
    if (m_collisionBubble && m_collisionBubble->getBubbleSkill() == SKILL_KEY) s = SKILL_KEY;
    std::vector<RowCol> list;
    if (s <= 29) {
        if (s == SKILL_NONE) {
            // The bubble's skill changes here but s keeps SKILL_NONE, which the sound choice below
            // still relies on to recognise a plain shot.
            shot->setBubbleSkill(SKILL_PLAIN);
            const int hit = m_collisionBubble ? m_collisionBubble->getBubbleSkill() : 0;
            // These two obstacles act on their own and leave the list empty, so the shot then
            // counts as one that cleared nothing.
            if (hit == SKILL_MOPING || hit == SKILL_FANZHI) obstacleActs(m_collisionBubble);
            else list = findClearBubble(shot);
        } else {
            list = execSpecialShot(shot, s);
        }
    }
    if (list.empty()) {
        // Loose bubbles still drop after a miss, but the fall count is zeroed afterwards, so they
        // earn no points. A rainbow shot is the one miss that keeps the combo.
        fallBubble();
        if (s == SKILL_RAINBOW) playEffect("rainBow_shoot.mp3");
        else m_combo = 0;
        m_fallCount = m_shootType = m_clearCount = 0;
        execOver();
        return;
    }
    if (m_playModel != kModeCounter) {
        // Both values rise by 5 so that collisionOver2 can take the same amount back from the
        // countdown when fewer than four rows remain.
        m_zoomCountdown += 5;
        m_zoomPostpone += 5;
    }
    ++m_combo;
    m_resolvingShot = true;
    m_shotFallen = 0;
    m_clearCount = static_cast<int>(list.size());
    emit(BattleEvent::Cleared, m_clearCount);
    emit(BattleEvent::Combo, m_combo);
    addMusicByTypeAndCombin(s, m_clearCount, m_combo);

    hitStones();

    // The cells are freed inside this call and just the bubbles' removal is spread over time, so
    // the fall scheduled below already sees the holes.
    clearBubbles(list, shot->getPosition());
    if (m_keySweeping) {
        // The board is taken for the key: it stops, nothing falls, the key's flight ends the level.
        m_isMoving = false;
        // The wait grows with the number of bubbles swept: 10 of them give 0.11 s.
        scheduleOnce([this](float) { keySweepOver(); }, kResolveOver, 0.01f * static_cast<float>(list.size() + 1));
        return;
    }
    // The fall must come before execOver, because fallBubble sets the m_fallCount that
    // collisionOver2 turns into points.
    scheduleOnce([this](float) {
        fallBubble();
        scheduleOnce([this](float) { execOver(); }, kResolveOver, 0.5f);
    }, kResolveFall, 0);
    // m_boardRow is still the count from before this shot's fall, which runs later in its timer.
    if (m_playModel == kModeStory && !m_inTeach && m_boardRow > 3)
        m_allBubbleNode->setPositionY(m_allBubbleNode->getPositionY() + 6);
    // The sight line and the flight compare heights with m_headY, so it is taken again after the
    // board node may have moved.
    m_headY = ceilingY();
    adjustBoardVec();
}

std::vector<RowCol> MainGameLayer::findClearBubble(BoardBubbles* shot) {
    // A shot marked by isCollision2 is taken off the board again without a match. The caller must
    // not use the pointer after this; the empty list sends it down the path that no longer touches
    // the shot.
    if (m_ceilingHit) {
        m_ceilingHit = false;
        removeFromList(shot);
        clearCell(shot);
        shot->removeFromParent();
        if (m_shotBubble == shot) m_shotBubble = nullptr;
        return {};
    }
    if (shot->getBubbleType() == 7) return {};
    m_nudged.fill(false);
    findSameBubble(shot);
    std::vector<RowCol> group;
    for (BoardBubbles* b : m_listBubble)
        if (b->gethasChose()) group.push_back({b->getRowIndex(), b->getColumnIndex()});
    if (group.size() < 3) {
        // The marks have to go when the group is too small, or the next search would skip these
        // bubbles as visited and still count them in its group.
        for (BoardBubbles* b : m_listBubble) b->setHasChose(false);
        return {};
    }
    return group;
}

void MainGameLayer::findSameBubble(BoardBubbles* b) {
    // Marking before looking around is what ends the recursion, since two neighbours of one colour
    // would otherwise call each other for ever.
    b->setHasChose(true);
    const BubleType k = b->getBubbleType();
    RowCol around[6];
    const int count = grid::neighbours(b->getRowIndex(), b->getColumnIndex(), m_linkRow, around);
    for (int i = 0; i < count; ++i) {
        const RowCol& rc = around[i];
        BoardBubbles* n = bubbleAt(rc);
        if (!n) continue;
        // One nudge per bubble and search: out by 6 and back, away from the first member that reached it.
        bool& nudged = m_nudged[rc.row * grid::kCols + rc.col];
        if (!nudged) {
            nudged = true;
            const Vec2 d = (n->getPosition() - b->getPosition()).normalized() * 6;
            auto last = std::make_shared<float>(0.f);
            n->runAction(BattleTween::create(0.1f, [d, last](eng::Node* node, float t) {
                const float out = t < 0.5f ? t * 2 : (1 - t) * 2;  // 0 -> 1 -> 0
                // Moves by the change since the last frame, not to a fixed place, so it adds to
                // other movement of the node. At t = 0.25 the bubble is 3 out, at 0.5 it is 6 out,
                // and at 1 the sum is 0.
                node->setPosition(node->getPosition() + d * (out - *last));
                *last = out;
            }));
        }
        if (n->gethasChose()) continue;
        if (n->getBubbleType() == k) {
            findSameBubble(n);
        } else if (n->getBubbleSkill() == SKILL_COLORCHANGE_BOARD) {
            n->setHasChose(true);
            // The colour is set before the recursion because the call reads the colour to match
            // from the bubble itself. The board bubble thus joins the group and passes the search
            // on.
            n->setBubbleType(k);
            findSameBubble(n);
        }
    }
}

void MainGameLayer::clearBubbles(const std::vector<RowCol>& list, Vec2 p) {
    BoardBubbles* key = nullptr;
    auto distance = [p](const BoardBubbles* b) { return (b->getPosition() - p).lengthSquared(); };
    std::vector<BoardBubbles*> taken;
    // The list must name a cell once at most: cells are emptied in the second loop, so a repeated
    // one would put its bubble in the queue twice. Cells already empty are skipped.
    for (const RowCol& rc : list)
        if (BoardBubbles* b = bubbleAt(rc)) taken.push_back(b);
    removeFromLists(taken);
    for (BoardBubbles* b : taken) {
        clearCell(b);
        if (b->getBubbleSkill() == SKILL_KEY) key = b;
        else if (b->getBubbleSkill() == SKILL_BOMBBLT) clearVec.insert(clearVec.begin(), b);
        else insertOrdered(clearVec, b, distance);
    }
    // The queue is emptied from its back, so the front place makes the key leave last. Ordinary
    // bubbles go farthest from the shot first.
    if (key) clearVec.insert(clearVec.begin(), key);
    clearBubble();
}

void MainGameLayer::clearBubble() {
    if (clearVec.empty()) return;
    BoardBubbles* b = clearVec.back();
    // The bubble leaves the queue before it is removed, so the queue does not hold one that has
    // been handed over. The chain ends at the call that finds the queue empty.
    clearVec.pop_back();
    removeBoardBubble(b);
    scheduleOnce([this](float) { clearBubble(); }, kClearStep, 0.01f);
}

void MainGameLayer::fallBubble() {
    checkLinkHead();
    m_boardRow = 0;
    std::vector<BoardBubbles*> falling;
    for (BoardBubbles* b : m_listBubble) {
        // Rows are counted from the ceiling row: a linked bubble in row 12 under ceiling row 3
        // gives 10 rows, and m_allRow below becomes 3 - 1 + 10 = 12, the lowest occupied row.
        if (b->getLinkHead()) m_boardRow = std::max(m_boardRow, b->getRowIndex() - m_linkRow + 1);
        else falling.push_back(b);
    }
    m_allRow = m_linkRow - 1 + m_boardRow;
    m_fallCount = static_cast<int>(falling.size());
    if (m_fallCount > 0) emit(BattleEvent::Fallen, m_fallCount);
    auto height = [](const BoardBubbles* b) { return b->getPositionY(); };
    // The falling bubbles were gathered first because this call changes the lists and must not run
    // inside the loop over m_listBubble.
    removeFromLists(falling);
    for (BoardBubbles* b : falling) {
        clearCell(b);
        if (isBombOrKey(b)) fallVec.insert(fallVec.begin(), b);
        else insertOrdered(fallVec, b, height);
    }
    fallBubbleOfVec();
}

void MainGameLayer::fallBubbleOfVec() {
    if (fallVec.empty()) return;
    BoardBubbles* b = fallVec.back();
    fallVec.pop_back();
    removeBoardBubble(b);
    // The queue is ordered by height and read from its back, so higher bubbles drop earlier. The
    // score does not depend on this chain, as m_fallCount already holds the total.
    scheduleOnce([this](float) { fallBubbleOfVec(); }, kFallStep, 0.05f);
}

void MainGameLayer::removeBoardBubble(BoardBubbles* b) {
    const RowCol rc{b->getRowIndex(), b->getColumnIndex()};
    eng::log("bubble off the board: kind %d skill %d at (%d, %d)", b->getBubbleType(), b->getBubbleSkill(), rc.row,
             rc.col);
    // The attachment under this cell is the bubble's own unless another bubble has moved in.
    if (!bubbleAt(rc) || bubbleAt(rc) == b) removeAttachment(rc);
    // Bubbles from the two queues are off the board by now; this covers a caller that passes one
    // still listed.
    if (std::find(m_listBubble.begin(), m_listBubble.end(), b) != m_listBubble.end()) {
        removeFromList(b);
        clearCell(b);
    }
    // Whatever its skill has become, it leaves the obstacle lists and its timers stop.
    auto drop = [b](std::vector<BoardBubbles*>& v) { v.erase(std::remove(v.begin(), v.end(), b), v.end()); };
    drop(m_shihuaVec);
    drop(m_ciliVec);
    b->stopObstacleTimers();
    if (bubble::isColor(b->getBubbleType())) ++m_colourTaken[b->getBubbleType()];
    // Pointers kept across frames are dropped before the hand-over, after which this method no
    // longer touches the bubble.
    if (b == m_collisionBubble) m_collisionBubble = nullptr;
    if (b == m_fieldBubble) m_fieldBubble = nullptr;
    handOverBubble(b);
}

void MainGameLayer::removeBubbleAction(BoardBubbles* b) {
    b->setScale(1.0f);
    b->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.3f), eng::CallFunc::create([this, b]() {
                                           callbackSpineAction(b);
                                           b->removeFromParent();
                                       })));
}

void MainGameLayer::addMusicByTypeAndCombin(BubbleSkill s, int cleared, int combo) {
    // The combo was already raised for this shot, so the picture first appears on the third
    // clearing shot in a row.
    if (s == SKILL_NONE && m_combo > 2) lianjiTx(m_combo);
    switch (s) {
        case SKILL_MAGNETIC: playEffect("flashlink.mp3"); return;
        case SKILL_BOMB: playEffect("bomb_shoot.mp3"); return;
        case SKILL_LINECLEAR: playEffect("line_kill.mp3"); return;
        case SKILL_COLORCHANGE: playEffect("rainBow_shoot.mp3"); return;
        default: break;
    }
    std::string pop = "popkill";
    // Five cleared at combo 6 play popkill_02A.mp3 and combo_6.mp3. From combo 8 on the second
    // sound stays the same.
    pop += cleared < 4 ? "_01" : cleared <= 6 ? "_02" : "_03";
    if (m_combo > 5) pop += "A";
    playEffect(pop + ".mp3");
    playEffect(eng::format("combo_%d.mp3", std::min(combo, 8)));
}

void MainGameLayer::lianjiTx(int combo) {
    const char* picture = combo <= 3 ? "3.png" : combo == 4 ? "4.png" : combo == 5 ? "5.png" : "6.png";
    eng::Sprite* sp = eng::Sprite::create(picture);
    if (!sp) return;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    sp->setPosition({win.width / 2, win.height / 2});
    sp->setScale(2.0f);
    addChild(sp, 50);
    sp->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.0f), eng::DelayTime::create(0.5f),
                                        eng::ScaleTo::create(0.3f, 0.2f), eng::RemoveSelf::create()));
}

void MainGameLayer::execOver() {
    // fireTowards refuses to fire while this pointer is set, so clearing it makes room for the
    // next shot.
    m_shotBubble = nullptr;
    if (!m_skillBulletQueued) {
        collisionOver2();
        return;
    }
    // The flag falls before the delay, so another execOver in between does not queue the bullets
    // twice. They run ahead of the scoring.
    m_skillBulletQueued = false;
    scheduleOnce([this](float) {
        headNodeRunSkill();
        collisionOver2();
    }, "skillBullets", 0.5f);
}

void MainGameLayer::collisionOver2() {
    if (eng::Node* block = m_diNode->getChildByTag(kTagBlockLayer)) {
        block->removeFromParent();
        m_isMoving = true;
        setPassEnabled(true);
    }
    m_ceilingHit = false;
    m_boardRow = 0;
    m_hasField = false;
    // The field list is rebuilt from the bubbles still on the board, so the next flight does not
    // meet a field that is gone.
    m_ciliVec.clear();
    for (BoardBubbles* b : m_listBubble) {
        m_boardRow = std::max(m_boardRow, b->getRowIndex() - m_linkRow + 1);
        if (b->getBubbleSkill() == SKILL_CILI) {
            m_ciliVec.push_back(b);
            m_hasField = true;
        }
    }
    m_allRow = m_linkRow - 1 + m_boardRow;
    // Combos 0 and 1 count once and 8 is the most. Combo 3 with 4 cleared, 2 fallen and scoreDeg 1
    // gives 3 * 6 * 100 = 1800.
    const int multiplier = m_combo < 2 ? 1 : std::min(m_combo, 8);
    const int fallen = m_fallCount + (m_resolvingShot ? m_shotFallen : 0);
    m_resolvingShot = false;
    m_shotFallen = 0;
    const int points = static_cast<int>(multiplier * (m_clearCount + fallen) * 100 * scoreDeg);
    m_score += points;
    updateScoreLabel();
    if (points > 0) emit(BattleEvent::Scored, points);
    m_collisionBubble = nullptr;
    afterScore();
    // With under four rows new ones are requested and touch is not switched on here; otherwise it
    // returns if m_canTouch allows.
    if (m_boardRow < 4) {
        scheduleOnce([this](float) { addMoreBubble(); }, kMoreRows, 0.3f);
        m_zoomCountdown -= m_zoomPostpone;
        m_zoomPostpone = 0;
    } else if (m_canTouch) {
        setTouchEnabled(true);
    }
    testEndLine(false);
    emit(BattleEvent::Settled);
}

void MainGameLayer::removeFromFallVecs(BoardBubbles* b) {
    auto it = std::find(fallVec.begin(), fallVec.end(), b);
    // A bubble not waiting in the queue is left alone. One that is waiting is erased first, so the
    // chain cannot remove it a second time.
    if (it == fallVec.end()) return;
    fallVec.erase(it);
    removeBoardBubble(b);
}

void MainGameLayer::removeFromClearRCs(BoardBubbles* b) {
    auto it = std::find(clearVec.begin(), clearVec.end(), b);
    if (it == clearVec.end()) return;
    clearVec.erase(it);
    removeBoardBubble(b);
}

// --- after the score ---------------------------------------------------------------------


void MainGameLayer::afterScore() {
    // The key is collected once its bubble has left the board.
    if (m_hasKeyPending) {
        // The key counts as held before modelsAfterShot runs.
        m_hasKeyPending = false;
        m_hasKey = true;
    }
    modelsAfterShot();
}
