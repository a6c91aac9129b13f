/*
 * Picks shots by trying them on paper against the live board and plays them as touches sent
 * through the dispatcher. For each aim from 14 to 166 degrees the landing cell is predicted and
 * scored by what would leave the board, and the best angle is turned into a screen point. The
 * board itself is only read: removals are marks in arrays with one entry per cell, shared by the
 * colour fill, the special effects and the fall count. The frame driver handles hints first, then
 * lessons, then a shot, and a swap uses up a tick of its own.
 */
#include "sim/BattleBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/BoardBubbles.h"
#include "battle/MyHeros.h"
#include "engine/core/Director.h"

using eng::Vec2;

namespace {

// Both ends are tried, which makes 153 aims per bubble, and shake clamps to the same limits.
// Staying clear of 0 and 180 also keeps the sine that touchPointFor divides by away from zero.
constexpr float kMinAngle = 14, kMaxAngle = 166, kAngleStep = 1;

}  // namespace

namespace {

using Marks = std::vector<char>;
// Row-major position in a Marks array. The cell must lie on the grid, as nothing here checks the
// range.
int index(RowCol rc) { return rc.row * grid::kCols + rc.col; }

// The same-colour group through a cell (the cell counted), marked in group.
int floodColour(const MainGameLayer& b, RowCol from, int colour, Marks& group, bool& keyNear) {
    // A cell is marked when it is pushed, so it counts once however many neighbours lead to it.
    // The start cell counts even while empty: a landing cell touching a pair of the shot's colour
    // gives 3.
    std::vector<RowCol> stack{from}, around;
    group[index(from)] = 1;
    int size = 1;
    while (!stack.empty()) {
        RowCol rc = stack.back();
        stack.pop_back();
        around.clear();
        b.getAround(rc.row, rc.col, around);
        for (const RowCol& n : around) {
            BoardBubbles* nb = b.bubbleAt(n);
            if (!nb || group[index(n)]) continue;
            // The key is noted before the colour test, so one that merely touches the group is
            // seen without joining it.
            if (nb->getBubbleSkill() == SKILL_KEY) keyNear = true;
            // A colour-change bubble on the board matches any colour, and the fill carries on
            // through it.
            if (nb->getBubbleType() != colour && nb->getBubbleSkill() != SKILL_COLORCHANGE_BOARD) continue;
            group[index(n)] = 1;
            ++size;
            stack.push_back(n);
        }
    }
    return size;
}

// Result of countFalls. The pointers are borrowed from the board and hold only while it stays
// unchanged.
struct Falls {
    int fallen = 0;
    bool keyFalls = false;
    std::vector<const BoardBubbles*> bubbles;
};

// Bubbles left hanging from nothing once the marked cells are gone.
Falls countFalls(const MainGameLayer& b, const Marks& removed) {
    // Support starts from the bubbles in m_linkRow and spreads through occupied, unmarked
    // neighbours; what it never reaches falls. If B hangs only from A and C only from B, removing
    // B leaves A held and makes C fall.
    Marks held(grid::kRows * grid::kCols, 0);
    std::vector<RowCol> stack, around;
    for (int col = 0; col < grid::kCols; ++col) {
        RowCol rc{b.m_linkRow, col};
        if (b.bubbleAt(rc) && !removed[index(rc)]) {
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
            if (b.bubbleAt(n) && !held[index(n)] && !removed[index(n)]) {
                held[index(n)] = 1;
                stack.push_back(n);
            }
    }
    Falls f;
    // Row m_allRow is included, capped at the last row of the grid. Marked cells are passed over
    // so that no bubble counts as both cleared and fallen.
    for (int r = b.m_linkRow; r <= std::min(b.m_allRow, grid::kRows - 1); ++r)
        for (int col = 0; col < grid::kCols; ++col) {
            BoardBubbles* nb = b.bubbleAt({r, col});
            if (!nb || held[index({r, col})] || removed[index({r, col})]) continue;
            ++f.fallen;
            f.bubbles.push_back(nb);
            if (nb->getBubbleSkill() == SKILL_KEY) f.keyFalls = true;
        }
    return f;
}

}  // namespace

// The switch gathers candidate cells, which may be empty or repeated; the loop at the end marks
// and counts each occupied one once. Cells already marked on entry are not counted again.
int BattleBot::specialCells(BubbleSkill s, RowCol cell, const BoardBubbles* hit, std::vector<char>& removed,
                            bool& keyTaken) const {
    const MainGameLayer& b = *m_battle;
    const eng::Vec2 at = b.getPosByRowAndColByNode(cell);
    std::vector<RowCol> cells;
    switch (s) {
        case SKILL_BOMB: cells = b.cellsWithin(at, static_cast<int>(b.skillRank(1))); break;
        case SKILL_BLOOD: cells = b.cellsWithin(at, static_cast<int>(b.skillRank(7))); break;
        case SKILL_YOULIAO: cells = b.cellsWithin(at, static_cast<int>(b.skillRank(8))); break;
        case SKILL_GOLD: {
            cells = b.cellsWithin(at, 1);
            // The rank here limits the number of cells, not the reach: with rank 3 and five cells
            // found, the first three are kept. Taking the minimum means resize can only shrink the
            // list.
            cells.resize(std::min<std::size_t>(cells.size(), static_cast<std::size_t>(b.skillRank(6))));
            break;
        }
        // The row of the bubble that was hit may differ from the landing row and takes precedence;
        // without a hit the landing row is used.
        case SKILL_LINECLEAR: cells = b.rowCells(hit ? hit->getRowIndex() : cell.row); break;
        case SKILL_MAGNETIC: {
            // The hit bubble supplies the colour, so no hit, or a hit on ammunition, takes
            // nothing.
            if (!hit || hit->getBubbleType() == TYPE_BULLET) break;
            // The chain takes the nearest of the colour; counting the nearest few is close enough.
            std::vector<std::pair<float, RowCol>> same;
            for (BoardBubbles* x : b.m_listBubble)
                if (x->getBubbleType() == hit->getBubbleType())
                    same.push_back({x->getPosition().distance(at), {x->getRowIndex(), x->getColumnIndex()}});
            std::sort(same.begin(), same.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
            same.resize(std::min<std::size_t>(same.size(), static_cast<std::size_t>(b.skillRank(3))));
            for (const auto& p : same) cells.push_back(p.second);
            break;
        }
        // Each coloured neighbour is filled in its own colour and the shot counts as one more: a
        // pair gives 2 + 1 = 3 and goes, a group of one gives 2 and stays. Two neighbours in the
        // same group list its cells twice, which the final loop sorts out.
        case SKILL_COLORCHANGE: {
            std::vector<RowCol> around;
            b.getAround(cell.row, cell.col, around);
            for (const RowCol& n : around) {
                const BoardBubbles* nb = b.bubbleAt(n);
                if (!nb || removed[index(n)] || !bubble::isColor(nb->getBubbleType())) continue;
                Marks group(grid::kRows * grid::kCols, 0);
                bool keyNear = false;
                if (floodColour(b, n, nb->getBubbleType(), group, keyNear) + 1 < 3) continue;
                for (int i = 0; i < grid::kRows * grid::kCols; ++i)
                    if (group[i]) cells.push_back({i / grid::kCols, i % grid::kCols});
            }
            break;
        }
        default: break;  // rainbow, lift, steel ball and ammunition clear only themselves
    }
    int n = 0;
    for (const RowCol& rc : cells) {
        if (removed[index(rc)] || !b.bubbleAt(rc)) continue;
        removed[index(rc)] = 1;
        ++n;
        if (b.bubbleAt(rc)->getBubbleSkill() == SKILL_KEY) keyTaken = true;
    }
    return n;
}

BattleBot::Choice BattleBot::evaluate(float angleDeg, const BoardBubbles* shot) const {
    Choice c;
    c.angleDeg = angleDeg;
    const float a = eng::degToRad(angleDeg);
    BoardBubbles* hit = nullptr;
    const RowCol cell = m_battle->predictLanding({std::cos(a), std::sin(a)}, &hit);
    // Nowhere to land: the Choice keeps its row of -1, which choose takes as a sign to drop this
    // aim.
    if (cell.row < 0) return c;
    c.cell = cell;
    const MainGameLayer& b = *m_battle;
    const BubbleSkill skill = shot->getBubbleSkill();
    const bool special = !bubble::isPlainSkill(skill);
    if (hit && hit->getBubbleSkill() == SKILL_KEY) {
        // Any shot on the key takes the whole board; it ends the level, so only with a star in hand.
        const double after = b.m_score + 100.0 * b.bubblesOnBoard();
        const bool starless = b.m_playModel == MainGameLayer::kModeStory && b.m_starNum < 1 &&
                              MainGameLayer::starsForScore(after, b.m_thresholds) < 1;
        // The winning value tops ordinary scores. The starless one is still above the -1e9 a
        // Choice starts with, so the shot remains possible when nothing better exists.
        c.score = starless ? -20000 : 1e6;
        return c;
    }

    Marks removed(grid::kRows * grid::kCols, 0);
    bool keyNear = false, keyTaken = false;
    int group = 1;
    if (special) {
        c.cleared = specialCells(skill, cell, hit, removed, keyTaken);
    } else {
        // A shot without a colour gets -1 in place of a type.
        const int colour = bubble::isColor(shot->getBubbleType()) ? shot->getBubbleType() : -1;
        group = floodColour(b, cell, colour, removed, keyNear);
        removed[index(cell)] = 0;  // the shot's own cell is empty today
        // The fill already counts the shot, so 3 means two bubbles on the board. A smaller group
        // removes nothing and its marks are wiped, but its size is kept for the build-up score at
        // the end.
        if (group >= 3) c.cleared = group;
        else removed.assign(removed.size(), 0);
    }
    if (c.cleared > 0) {
        const Falls f = countFalls(b, removed);
        c.fallen = f.fallen;
        // Colour targets still open and what the car needs, among what leaves the board.
        int needed = 0, lifeSaved = 0;
        for (int i = 0; i < grid::kRows * grid::kCols; ++i)
            if (removed[i])
                if (const BoardBubbles* x = b.bubbleAt({i / grid::kCols, i % grid::kCols}))
                    needed += b.targetLeft(x->getBubbleType()) > 0;
        // The loop above sees only bubbles on the board, so the shot has to be added separately.
        if (!special && b.targetLeft(shot->getBubbleType()) > 0) ++needed;  // the shot itself
        for (const BoardBubbles* x : f.bubbles) {
            needed += b.targetLeft(x->getBubbleType()) > 0;
            lifeSaved += roadNeeds(x->getBubbleSkill());
        }
        // Clearing three and dropping two, with no bonuses, gives 300 + 240 = 540. A dropped
        // bubble is worth more than a cleared one, so between equal groups the one with more
        // hanging from it wins.
        c.score = 100.0 * c.cleared + 120.0 * c.fallen + (f.keyFalls || keyTaken ? 5000 : 0) + (keyNear ? 300 : 0) +
                  150.0 * needed + 600.0 * lifeSaved;
        // The key decides a key level at once: without a star by then the level is lost. Taking it
        // sweeps every bubble in play, which scores too.
        const bool takesKey = f.keyFalls || keyTaken || keyNear;
        const double after = b.m_score + 100.0 * b.bubblesOnBoard();
        // The 20000 outweighs the 5000 for a key, so in story mode a key shot that would end
        // without a star ranks far below an ordinary one. Merely touching the key with the group
        // counts as taking it.
        if (takesKey && b.m_playModel == MainGameLayer::kModeStory && b.m_starNum < 1 &&
            MainGameLayer::starsForScore(after, b.m_thresholds) < 1)
            c.score -= 20000;
        return c;
    }
    // Build towards a group, high up, and keep away from the end line; a special that takes nothing
    // goes as high as it can.
    const int depth = cell.row - b.m_linkRow;
    // A pair at depth 3 gives 30 - 12 = 18; a single bubble at depth 10 gives -40 - 120 = -160.
    // The most possible is 50, a pair at depth 0 next to a key, while clearing even one cell
    // starts at 100.
    c.score = (special ? 0 : 30.0 * (group - 1)) - 4.0 * depth - (depth > 7 ? 40.0 * (depth - 7) : 0) +
              (keyNear ? 20 : 0);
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

// The generator is kept as a pointer and drawn from later, so it must outlive the bot. With null
// the bot plays at full strength whatever value is given.
void BattleBot::setStrength(double strength, std::mt19937* rng) {
    m_strength = std::clamp(strength, 0.0, 1.0);
    m_rng = rng;
}

bool BattleBot::seesAim() const {
    if (m_strength >= 1 || !m_rng) return true;
    // At strength 0.5 the chance is 1/3 + 1/3, so about two aims in three are weighed. Full
    // strength returns earlier and draws nothing.
    return std::uniform_real_distribution<double>(0, 1)(*m_rng) < 1.0 / 3 + 2.0 / 3 * m_strength;
}

float BattleBot::shake(float angleDeg) const {
    if (m_strength >= 1 || !m_rng) return angleDeg;
    // This is a standard deviation: strength 0.6 gives 2 degrees, and single draws can stray
    // further until the clamp stops them.
    const double sigma = 5.0 * (1 - m_strength);
    const double noisy = angleDeg + std::normal_distribution<double>(0, sigma)(*m_rng);
    return static_cast<float>(std::clamp(noisy, static_cast<double>(kMinAngle), static_cast<double>(kMaxAngle)));
}

BattleBot::Choice BattleBot::choose(bool allowSwap) const {
    Choice best;
    BoardBubbles* ready = m_battle->m_readyBubble;
    BoardBubbles* wait = m_battle->m_waitBubble;
    if (!ready) return best;
    // A weaker player thinks of swapping less often.
    if (allowSwap && m_strength < 1 && m_rng) allowSwap = std::uniform_real_distribution<double>(0, 1)(*m_rng) < m_strength;
    // The first pass tries the ready bubble, the second the waiting one.
    for (int pass = 0; pass < (allowSwap ? 2 : 1); ++pass) {
        BoardBubbles* shot = pass == 0 ? ready : wait;
        if (!shot) continue;
        for (float a = kMinAngle; a <= kMaxAngle; a += kAngleStep) {
            if (!seesAim()) continue;
            Choice c = evaluate(a, shot);
            if (c.cell.row < 0) continue;
            c.swapFirst = pass == 1;
            // Swapping costs half a second; only worth it for a clearly better shot.
            if (c.swapFirst) c.score -= 150;
            if (c.score > best.score) best = c;
        }
    }
    // The shake comes after the scoring, so cell and score still describe the intended aim. If no
    // aim was weighed or none landed, the default of 90 degrees is shaken and returned.
    best.angleDeg = shake(best.angleDeg);
    return best;
}

Vec2 BattleBot::touchPointFor(float angleDeg) const {
    const float a = eng::degToRad(angleDeg);
    const Vec2 dir{std::cos(a), std::sin(a)};
    const Vec2 from = m_battle->m_diNode->convertToWorldSpace({m_battle->m_shotNode->getPositionX(), m_battle->m_aspect * 85});
    const float bandY = m_battle->launcherWorldPos().y + 110;
    // Follows the ray up to the band height. From (320, 100) at 45 degrees with the band at 210,
    // the point is (430, 210).
    float t = (bandY - from.y) / dir.y;
    Vec2 p = from + dir * t;
    const float width = eng::Director::getInstance()->getWinSize().width;
    // Past a side, the point moves back along the same ray, which keeps the angle and lowers the
    // height: on a screen 400 wide the example becomes (399, 179).
    if (p.x < 1 || p.x > width - 1) {
        float edge = p.x < 1 ? 1 : width - 1;
        t = (edge - from.x) / dir.x;
        p = from + dir * t;
    }
    p.y = std::min(p.y, m_battle->boardTopWorldY() - 1);
    return p;
}

bool BattleBot::closeHint() const {
    // The chest's new bubble, read and skipped as the first-sight hints are.
    if (eng::Node* chestSkip = m_battle->m_showChest ? m_battle->getChildByTag(606) : nullptr) {
        auto* touch = eng::Director::getInstance()->getTouchDispatcher();
        touch->touchBegan(chestSkip->getWorldPosition());
        touch->touchEnded(chestSkip->getWorldPosition());
        return true;
    }
    // This skip node hangs under the battle's parent, whereas the chest's is a child of the battle
    // itself.
    if (!m_battle->m_tishiShown || !m_battle->getParent()) return false;
    eng::Node* skip = m_battle->getParent()->getChildByTag(MainGameLayer::kTagHintSkip);
    if (!skip) return false;
    auto* touch = eng::Director::getInstance()->getTouchDispatcher();
    touch->touchBegan(skip->getWorldPosition());
    touch->touchEnded(skip->getWorldPosition());
    return true;
}

// True means the lesson has claimed this frame, even when nothing was tapped because the launcher
// is not ready; tick then fires no shot of its own.
bool BattleBot::playLesson() {
    MainGameLayer& b = *m_battle;
    if (b.m_teachStep == 0 || b.isOver()) return false;
    auto* touch = eng::Director::getInstance()->getTouchDispatcher();
    auto tapAt = [touch](Vec2 p) {
        touch->touchBegan(p);
        touch->touchEnded(p);
    };
    // A skip button of the step on show: read the lesson and go on.
    for (int tag : {601, 603, 609, 610, 611, 612, 613, 614, 615, 616, 617})
        if (eng::Node* skip = b.getChildByTag(tag)) {
            tapAt(skip->getWorldPosition());
            return true;
        }
    const bool ready = b.isReadyToShoot();
    switch (b.m_teachStep) {
        case 1003: case 1006: case 302: case 305:  // the shot the step asks for
            // A zero vector stands for no target, and nothing is tapped then.
            if (ready && b.lessonTarget() != Vec2{}) tapAt(b.lessonTarget());
            return true;
        case 201:
            if (ready && b.m_readyBubble) tapAt(b.m_diNode->convertToWorldSpace(b.m_readyBubble->getPosition()));
            return true;
        case 301: case 304:
            if (eng::Node* slot = b.m_skillSlots[b.m_teachStep == 301 ? 1 : 2]; ready && slot)
                tapAt(slot->convertToWorldSpace({slot->getContentSize().width / 2, slot->getContentSize().height / 2}));
            return true;
        default:
            // When the lesson is not paused the result is false and tick goes on to an ordinary
            // shot.
            return b.m_lessonPaused;  // waiting for the lesson's own event; shots are refused meanwhile
    }
}

void BattleBot::tick() {
    // The order matters: a hint is closed before a lesson acts, and either one ends the tick, so
    // at most one action happens per call.
    if (closeHint() || playLesson() || !m_battle->isReadyToShoot()) return;
    auto* touch = eng::Director::getInstance()->getTouchDispatcher();
    // After a swap the next choice may not swap again, otherwise the two bubbles could be
    // exchanged back and forth without a shot. The flag is cleared once a shot goes out.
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
