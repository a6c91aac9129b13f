// Aim, flight and landing: the sight line, firing, the per-frame flight step, the collision tests
// and snapping the shot into a cell.
#include <algorithm>
#include <cmath>

#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "battle/SlingShot.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using eng::Vec2;

namespace {

// Bubbles a shot flies through. The flight takes them off the board on the way, while
// predictLanding merely ignores them.
bool passesThrough(const BoardBubbles* b) {
    return b->getBubbleSkill() == SKILL_KONG || b->getBubbleSkill() == SKILL_GOLD_BOARD;
}

Vec2 stepBy(Vec2 p, Vec2 dir) {
    return {static_cast<float>(p.x + dir.x * MainGameLayer::kShotStep),
            static_cast<float>(p.y + dir.y * MainGameLayer::kShotStep)};
}

}  // namespace

bool MainGameLayer::isCollisionWithBubble(Vec2 p1, float r1, Vec2 p2, float r2) {
    // Strictly less: two bubbles of radius 30 whose centres are exactly 60 apart do not collide.
    return p1.distance(p2) < r1 + r2;
}

// Walks the aim line in steps of the flight's length, turning at the walls, until it meets the
// ceiling or a bubble. Points are kept in the launcher's coordinates, while the tests use the
// board's, through diToBoard.
void MainGameLayer::setSightLinePoint(Vec2 from, Vec2 to) {
    m_sightPoints.clear();
    Vec2 d = (to - from).normalized();
    Vec2 p = from;
    // A line that does not rise would bounce between the walls for ever; the cap bounds the rest.
    for (int i = 0; i < kSightPointLimit && d.y > 0; ++i) {
        // Stored before the step, so the last point lies one step short of whatever stopped the
        // line.
        m_sightPoints.push_back(p);
        p = stepBy(p, d);
        Vec2 q = diToBoard(p);
        if (q.y > m_headY) break;
        if (p.x < kWallInset || p.x >= m_boardSize.width - kWallInset) d.x = -d.x;
        RowCol c = getRowColByPosByNode(q);
        if (isValidPos(c) && bubbleAt(c)) break;
        std::vector<RowCol> around;
        getAround(c.row, c.col, around);
        bool near = false;
        for (const RowCol& n : around)
            if (n.row <= c.row && bubbleAt(n) &&
                isCollisionWithBubble(getPosByRowAndColByNode(n), 30, q, 30)) {
                near = true;
                break;
            }
        if (near) break;
    }
    if (m_slingShot) m_slingShot->setSightPointVec(m_sightPoints, m_catOwned);
}

void MainGameLayer::fireTowards(Vec2 target) {
    // Refuses while a shot exists, from firing until execOver clears m_shotBubble, because flight
    // and landing work on that single pointer.
    if (!m_readyBubble || !m_waitBubble || m_shotBubble) return;
    m_shotBubble = m_readyBubble;
    attachTrail(m_shotBubble);
    m_isFlying = true;
    m_diNode->reorderChild(m_shotBubble, 11);
    chageWaitToReady();
    const BubbleSkill s = m_shotBubble->getBubbleSkill();
    // Back to 1 for every shot, so a rank from an earlier special shot does not carry over. The
    // size checks guard the indexes, and a rank of zero or less also counts as 1, or the shot
    // would earn nothing or lose points.
    scoreDeg = 1.0f;
    if (s == SKILL_LINECLEAR && m_skillDataVec.size() >= 2) scoreDeg = m_skillDataVec[1].rank;
    if (s == SKILL_GANGQIU && m_skillDataVec.size() >= 10) scoreDeg = m_skillDataVec[9].rank;
    if (scoreDeg <= 0) scoreDeg = 1.0f;
    m_isAiming = false;
    replayCannon();
    playEffect("bubblesend.mp3");
    m_shotDir = (target - readyPos()).normalized();
    if (m_shotDir.y <= 0) m_shotDir = {0, 1};  // the aim band lies above the launcher
    if (s == SKILL_GANGQIU) runGangAnis2();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || (!scene->getChildByTag(611) && !scene->getChildByTag(606))) setTouchEnabled(false);
    showStepsLeft();
    emit(BattleEvent::Fired, m_shotBubble->getBubbleType());
}

bool MainGameLayer::isCollisionWithBorder2() {
    float x = m_shotBubble->getPositionX();
    if (x < kWallInset || x > m_boardSize.width - kWallInset) {
        // Only x turns. The next step has the same length and undoes the crossing, so the shot is
        // back inside before the following test and does not turn twice.
        m_shotDir.x = -m_shotDir.x;
        return true;
    }
    return false;
}

bool MainGameLayer::isCOllisionWithCiChang() {
    Vec2 q = diToBoard(m_shotBubble->getPosition());
    for (BoardBubbles* field : m_ciliVec) {
        if (!field->m_ciliOn) continue;
        // The second radius is 0, so the shot's centre has to be inside the field. The first
        // active field in the list wins.
        if (!isCollisionWithBubble(field->getPosition(), kFieldRadius, q, 0)) continue;
        eng::log("shot captured by the magnetic field at (%d, %d)", field->getRowIndex(), field->getColumnIndex());
        // Once captured, the shot heads for the field's centre and moveShotOneStep asks no further
        // fields until landShot resets this.
        m_inField = true;
        m_fieldBubble = field;
        m_shotDir = (field->getPosition() - q).normalized();
        return true;
    }
    return false;
}

bool MainGameLayer::isCollisionWithTopBorder2() {
    Vec2 q = diToBoard(m_shotBubble->getPosition());
    eng::log("shot at height %.1f, ceiling %.1f", q.y, m_headY);
    return q.y > m_headY;
}

// Tests the shot's own cell first, then the neighbours, and returns true when the flight must end.
// It also changes the board: bubbles that do not stop the shot are removed here.
bool MainGameLayer::isCollision2() {
    Vec2 q = diToBoard(m_shotBubble->getPosition());
    RowCol c = getRowColByPosByNode(q);
    std::vector<RowCol> around;
    getAround(c.row, c.col, around);
    // A shot turned back below the launcher (a field under it pulled it down) ends like a ceiling hit.
    if ((around.empty() && isCollisionWithTopBorder2()) || m_shotBubble->getPositionY() < 0) {
        m_collisionBubble = nullptr;
        // The flag makes findClearBubble take the shot off again instead of matching it. It needs
        // downLine to be more than 25 above m_headY.
        if (downLine && downLine->getPositionY() - 25 > m_headY) m_ceilingHit = true;
        return true;
    }
    const bool steel = m_shotBubble->getBubbleSkill() == SKILL_GANGQIU;
    if (isValidPos(c)) {
        if (BoardBubbles* b = bubbleAt(c)) {
            // A steel shot breaks what is in its own cell and flies on. A key there falls through
            // to the next branch and stops it.
            if (steel && b->getBubbleSkill() != SKILL_KEY) {
                removeFromList(b);
                clearCell(b);
                removeGangQiuAtkBubble(b);
            } else if (!passesThrough(b)) {
                m_collisionBubble = b;
                const int skill = b->getBubbleSkill();
                if (skill == SKILL_MOPING) playBurst("mofapingbaozha", b);
                else if (skill == SKILL_FANZHI) playBurst("fanzhibaozha", b);
                else if (skill == SKILL_X2) playBurst("baozhaX2", b);
                return true;
            } else {
                eng::log("shot passes through (%d, %d)", c.row, c.col);
                // List and cell are cleared before the removal, so removeBoardBubble finds the
                // cell empty and takes the attachment with the bubble.
                removeFromList(b);
                clearCell(b);
                removeBoardBubble(b);
            }
        }
    }
    for (const RowCol& n : around) {
        if (n.row > c.row) continue;
        // The cell is read afresh, since the neighbours are kept as positions and a bubble may
        // have gone during this same test.
        BoardBubbles* b = bubbleAt(n);
        if (!b || !isCollisionWithBubble(getPosByRowAndColByNode(n), 30, q, 30)) continue;
        if (steel) {
            removeFromList(b);
            clearCell(b);
            removeGangQiuAtkBubble(b);
        } else if (!passesThrough(b)) {
            m_collisionBubble = b;
            return true;
        } else {
            removeFromList(b);
            clearCell(b);
            removeBoardBubble(b);
        }
    }
    return false;
}

bool MainGameLayer::moveShotOneStep() {
    // Wall and field are tested at the old position so that a new direction already applies to
    // this step; the collision test needs the new position.
    isCollisionWithBorder2();
    if (m_hasField && !m_inField) isCOllisionWithCiChang();
    m_shotBubble->setPosition(stepBy(m_shotBubble->getPosition(), m_shotDir));
    return isCollision2();
}

RowCol MainGameLayer::snapCell(Vec2 p, Vec2 dir) const {
    // Bounded: a path with no free cell behind it must not spin the frame loop.
    for (int i = 0; i < 64; ++i) {
        RowCol rc = getRowColByPosByNode(p);
        if (isValidPos(rc) && bubbleAt(rc)) {
            int r = rc.row;
            // The cell is taken, so try the row below, on the side the shot came from. Odd rows
            // sit shifted: from (4, 3) a shot going right gets (5, 2) and one going left (5, 3);
            // from (5, 3) they get (6, 3) and (6, 4).
            rc = dir.x > 0 ? RowCol{r + 1, rc.col - ((r + 1) % 2)} : RowCol{r + 1, rc.col + ((r + 2) % 2)};
        }
        if (!isValidPos(rc) && rc.col > 9) {
            // Turns the local copy of the direction, so the walk back follows the path as mirrored
            // at the wall; m_shotDir is untouched.
            dir.x = -dir.x;
            rc.col -= 1;
        }
        if (isValidPos(rc) && !bubbleAt(rc)) return rc;
        // No free cell here, so go one step back along the path and try again.
        p = {static_cast<float>(p.x - dir.x * kShotStep), static_cast<float>(p.y - dir.y * kShotStep)};
    }
    // Fall back to a free cell beside the bubble that was hit.
    if (m_collisionBubble) {
        std::vector<RowCol> around;
        getAround(m_collisionBubble->getRowIndex(), m_collisionBubble->getColumnIndex(), around);
        for (const RowCol& n : around)
            if (!bubbleAt(n)) return n;
    }
    return {-1, -1};
}

void MainGameLayer::adjustBubblePosition2() {
    BoardBubbles* flying = m_shotBubble;
    Vec2 p = diToBoard(flying->getPosition());
    RowCol rc = snapCell(p, m_shotDir);
    BoardBubbles* landed = nullptr;
    // The flying bubble is replaced by a new one of the same type and skill, made only if there is
    // a cell for it. Without one m_shotBubble becomes null, which execSKillBubble accepts as a
    // vanished shot.
    if (rc.row >= 0) landed = getBubbleByType(flying->getBubbleType(), flying->getBubbleSkill());
    flying->removeFromParent();
    m_shotBubble = landed;
    if (!landed) {
        eng::logError("landed shot found no free cell; it vanishes");
        return;
    }
    m_bubbleBatch->addChild(landed);
    placeBubble(landed, rc);
    // findClearBubble collects its group from this list, so the shot has to be in it to count
    // towards the three.
    m_listBubble.push_back(landed);
}

void MainGameLayer::landShot() {
    m_inField = false;
    m_fieldBubble = nullptr;
    eng::log("shot landed, ceiling row %d", m_linkRow);
    m_isFlying = false;
    playEffect("touch.mp3");
    // Read before the snap, which may leave m_shotBubble null.
    m_shootType = m_shotBubble->getBubbleType();
    adjustBubblePosition2();
    if (BoardBubbles* c = m_collisionBubble) {
        // The bubble that was hit stops its changes before the match below reads it.
        if (c->m_isBianse || c->m_isMubanChange) {
            c->m_isBianse = false;
            c->m_isMubanChange = false;
            c->stopBianse();
            c->stopChangeMuban();
        }
    }
    m_shotDir = {0, 0};
    emit(BattleEvent::Landed, m_shotBubble ? m_shotBubble->getRowIndex() : -1);
    execSKillBubble(m_shotBubble);
}

RowCol MainGameLayer::predictLanding(Vec2 dir, BoardBubbles** collided) const {
    if (collided) *collided = nullptr;
    // The same steps as the flight (walls, magnetic fields as they are now, the collision rule),
    // but reading the board only: air and coin bubbles are flown through without popping them.
    dir = dir.normalized();
    if (dir.y <= 0) return {-1, -1};
    Vec2 p = readyPos();
    bool captured = false;
    // The cap ends paths that reach neither ceiling nor bubble; they return row -1, as a direction
    // that does not rise does.
    for (int step = 0; step < 400; ++step) {
        float x = p.x;
        if (x < kWallInset || x > m_boardSize.width - kWallInset) dir.x = -dir.x;
        if (m_hasField && !captured) {
            const Vec2 q = diToBoard(p);
            for (BoardBubbles* field : m_ciliVec)
                if (field->m_ciliOn && isCollisionWithBubble(field->getPosition(), kFieldRadius, q, 0)) {
                    captured = true;
                    dir = (field->getPosition() - q).normalized();
                    break;
                }
        }
        p = stepBy(p, dir);
        Vec2 q = diToBoard(p);
        RowCol c = getRowColByPosByNode(q);
        std::vector<RowCol> around;
        getAround(c.row, c.col, around);
        // A ceiling landing leaves collided null, which lets the caller tell it from a bubble hit.
        if (around.empty() && q.y > m_headY) return snapCell(q, dir);
        BoardBubbles* hit = nullptr;
        // The shot's own cell goes first, as in the flight, and a hit there makes the neighbour
        // loop stop at once.
        if (isValidPos(c))
            if (BoardBubbles* b = bubbleAt(c); b && !passesThrough(b)) hit = b;
        for (const RowCol& n : around) {
            if (hit) break;
            if (n.row > c.row) continue;
            BoardBubbles* b = bubbleAt(n);
            if (b && !passesThrough(b) && isCollisionWithBubble(getPosByRowAndColByNode(n), 30, q, 30)) hit = b;
        }
        if (hit) {
            if (collided) *collided = hit;
            return snapCell(q, dir);
        }
    }
    return {-1, -1};
}
