#include "sim/BattleBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/BoardBubbles.h"
#include "battle/MyHeros.h"
#include "engine/core/Director.h"

using eng::Vec2;

namespace {

constexpr float kMinAngle = 14, kMaxAngle = 166, kAngleStep = 1;

}  // namespace

BattleBot::Choice BattleBot::evaluate(float angleDeg, int colour) const {
    Choice c;
    c.angleDeg = angleDeg;
    const float a = eng::degToRad(angleDeg);
    const RowCol cell = m_battle->predictLanding({std::cos(a), std::sin(a)});
    if (cell.row < 0) return c;
    c.cell = cell;
    MainGameLayer& b = *m_battle;

    // Same-colour group through the landing cell.
    std::vector<char> inGroup(grid::kRows * grid::kCols, 0);
    auto index = [](RowCol rc) { return rc.row * grid::kCols + rc.col; };
    std::vector<RowCol> stack{cell}, around;
    inGroup[index(cell)] = 1;
    int group = 1;
    bool keyNear = false;
    while (!stack.empty()) {
        RowCol rc = stack.back();
        stack.pop_back();
        around.clear();
        b.getAround(rc.row, rc.col, around);
        for (const RowCol& n : around) {
            BoardBubbles* nb = b.bubbleAt(n);
            if (!nb || inGroup[index(n)]) continue;
            if (nb->getBubbleSkill() == SKILL_KEY) keyNear = true;
            if (nb->getBubbleType() != colour) continue;
            inGroup[index(n)] = 1;
            ++group;
            stack.push_back(n);
        }
    }
    if (group >= 3) {
        c.cleared = group;
        // What no longer hangs from the ceiling once the group is gone.
        std::vector<char> held(grid::kRows * grid::kCols, 0);
        stack.clear();
        for (int col = 0; col < grid::kCols; ++col) {
            RowCol rc{b.m_linkRow, col};
            if (b.bubbleAt(rc) && !inGroup[index(rc)]) {
                held[index(rc)] = 1;
                stack.push_back(rc);
            }
        }
        while (!stack.empty()) {
            RowCol rc = stack.back();
            stack.pop_back();
            around.clear();
            b.getAround(rc.row, rc.col, around);
            for (const RowCol& n : around)
                if (b.bubbleAt(n) && !held[index(n)] && !inGroup[index(n)]) {
                    held[index(n)] = 1;
                    stack.push_back(n);
                }
        }
        bool keyFalls = false;
        int lifeSaved = 0;
        int needed = b.targetLeft(colour) > 0 ? std::min(group, b.targetLeft(colour)) : 0;
        for (int r = b.m_linkRow; r <= std::min(b.m_allRow, grid::kRows - 1); ++r)
            for (int col = 0; col < grid::kCols; ++col) {
                BoardBubbles* nb = b.bubbleAt({r, col});
                if (!nb || held[index({r, col})] || inGroup[index({r, col})]) continue;
                ++c.fallen;
                if (nb->getBubbleSkill() == SKILL_KEY) keyFalls = true;
                if (b.targetLeft(nb->getBubbleType()) > 0) ++needed;
                if (roadNeeds(nb->getBubbleSkill())) ++lifeSaved;
            }
        c.score = 100.0 * group + 120.0 * c.fallen + (keyFalls ? 5000 : 0) + (keyNear ? 300 : 0) + 150.0 * needed +
                  600.0 * lifeSaved;
        // The key decides a key level at once: without a star by then the level is lost. Taking it
        // sweeps every bubble in play, which scores too.
        const bool takesKey = keyFalls || keyNear;
        const double after = b.m_score + 100.0 * b.bubblesOnBoard();
        if (takesKey && b.m_playModel == MainGameLayer::kModeStory && b.m_starNum < 1 &&
            MainGameLayer::starsForScore(after, b.m_thresholds) < 1)
            c.score -= 20000;
    } else {
        // Build towards a group, high up, and keep away from the end line.
        const int depth = cell.row - b.m_linkRow;
        c.score = 30.0 * (group - 1) - 4.0 * depth - (depth > 7 ? 40.0 * (depth - 7) : 0) + (keyNear ? 20 : 0);
    }
    return c;
}

bool BattleBot::roadNeeds(int skill) const {
    const MyHeros* hero = m_battle->getHero();
    if (!hero) return false;
    // A car bitten below half its HP wants blood; a counter-attack car low on fuel wants fuel.
    if (skill == SKILL_BLOOD_BOARD) return hero->getCurHp() < 0.5f * hero->gethp();
    if (skill == SKILL_YOULIAO_BOARD) return hero->isCountModel() && hero->getPower() < 300;
    return false;
}

BattleBot::Choice BattleBot::choose(bool allowSwap) const {
    Choice best;
    BoardBubbles* ready = m_battle->m_readyBubble;
    BoardBubbles* wait = m_battle->m_waitBubble;
    if (!ready) return best;
    for (int pass = 0; pass < (allowSwap ? 2 : 1); ++pass) {
        BoardBubbles* shot = pass == 0 ? ready : wait;
        if (!shot) continue;
        const int colour = bubble::isColor(shot->getBubbleType()) ? shot->getBubbleType() : -1;
        for (float a = kMinAngle; a <= kMaxAngle; a += kAngleStep) {
            Choice c = evaluate(a, colour);
            if (c.cell.row < 0) continue;
            c.swapFirst = pass == 1;
            // Swapping costs half a second; only worth it for a clearly better shot.
            if (c.swapFirst) c.score -= 150;
            if (c.score > best.score) best = c;
        }
    }
    return best;
}

Vec2 BattleBot::touchPointFor(float angleDeg) const {
    const float a = eng::degToRad(angleDeg);
    const Vec2 dir{std::cos(a), std::sin(a)};
    const Vec2 from = m_battle->m_diNode->convertToWorldSpace({m_battle->m_shotNode->getPositionX(), m_battle->m_aspect * 85});
    const float bandY = m_battle->launcherWorldPos().y + 110;
    float t = (bandY - from.y) / dir.y;
    Vec2 p = from + dir * t;
    const float width = eng::Director::getInstance()->getWinSize().width;
    if (p.x < 1 || p.x > width - 1) {
        float edge = p.x < 1 ? 1 : width - 1;
        t = (edge - from.x) / dir.x;
        p = from + dir * t;
    }
    p.y = std::min(p.y, m_battle->boardTopWorldY() - 1);
    return p;
}

bool BattleBot::closeHint() const {
    if (!m_battle->m_tishiShown || !m_battle->getParent()) return false;
    eng::Node* skip = m_battle->getParent()->getChildByTag(MainGameLayer::kTagHintSkip);
    if (!skip) return false;
    auto* touch = eng::Director::getInstance()->getTouchDispatcher();
    touch->touchBegan(skip->getWorldPosition());
    touch->touchEnded(skip->getWorldPosition());
    return true;
}

void BattleBot::tick() {
    if (closeHint() || !m_battle->isReadyToShoot()) return;
    auto* touch = eng::Director::getInstance()->getTouchDispatcher();
    Choice c = choose(!m_pendingSwap);
    if (c.swapFirst) {
        m_pendingSwap = true;
        Vec2 ready = m_battle->m_diNode->convertToWorldSpace(m_battle->m_readyBubble->getPosition());
        touch->touchBegan(ready);
        touch->touchEnded(ready);
        return;
    }
    m_pendingSwap = false;
    Vec2 p = touchPointFor(c.angleDeg);
    touch->touchBegan(p);
    touch->touchEnded(p);
}
