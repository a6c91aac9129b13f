// The board's advance: whole-row moves, the slow creep, stacking a new formation on top, the
// ceiling bookkeeping and the end line.
#include <algorithm>

#include "battle/BattleTween.h"
#include "engine/action/Actions.h"
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

using eng::Vec2;

// Refills the board from above when the ceiling is within two rows of the top, except on general
// story levels, then slides it down by up to three rows. MoveUpOrDown runs even for zero rows,
// since its callback rebuilds the bubble list and gives touch back.
void MainGameLayer::addMoreBubble() {
    if (m_isOver) return;
    if ((m_playModel != kModeStory || m_levelModel != kModelGeneral) && m_linkRow < 2) {
        m_isMoving = false;
        int n = 0;
        // A draw may yield 0, meaning no formation; after twenty such draws formation 2 is used.
        for (int tries = 0; tries < 20 && n == 0; ++tries) n = getzhenlieOfNoEndModel();
        if (n == 0) n = 2;
        m_lastZhenlie = n;
        std::vector<BoardBubbles*> fresh = addbubbleByData(n);
        const int rows = m_zhenlieRows;
        // m_allRow is the index of the lowest row. With 85 there, 14 more rows end at index 99 and
        // fit, while 15 are refused.
        if (m_allRow + rows >= grid::kRows) {
            // The board holds 100 rows; a formation that does not fit is not stacked.
            eng::logError("formation %d (%d rows) does not fit above row %d; not stacked", n, rows, m_allRow);
            for (BoardBubbles* b : fresh) b->removeFromParent();
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < grid::kCols; ++c) removeAttachment({r, c});
        } else if (rows > 0) {
            // Bottom-up, so no bubble is overwritten before it has moved.
            for (int r = m_allRow; r >= 0; --r)
                for (int c = 0; c < grid::kCols; ++c) {
                    BoardBubbles* b = m_board[r][c];
                    if (!b) continue;
                    m_board[r][c] = nullptr;
                    moveAttachment({r, c}, {r + rows, c});
                    placeBubble(b, {r + rows, c});
                }
            // The new bubbles are entered only now, after the old ones have vacated the upper
            // rows.
            for (BoardBubbles* b : fresh) m_board[b->getRowIndex()][b->getColumnIndex()] = b;
            // The node rises by the height of the added rows. With ten rows, old row 2 becomes row
            // 12 and still appears at the same place on screen.
            m_allBubbleNode->setPositionY(m_allBubbleNode->getPositionY() + static_cast<float>(grid::ROW_HEIGHT * rows));
            m_headY = ceilingY();
            m_linkRow += rows;
            m_allRow += rows;
            m_atTop = false;
            eng::log("formation %d stacked on top: %d rows", n, rows);
        }
    }
    // A ceiling at row 11 gives a move of 3, one at row 2 a move of 2. Four or more visible rows
    // cancel the move, and in a lesson below the top the last rule wins: 6 for an empty board,
    // otherwise 0.
    int k = std::min(m_linkRow, 3);
    m_atTop = m_linkRow <= 3;
    if (m_boardRow >= 4) k = 0;
    if (m_inTeach && !m_atTop) k = m_listBubble.empty() ? 6 : 0;
    if (k > 0) emit(BattleEvent::RowsAdded, k);
    MoveUpOrDown(-k);
}

void MainGameLayer::MoveUpOrDown(int n) {
    eng::log("board moves %d rows (ceiling row %d, lowest row %d)", n, m_linkRow, m_allRow);
    // The flag reads the other way round: it is false while the board slides, and getListBubbles
    // sets it back to true.
    m_isMoving = false;
    if (n > 0) m_atTop = false;
    const float duration = std::abs(n) < 2 ? 0.2f : 0.5f;
    m_allBubbleNode->runAction(BattleTween::moveBy(duration, {0, n * grid::kRowHeightF}, [this]() {
        // The ceiling row has to be settled first, because getListBubbles scans downward from
        // m_linkRow.
        getLinkPos();
        getListBubbles();
        touchEable();
    }));
}

void MainGameLayer::getLinkPos() {
    // At the top there is nothing left above the ceiling, so row 0 is taken without measuring.
    if (m_atTop) {
        m_linkRow = 0;
        return;
    }
    m_headY = ceilingY();
    m_linkRow = rowOfHead();
}

// Rebuilds the list of bubbles in play and the special lists from the grid. Rows above the ceiling
// are left out, so they cannot be seen by anything that walks m_listBubble.
void MainGameLayer::getListBubbles() {
    m_listBubble.clear();
    m_ciliVec.clear();
    m_hasField = false;
    m_shihuaVec.clear();
    const int last = std::min(m_allRow, grid::kRows - 1);
    for (int r = std::max(m_linkRow, 0); r <= last; ++r)
        for (int c = 0; c < grid::kCols; ++c) {
            BoardBubbles* b = m_board[r][c];
            if (!b) continue;
            if (b->m_isMubanChange) b->runChangeMuban();
            if (b->m_isBianse) b->runBianse();
            if (b->getBubbleSkill() == SKILL_CILI) {
                m_ciliVec.push_back(b);
                m_hasField = true;
                b->runBianCiChang();
            }
            if (b->m_isShihua) m_shihuaVec.push_back(b);
            firstSightHint(b);
            m_listBubble.push_back(b);
        }
    // Both ends count: ceiling row 4 and lowest row 9 make six rows.
    m_boardRow = m_allRow - m_linkRow + 1;
    m_isMoving = true;
    fallBubble();
    if (m_resolvingShot) {
        // The lift after a clear moved the ceiling: what fell is the shot's, scored with it once.
        m_shotFallen += m_fallCount;
        return;
    }
    m_score += m_fallCount * 100;
    updateScoreLabel();
}

void MainGameLayer::touchEable() {
    if (m_canTouch) setTouchEnabled(true);
}

void MainGameLayer::adjustBoardVec() {
    const int r = rowOfHead();
    // This is reached from each creep step, so the full rebuild waits until the ceiling has
    // crossed into another row.
    if (r == m_linkRow) return;
    m_linkRow = r;
    getListBubbles();
}

void MainGameLayer::creepBoard() {
    m_allBubbleNode->setPositionY(m_allBubbleNode->getPositionY() - kCreepPerFrame);
    const float d = diTopInBoard();
    // Without a down line, l equals d, so the refill branch below is not entered.
    const float l = downLine ? downLine->getPositionY() - 25 : d;
    bool refilled = false;
    if (d > l) {
        m_headY = l;
        if (m_playModel != kModeStory || m_levelModel != kModelGeneral) {
            m_isMoving = false;
            addMoreBubble();
            refilled = true;
        }
    } else {
        m_headY = d;
    }
    if (testEndLine(true)) return;
    // After a refill the slide's own callback rebuilds the list, so it is not done here too.
    if (!refilled) adjustBoardVec();
}

bool MainGameLayer::testEndLine(bool duringCreep) {
    if (m_isOver || !m_shotNode || !m_allBubbleNode) return m_isOver;
    Vec2 launcher = m_shotNode->getParent()->convertToWorldSpace(m_shotNode->getPosition());
    // The line is converted into the board's own space, where the lowest row is measured, so the
    // creeping node needs no separate correction.
    const float e = m_allBubbleNode->convertToNodeSpace(launcher + Vec2{0, kEndLineAboveLauncher}).y;
    const float b = getPosByRowAndColByNode({m_allRow, 0}).y;
    // The row comparison keeps a board with nothing below the ceiling from losing.
    if (m_allRow >= m_linkRow && b - kLoseMargin < e) {
        eng::log("已到最低！！！游戏失败！！");
        loseBy(LossReason::EndLine);
        return true;
    }
    if (duringCreep && m_warnLine) {
        const bool warn = m_allRow >= m_linkRow && b - kWarnMargin < e;
        // The fade starts only when the line turns from hidden to visible; otherwise it would
        // start anew on each creep step.
        if (warn && !m_warnLine->isVisible()) {
            m_warnLine->setVisible(true);
            m_warnLine->setOpacity(255);
            m_warnLine->runAction(eng::Sequence::create(eng::FadeTo::create(0.3f, 0), eng::FadeTo::create(0.3f, 255)));
        } else if (!warn) {
            m_warnLine->setVisible(false);
        }
    }
    return false;
}
