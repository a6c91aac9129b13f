// Special shots: what a bomb, magnet, line clear, rainbow, steel ball, coin, health, fuel, colour
// change or lift shot does when it lands, with its effects, and the key sweep.
#include <algorithm>
#include <cmath>

#include "battle/BattleTween.h"
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using eng::Vec2;

namespace {

// Turns a landed special shot into a list of cells, marks bubbles and plays the effect.
// execSpecialShot picks the handler by skill; the measures above it find cells by radius or row,
// and skillRank supplies the strength. The handlers share m_collisionBubble, the bubble that was
// hit, and the chosen marks, which double as visited marks in the searches. A bomb or line that
// reaches the key is replaced by a sweep of the whole board, which keySweepOver scores and closes
// once clearVec is empty.
constexpr const char* kLinkTimer = "magneticUpdate";
constexpr int kLinkTicks = 16;  // the link sprites go after 17 ticks of 0.01 s
constexpr float kSteelStep = 30 * 0.8f;

void appendOnce(std::vector<RowCol>& list, RowCol rc) {
    if (std::find(list.begin(), list.end(), rc) == list.end()) list.push_back(rc);
}

RowCol cellOf(const BoardBubbles* b) { return {b->getRowIndex(), b->getColumnIndex()}; }

}  // namespace

// --- shared measures --------------------------------------------------------------------------

float MainGameLayer::skillRank(int id) const {
    // An id without an entry ranks 0, which gives the handlers their smallest effect: bomb reach
    // 30, no magnet links, one coin cell.
    for (const SKILLDATA& d : m_skillDataVec)
        if (d.id == id) return d.rank;
    return 0;
}

std::vector<RowCol> MainGameLayer::cellsWithin(Vec2 centre, int f) const {
    // The limit is strict and runs between centres: f 0 gives 30, f 1 gives 90, f 2 gives 150, so
    // a bubble exactly 90 away is left out at f 1.
    const float reach = 30.f + 60.f * static_cast<float>(f);
    std::vector<RowCol> out;
    for (BoardBubbles* b : m_listBubble)
        if (b->getPosition().distance(centre) < reach) out.push_back(cellOf(b));
    return out;
}

std::vector<RowCol> MainGameLayer::rowCells(int row) const {
    std::vector<RowCol> out;
    for (int c = 0; c < grid::kCols; ++c)
        if (bubbleAt({row, c})) out.push_back({row, c});
    return out;
}

std::vector<RowCol> MainGameLayer::keySweepCells() const {
    std::vector<RowCol> list;
    int key = -1;
    for (BoardBubbles* b : m_listBubble) {
        // Takes the first key found; with the key at index 2 of 5, entries 2 and 4 change places
        // and the rest keep their order.
        if (b->getBubbleSkill() == SKILL_KEY && key < 0) key = static_cast<int>(list.size());
        list.push_back(cellOf(b));
    }
    // The key leaves last; a board without its key in the list keeps its order.
    if (key >= 0) std::swap(list[key], list.back());
    return list;
}

bool MainGameLayer::holdsKey(const std::vector<RowCol>& list) const {
    for (const RowCol& rc : list)
        if (BoardBubbles* b = bubbleAt(rc); b && b->getBubbleSkill() == SKILL_KEY) return true;
    return false;
}

// --- dispatch ---------------------------------------------------------------------------------

std::vector<RowCol> MainGameLayer::execSpecialShot(BoardBubbles* shot, BubbleSkill s) {
    const RowCol at = cellOf(shot);
    switch (s) {
        case SKILL_KEY: return keySweep();
        case SKILL_MAGNETIC: return magnetChain(shot);
        // Bomb and line lists are checked for the key after their effect has started; a hit on it
        // swaps the list for the whole board.
        case SKILL_BOMB: return sweepIfKey(bombBlast(shot));
        case SKILL_LINECLEAR: return sweepIfKey(lineBeam(shot));
        case SKILL_RAINBOW: recolourAround(shot); return {};
        case SKILL_GOLD: return coinField(shot);
        case SKILL_BLOOD: return convertWithin(shot, static_cast<int>(skillRank(7)), SKILL_BLOOD_BOARD);
        case SKILL_YOULIAO: return convertWithin(shot, static_cast<int>(skillRank(8)), SKILL_YOULIAO_BOARD);
        case SKILL_COLORCHANGE: return wildcardGroups(shot);
        case SKILL_NITROGEN: liftBoard(); return {at};
        case SKILL_GANGQIU:
        case SKILL_NITROGENBLT:
        case SKILL_BOMBBLT:
        case SKILL_BANZI:
        case SKILL_QUANJI: return {at};
        default: return {};  // the ammunition and unused skills make no list
    }
}

std::vector<RowCol> MainGameLayer::sweepIfKey(std::vector<RowCol> list) {
    return holdsKey(list) ? keySweep() : list;
}

std::vector<RowCol> MainGameLayer::keySweep() {
    // m_keySweeping stays up until keySweepOver takes it down. The list is built from the whole
    // board, so the smaller list of a bomb or line is dropped.
    m_isSettle = true;
    m_keySweeping = true;
    return keySweepCells();
}

void MainGameLayer::markCells(const std::vector<RowCol>& list) {
    for (const RowCol& rc : list)
        if (BoardBubbles* b = bubbleAt(rc)) b->setHasChose(true);
}

// --- bomb --------------------------------------------------------------------------------------

std::vector<RowCol> MainGameLayer::bombBlast(BoardBubbles* shot) {
    // The shot's cell goes in by itself, so the list holds it whether or not m_listBubble has the
    // shot; appendOnce then drops the second find.
    std::vector<RowCol> list{cellOf(shot)};
    for (const RowCol& rc : cellsWithin(shot->getPosition(), static_cast<int>(skillRank(1)))) appendOnce(list, rc);
    markCells(list);
    runBombAni(shot);
    return list;
}

void MainGameLayer::runBombAni(BoardBubbles* shot) {
    eng::Node* at = eng::Node::create();
    at->setPosition(m_diNode->convertToNodeSpace(shot->getWorldPosition()));
    m_diNode->addChild(at, 12);
    auto* blast = BubbleAnimations::create(BubbleAnimations::kSkeleton, "zhadanbaozha", BubbleAnimations::kOnceThenEnd);
    at->addChild(blast);
    // The blast leaves on its own when it ends; the node that carries it goes just after.
    at->runAction(eng::Sequence::create(eng::DelayTime::create(blast->getSpinTime() + 0.1f), eng::RemoveSelf::create()));
}

// --- line clear --------------------------------------------------------------------------------

std::vector<RowCol> MainGameLayer::lineBeam(BoardBubbles* shot) {
    // The row cleared is that of the bubble hit, which can differ from the shot's own; with no hit
    // the shot's row is used.
    BoardBubbles* hit = m_collisionBubble ? m_collisionBubble : shot;
    std::vector<RowCol> list{cellOf(shot)};
    for (const RowCol& rc : rowCells(hit->getRowIndex())) appendOnce(list, rc);
    markCells(list);

    auto* beam = BubbleAnimations::create(BubbleAnimations::kSkeleton, "hengxiao", BubbleAnimations::kLoop);
    const float shift = hit->getRowIndex() % 2 ? 60.f : 30.f;
    beam->setPosition(m_diNode->convertToNodeSpace(hit->getWorldPosition()) - Vec2{shift, 0});
    // The anchor follows the column, 0.4 for column 4, so the beam, stretching fivefold, grows
    // from the hit cell to both sides in proportion.
    beam->setAnchorPoint({hit->getColumnIndex() * 0.1f, 0.5f});
    beam->setShowCBF(768, 1);
    m_diNode->addChild(beam, 12);
    beam->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 5, 1), eng::DelayTime::create(0.5f),
                                          eng::RemoveSelf::create()));
    return list;
}

// --- magnet ------------------------------------------------------------------------------------

std::vector<RowCol> MainGameLayer::magnetChain(BoardBubbles* shot) {
    std::vector<RowCol> list{cellOf(shot)};
    BoardBubbles* hit = m_collisionBubble;
    // Without a bubble hit, or with a TYPE_BULLET one, there is no colour to chain and the shot
    // goes alone.
    if (!hit || hit->getBubbleType() == TYPE_BULLET) return list;
    std::vector<BoardBubbles*> candidates;
    for (BoardBubbles* b : m_listBubble)
        if (b != shot && b->getBubbleType() == hit->getBubbleType()) {
            b->setIsMagnetic(true);
            candidates.push_back(b);
        }
    // The rank is the number of links, not cells: rank 3 with 5 candidates gives 3 links and a
    // list of 4 cells, the shot included. Fewer candidates end the chain early.
    const int links = static_cast<int>(skillRank(3));
    BoardBubbles* current = shot;
    for (int made = 0; made < links && !candidates.empty(); ++made) {
        auto nearest = candidates.begin();
        float best = current->getPosition().distance((*nearest)->getPosition());
        for (auto it = candidates.begin() + 1; it != candidates.end(); ++it) {
            const float d = current->getPosition().distance((*it)->getPosition());
            if (d < best) {
                best = d;
                nearest = it;
            }
        }
        BoardBubbles* picked = *nearest;
        candidates.erase(nearest);
        list.push_back(cellOf(picked));
        picked->setHasChose(true);
        drawLink(current, picked);
        // The next link is measured from the bubble just taken, so the chain wanders on instead of
        // fanning out from the shot.
        current = picked;
    }
    shot->setHasChose(true);
    if (!m_linkAniVec.empty()) {
        // A new chain restarts the count, so links still showing from an earlier one stay until
        // the new ones go.
        m_linkTicks = 0;
        schedule([this](float dt) { magneticUpdate(dt); }, kLinkTimer, 0.01f);
    }
    return list;
}

void MainGameLayer::drawLink(BoardBubbles* from, BoardBubbles* to) {
    const Vec2 a = m_diNode->convertToNodeSpace(from->getWorldPosition());
    const Vec2 b = m_diNode->convertToNodeSpace(to->getWorldPosition());
    const Vec2 d = b - a;
    auto* link = BubbleAnimations::create(BubbleAnimations::kSkeleton, "citie", BubbleAnimations::kLoop);
    link->setAnchorPoint({0, 0.5f});
    link->setPosition((a + b) * 0.5f);
    // Scale 1 stands for a length of 160, so bubbles 80 apart get 0.5.
    link->setScaleX(d.length() / 160);
    // 57.2957795 turns radians into degrees; taking the angle from 360 reverses the sense of
    // turning, so a link pointing straight up, 90 degrees, gets 270.
    link->setRotation(360 - std::atan2(d.y, d.x) * 57.2957795f);
    m_diNode->addChild(link, 10);
    m_linkAniVec.push_back(link);
}

void MainGameLayer::magneticUpdate(float) {
    if (++m_linkTicks <= kLinkTicks) return;
    unschedule(kLinkTimer);
    for (eng::Node* link : m_linkAniVec) link->removeFromParent();
    m_linkAniVec.clear();
    m_linkTicks = 0;
}

// --- rainbow -----------------------------------------------------------------------------------

BubleType MainGameLayer::rainbowColour() {
    auto colourOf = [](const BoardBubbles* b) { return b && !bubble::isSpecialType(b->getBubbleType()); };
    if (colourOf(m_readyBubble)) return m_readyBubble->getBubbleType();
    // A swap already running is not started again: the colour comes from what is ready now.
    if (!m_isSwapping && m_waitBubble) swapWaitToReady();
    if (colourOf(m_readyBubble)) return m_readyBubble->getBubbleType();
    return bubble::randomColor();
}

void MainGameLayer::recolourAround(BoardBubbles* shot) {
    shot->setBubbleSkill(SKILL_PLAIN);
    // With nothing hit there is no patch to colour, so the shot is taken out of the list and its
    // cell and leaves by removeBubbleAction.
    if (!m_collisionBubble) {
        removeFromList(shot);
        clearCell(shot);
        removeBubbleAction(shot);
        return;
    }
    std::vector<RowCol> cells{cellOf(shot)};
    // One more than the rank, so rank 0 still reaches 90.
    for (const RowCol& rc : cellsWithin(shot->getPosition(), static_cast<int>(skillRank(9) + 1)))
        if (bubbleAt(rc)->getBubbleType() != TYPE_BULLET) appendOnce(cells, rc);
    // Asked once, before the loop: it may swap the launcher or draw at random, and the whole patch
    // must get one colour.
    const BubleType c = rainbowColour();
    for (const RowCol& rc : cells) {
        BoardBubbles* b = bubbleAt(rc);
        if (!b) continue;
        eng::Node* burst = makeAnimation(1, "caihongbaozha2", 1);
        burst->setPosition(b->getPosition());
        m_allBubbleNode->addChild(burst, 5);
        // Unmarked, so that a later search by colour can take the bubble up.
        b->setHasChose(false);
        // A changing bubble stops in its new colour; its inner colour goes with the change.
        if (b->m_isBianse) b->removeChildByTag(BoardBubbles::kInnerBubbleTag);
        b->stopChangeMuban();
        b->stopBianse();
        b->m_isMubanChange = false;
        b->changeBoardImage(c, SKILL_PLAIN);
    }
}

// --- coin, health and fuel ---------------------------------------------------------------------

std::vector<RowCol> MainGameLayer::coinField(BoardBubbles* shot) {
    // The size counts the shot: rank 6 gives 7 cells, and max keeps it at 1 or more before the
    // cast to an unsigned type.
    const std::size_t size = static_cast<std::size_t>(std::max(1, static_cast<int>(skillRank(6) + 1)));
    std::vector<RowCol> field{cellOf(shot)};
    shot->setHasChose(true);
    std::vector<RowCol> around;
    for (bool grew = true; grew && field.size() < size;) {
        grew = false;
        // Spreads breadth first: field grows while it is walked, so entries are reached by index,
        // which stays valid when push_back moves the storage.
        for (std::size_t i = 0; i < field.size() && field.size() < size; ++i) {
            around.clear();
            getAround(field[i].row, field[i].col, around);
            for (const RowCol& n : around) {
                BoardBubbles* b = bubbleAt(n);
                // Skips empty cells, cells already in the field or marked earlier, and TYPE_BULLET
                // ones, which therefore also block the spread.
                if (!b || b->gethasChose() || b->getBubbleType() == TYPE_BULLET) continue;
                b->setHasChose(true);
                field.push_back(n);
                grew = true;
                if (field.size() >= size) break;
            }
        }
    }
    for (const RowCol& rc : field)
        if (BoardBubbles* b = bubbleAt(rc)) b->changeBoardImage(TYPE_BULLET, SKILL_GOLD_BOARD);
    return field;
}

std::vector<RowCol> MainGameLayer::convertWithin(BoardBubbles* shot, int f, BubbleSkill into) {
    std::vector<RowCol> list{cellOf(shot)};
    for (const RowCol& rc : cellsWithin(shot->getPosition(), f)) appendOnce(list, rc);
    for (const RowCol& rc : list) {
        // Needs the shot to be in the grid already, as the listed cells are read back through
        // bubbleAt.
        BoardBubbles* b = bubbleAt(rc);
        // A TYPE_BULLET bubble keeps its picture and skill but is still marked and listed; the
        // others stop their timers before they change.
        if (b->getBubbleType() != TYPE_BULLET) {
            b->stopObstacleTimers();
            b->changeBoardImage(TYPE_BULLET, into);
        }
        b->setHasChose(true);
    }
    return list;
}

// --- colour change -----------------------------------------------------------------------------

std::vector<RowCol> MainGameLayer::wildcardGroups(BoardBubbles* shot) {
    shot->setBubbleSkill(SKILL_COLORCHANGE_BOARD);
    if (!m_collisionBubble) {
        shot->setHasChose(true);
        return {cellOf(shot)};
    }
    std::vector<BoardBubbles*> kept;  // members of the groups kept so far, in order
    auto isKept = [&kept](const BoardBubbles* b) { return std::find(kept.begin(), kept.end(), b) != kept.end(); };
    int groups = 0;
    std::vector<RowCol> around;
    getAround(shot->getRowIndex(), shot->getColumnIndex(), around);
    m_nudged.fill(false);
    for (const RowCol& n : around) {
        BoardBubbles* start = bubbleAt(n);
        if (!start || groups == 3) continue;
        if (start->gethasChose()) continue;  // a neighbour of the same colour took it into its group
        // The shot, a neighbour of every start, joins each search in that search's colour.
        shot->setHasChose(false);
        findSameBubble(start);
        std::vector<BoardBubbles*> group;
        for (BoardBubbles* b : m_listBubble)
            if (b->gethasChose() && !isKept(b)) group.push_back(b);
        // A shot kept with an earlier group is not in this one and is counted back in: after 2
        // reds with the shot, 2 blues make 2 + 1 = 3 and are kept, while 1 green makes 2 and is
        // dropped.
        const std::size_t members = group.size() + (isKept(shot) ? 1 : 0);
        if (members < 3) {
            // The rejected bubbles are unmarked, or the next search's group would pick them up.
            for (BoardBubbles* b : group) b->setHasChose(false);
            continue;
        }
        kept.insert(kept.end(), group.begin(), group.end());
        ++groups;
    }
    // Only the kept groups stay marked: later searches and the stone hits read the marks.
    for (BoardBubbles* b : m_listBubble) b->setHasChose(isKept(b));
    std::vector<RowCol> list;
    for (BoardBubbles* b : kept) list.push_back(cellOf(b));
    eng::log("colour change: %d groups, %zu cells (power 3)", groups, list.size());
    return list;
}

// --- lift --------------------------------------------------------------------------------------

void MainGameLayer::liftBoard() {
    // Lifts by no more than m_boardRow rows: with 2 rows and rank 3 the smaller of 2 and 4 is
    // taken, 60 in all. The node moves, so the bubbles keep their rows and columns.
    const int k = std::min(m_boardRow, static_cast<int>(skillRank(5) + 1));
    if (k > 0) m_allBubbleNode->setPositionY(m_allBubbleNode->getPositionY() + 30.f * static_cast<float>(k));
}

// --- steel ball ----------------------------------------------------------------------------------

void MainGameLayer::runGangAnis2() {
    playEffect("gangqiu_sound.mp3");
    if (!m_shotBubble) return;
    // Copies, so the tracing can bounce and move them and leave the real shot alone.
    Vec2 d = m_shotDir;
    Vec2 p = m_shotBubble->getPosition();
    auto place = [this](const char* picture, Vec2 at, float rotation, float sx, float sy) {
        eng::Sprite* sp = eng::Sprite::create(picture);
        if (!sp) return;
        sp->setPosition(at);
        sp->setRotation(rotation);
        sp->setScaleX(sx);
        sp->setScaleY(sy);
        m_diNode->addChild(sp, 12);
        sp->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
    };
    auto angle = [](Vec2 v) { return std::atan2(v.y, v.x) * 180 / 3.14f; };
    place("jiguang01.png", p - d * 15, 270 - angle(d), 1, 1);
    // Bounded like the sight line: a flat direction never reaches the ceiling.
    for (int i = 0; i < kSightPointLimit && d.y > 0; ++i) {
        p = p + d * kSteelStep;
        // The flip comes after the step, so a piece may lie slightly past the wall line and the
        // next one heads back in.
        if (p.x < kWallInset || p.x >= m_boardSize.width - kWallInset) d.x = -d.x;
        if (diToBoard(p).y > m_headY) {
            place("jiguang01.png", p, 90 - angle(d), 1, 1);
            break;
        }
        place("jiguang02.png", p, 90 - angle(d), 0.7f, 1.2f);
    }
}

void MainGameLayer::removeGangQiuAtkBubble(BoardBubbles* b) {
    eng::log("steel ball smashes (%d, %d)", b->getRowIndex(), b->getColumnIndex());
    removeBoardBubble(b);
}

// --- key sweep ---------------------------------------------------------------------------------

void MainGameLayer::keySweepOver() {
    // The clear queue runs one bubble a frame at most: the key, last, must be gone first.
    if (!clearVec.empty()) {
        scheduleOnce([this](float) { keySweepOver(); }, "keySweepOver", 0.05f);
        return;
    }
    // No fall and no settling follow a sweep; its cells still score like any cleared cells.
    m_keySweeping = false;
    m_shotBubble = nullptr;
    // Combos 0 and 1 count once and the factor stops at 8: combo 3 with 10 cells and scoreDeg 1
    // gives 3 * 10 * 100 = 3000.
    const int multiplier = m_combo < 2 ? 1 : std::min(m_combo, 8);
    const int points = static_cast<int>(multiplier * m_clearCount * 100 * scoreDeg);
    m_score += points;
    updateScoreLabel();
    if (points > 0) emit(BattleEvent::Scored, points);
    // Zeroed with the shot state before afterScore, so these cells are not scored twice.
    m_clearCount = 0;
    m_resolvingShot = false;
    m_collisionBubble = nullptr;
    afterScore();
}
