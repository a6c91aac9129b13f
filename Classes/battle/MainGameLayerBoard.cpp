// The board grid, the ceiling search, the level model and the formations.
#include <algorithm>
#include <cstdio>

#include "battle/BoardBubbles.h"
#include "common/HCSVFile.h"
#include "battle/MainGameLayer.h"
#include "battle/CellCodes.h"
#include "common/ParseXML.h"
#include "profile/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using eng::Vec2;

// --- grid ------------------------------------------------------------------------------------

double MainGameLayer::boardHeight() const {
    // Without the bubble node the height is 0, so the cell and position conversions below still
    // run but give results for a board of zero height.
    return m_allBubbleNode ? m_allBubbleNode->getContentSize().height : 0.0;
}

Vec2 MainGameLayer::getPosByRowAndColByNode(RowCol rc) const { return grid::cellToPos(rc, boardHeight()); }

RowCol MainGameLayer::getRowColByPosByNode(Vec2 p) const { return grid::posToCell(p, boardHeight()); }

bool MainGameLayer::isValidPos(int row, int col) const { return grid::isValid(row, col, m_linkRow); }

void MainGameLayer::getAround(int row, int col, std::vector<RowCol>& out) const {
    grid::appendNeighbours(row, col, m_linkRow, out);
}

BoardBubbles* MainGameLayer::bubbleAt(RowCol rc) const {
    // Null means either an empty cell or one outside the grid, so callers can pass neighbour cells
    // or stale indices without a range check of their own.
    if (rc.row < 0 || rc.row >= grid::kRows || rc.col < 0 || rc.col >= grid::kCols) return nullptr;
    return m_board[rc.row][rc.col];
}

// Flood fill from row m_linkRow. Bubbles still unflagged afterwards have no chain of neighbours to
// that row. The flag doubles as the visited mark, so the old flags must be cleared first: a
// leftover true would stop the fill at that bubble.
void MainGameLayer::checkLinkHead() {
    for (BoardBubbles* b : m_listBubble) b->setLinkHead(false);
    std::vector<BoardBubbles*> heads;
    for (int col = 0; col < grid::kCols; ++col) {
        BoardBubbles* b = bubbleAt({m_linkRow, col});
        if (!b) continue;
        b->setLinkHead(true);
        heads.push_back(b);
    }
    // The heads are all flagged before the first spread, so the fill from one head stops at the
    // others instead of walking along the row through them.
    for (BoardBubbles* b : heads) setLinkToHead(b);
}

// Recurses once per newly flagged bubble. It starts from the bubble's own stored indices, so these
// must agree with m_board or the wrong neighbours are visited.
void MainGameLayer::setLinkToHead(BoardBubbles* b) {
    RowCol around[6];
    const int count = grid::neighbours(b->getRowIndex(), b->getColumnIndex(), m_linkRow, around);
    for (int i = 0; i < count; ++i) {
        BoardBubbles* n = bubbleAt(around[i]);
        if (!n || n->getLinkHead()) continue;
        n->setLinkHead(true);
        setLinkToHead(n);
    }
}

// Position, stored index and grid cell change together here. The cell the bubble came from is not
// emptied, so call clearCell before this: afterwards the old index is gone.
void MainGameLayer::placeBubble(BoardBubbles* b, RowCol rc) {
    b->setPosition(getPosByRowAndColByNode(rc));
    b->setRowColIndex(rc.row, rc.col);
    m_board[rc.row][rc.col] = b;
}

void MainGameLayer::clearCell(BoardBubbles* b) {
    // Only the bubble's own cell: a stale index must never empty a neighbour's cell.
    RowCol rc{b->getRowIndex(), b->getColumnIndex()};
    if (bubbleAt(rc) == b) m_board[rc.row][rc.col] = nullptr;
}

// Drops the bubble from the three lists only; its grid cell, attachment and scene node are left to
// the caller.
void MainGameLayer::removeFromList(BoardBubbles* b) {
    auto drop = [b](std::vector<BoardBubbles*>& v) { v.erase(std::remove(v.begin(), v.end(), b), v.end()); };
    drop(m_listBubble);
    drop(m_ciliVec);
    drop(m_shihuaVec);
}

// The group is taken by value because it gets sorted by address for the binary search, which
// leaves the caller's order untouched.
void MainGameLayer::removeFromLists(std::vector<BoardBubbles*> taken) {
    // One pass per list for a whole group: a large clear must not cost a pass per bubble.
    std::sort(taken.begin(), taken.end());
    auto drop = [&taken](std::vector<BoardBubbles*>& v) {
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&taken](BoardBubbles* b) { return std::binary_search(taken.begin(), taken.end(), b); }),
                v.end());
    };
    drop(m_listBubble);
    drop(m_ciliVec);
    drop(m_shihuaVec);
}

eng::Node* MainGameLayer::attachment(RowCol rc) const {
    // The tag encodes the cell: row 3, column 7 gives the base plus 37. Tags are unique only while
    // columns stay below 10.
    return m_allBubbleNode ? m_allBubbleNode->getChildByTag(kTagAttachmentBase + 10 * rc.row + rc.col) : nullptr;
}

void MainGameLayer::removeAttachment(RowCol rc) {
    if (eng::Node* a = attachment(rc)) a->removeFromParent();
}

void MainGameLayer::moveAttachment(RowCol from, RowCol to) {
    eng::Node* a = attachment(from);
    if (!a) return;
    a->setPosition(getPosByRowAndColByNode(to));
    // The tag is the only link between an attachment and its cell, so it must change with the
    // position. The target cell should have no attachment left, or two nodes would answer to one
    // tag.
    a->setTag(kTagAttachmentBase + 10 * to.row + to.col);
}

Vec2 MainGameLayer::diToBoard(Vec2 p) const {
    if (!m_diNode || !m_allBubbleNode) return p;
    // The two nodes have separate coordinate systems, so the point goes through world space. With
    // either node missing it comes back unchanged.
    return m_allBubbleNode->convertToNodeSpace(m_diNode->convertToWorldSpace(p));
}

float MainGameLayer::diTopInBoard() const {
    if (!m_diNode || !m_allBubbleNode) return 0;
    Vec2 top = m_diNode->convertToWorldSpace({0, m_diNode->getContentSize().height});
    return m_allBubbleNode->convertToNodeSpace(top).y;
}

float MainGameLayer::ceilingY() const {
    float d = diTopInBoard();
    // The lower of two limits: the top edge of m_diNode, or 25 units under downLine once that
    // sprite exists.
    return downLine ? std::min(d, downLine->getPositionY() - 25) : d;
}

int MainGameLayer::rowOfHead() const {
    // The row can come out above row 0 or beyond the board; every loop over rows relies on 0..99.
    return std::clamp(getRowColByPosByNode({0, m_headY - 15}).row, 0, grid::kRows - 1);
}

int MainGameLayer::bubblesOnBoard() const {
    int n = 0;
    for (const auto& row : m_board)
        for (BoardBubbles* b : row) n += b ? 1 : 0;
    return n;
}

// --- level model -----------------------------------------------------------------------------

namespace {

// With the factor of 10000 these stand for 4000, 6000, 10000 and 12000 points.
constexpr std::array<float, 4> kDefaultFactors{0.4f, 0.6f, 1.0f, 1.2f};

// Star thresholds as multiples of 10000 points; beyond this no level can be scored.
constexpr float kMaxFactor = 1000;

// Fills a local copy first, so a rejected text leaves the caller's thresholds as they were. The
// last factor must be above zero because m_maxScore is computed from it.
bool parseFactors(const char* text, std::array<float, 4>& out) {
    std::array<float, 4> f{};
    if (HCSVFile::toFloats(text, f.data(), 4) != 4 || f[3] <= 0) return false;
    for (float v : f)
        if (v < 0 || v > kMaxFactor) return false;
    out = f;
    return true;
}

}  // namespace

// Sets up a story level from its row in zoomModel.csv: column 0 is the model, 1 the level, 2 the
// limit, 3 the score factors, and 4 onwards the targets. Other play modes return at once. Both
// ways out call startModel last, when thresholds, limits and targets are in place.
void MainGameLayer::getCurLvModel() {
    if (m_playModel != kModeStory) return;
    UserInfo* user = UserInfo::shardUserInfo();
    const int level = m_level;
    HCSVFile table;
    table.openFile("zoomModel.csv");
    int found = -1;
    for (int r = 0; r < table.getRowNum(); ++r)
        if (HCSVFile::toInt(table.getData(r, 1)) == level) {
            found = r;
            break;
        }
    m_thresholds = kDefaultFactors;
    m_targetVec.clear();
    int model = found >= 0 ? HCSVFile::toInt(table.getData(found, 0)) : kModelGeneral;
    if (found >= 0 && (model < kModelGeneral || model > kModelColor)) {
        eng::logError("zoomModel.csv: level %d has unknown model %d; played as the general model", level, model);
        // Resetting found sends an unknown model down the same fallback path as a level with no
        // row, so none of the row's other columns are used.
        found = -1;
        model = kModelGeneral;
    }
    m_levelModel = model;
    // The step counter and the clock frame belong to their own models.
    if (m_stepbg) m_stepbg->setVisible(model == kModelStep);
    if (m_clock) m_clock->setVisible(model == kModelTime);
    if (found < 0) {
        if (m_stepbg) m_stepbg->setVisible(false);
        if (m_clock) m_clock->setVisible(false);
        user->addSpriteCache(m_playModel, kModelGeneral);
        m_maxScore = m_thresholds[3] * 10000;
        startModel();
        return;
    }
    int limit = HCSVFile::toInt(table.getData(found, 2));
    if (model == kModelStep) m_stepLimit = limit > 0 ? limit : 100;
    if (model == kModelTime) m_timeLimit = limit > 0 ? limit : 120;
    // Levels up to 4 of the general model keep the default factors whatever column 3 holds.
    if (model != kModelGeneral || level > 4) {
        if (!parseFactors(table.getData(found, 3), m_thresholds)) {
            eng::logWarn("zoomModel.csv: level %d has bad score factors; defaults used", level);
            m_thresholds = kDefaultFactors;
        }
    }
    m_maxScore = m_thresholds[3] * 10000;
    if (model != kModelGeneral) {
        for (int c = 4; c < table.getColsByRows(found); ++c) {
            const char* cell = table.getData(found, c);
            if (!*cell) continue;
            STEPMAP t;
            // A target cell needs two integers, a colour code and a count above zero. Empty cells
            // are passed over silently, malformed ones with a warning.
            if (std::sscanf(cell, "%d %d", &t.type, &t.num) == 2 && bubble::isColor(t.type) && t.num > 0)
                m_targetVec.push_back(t);
            else
                eng::logWarn("zoomModel.csv: level %d target \"%s\" skipped", level, cell);
        }
    }
    user->addSpriteCache(m_playModel, model);
    if (model == kModelColor) {
        HCSVFile chase;
        chase.openFile("zoomModelColor.csv");
        // In this table the level is in column 0, and the entries start at column 2.
        for (int r = 0; r < chase.getRowNum(); ++r)
            if (HCSVFile::toInt(chase.getData(r, 0)) == level) {
                for (int c = 2; c < chase.getColsByRows(r); ++c) m_chaseZoomList.emplace_back(chase.getData(r, c));
                break;
            }
        // For this model the limit column is read as the road length, with 1000 standing in for
        // zero or less.
        m_roadLength = limit > 0 ? limit : 1000;
        if (m_stepbg) m_stepbg->setVisible(false);
        if (m_clock) m_clock->setVisible(false);
    }
    startModel();
}

// Picks a formation number: 1000 to 1009 in story mode, otherwise by elapsed time, with higher
// numbers coming in as play goes on. A branch sets either n, which is final, or d, which is still
// adjusted at the end.
int MainGameLayer::getzhenlieOfNoEndModel() {
    auto& rng = eng::Random::instance();
    if (m_playModel == kModeStory) return 1000 + static_cast<int>(rng.below(10));
    const float t = m_elapsed;
    int d = 0;
    int n = 0;
    auto plain = [&](int v) { d = v; };
    if (t < 120) {
        plain(2 + rng.below(9));
    } else if (t < 300) {
        // Rolls 20 to 99 pass, so 80 in 100 draws give 11 to 20 and the rest fall back to 2 to 10.
        if (rng.below(100) > 19) n = 11 + rng.below(10);
        else plain(2 + rng.below(9));
    } else if (t < 600) {
        // v runs from 2 to 100: 70 of the 99 values lead to 21 to 30, 20 lead to 11 to 20, and the
        // last 9 are used as they are.
        int v = 2 + rng.below(99);
        if (v > 30) n = 21 + rng.below(10);
        else if (v > 10) n = 11 + rng.below(10);
        else plain(v);
    } else if (t < 780) {
        int v = 2 + rng.below(99);
        if (v > 30) n = 31 + rng.below(10);
        else plain(v);
    } else if (t < 900) {
        int v = 2 + rng.below(99);
        if (v > 40) n = 41 + rng.below(10);
        else plain(v);
    } else {
        int v = 1 + rng.below(98);
        if (v > 50) n = 51 + rng.below(10);
        else plain(v);
    }
    // Plain rolls below 5 are lifted by 4, so 1 becomes 5 and 4 becomes 8; formations 1 to 4 are
    // never returned.
    if (d != 0) n = d < 5 ? d + 4 : d;
    // A repeat moves on by one, so 60 drawn twice running gives 61, and that formation can be
    // requested too. m_lastZhenlie is only read here; the caller has to update it.
    if (n == m_lastZhenlie) n += 1;
    return n;
}

int MainGameLayer::convertBubbleType(int code) const {
    const bool keyLevel = m_playModel == kModeStory && m_levelModel != kModelStep && m_levelModel != kModelTime &&
                          m_levelModel != kModelColor;
    return placementCode(code, m_playModel == kModeCounter, keyLevel);
}

void MainGameLayer::addBubbleToBoardVec(int row, int col, int code, std::vector<BoardBubbles*>& out) {
    if (code == 0 || !m_bubbleBatch) return;
    // One code space serves both kinds: a colour code becomes the bubble's type, any other code
    // becomes the skill of a TYPE_BULLET bubble.
    const bool colour = bubble::isColor(code);
    BoardBubbles* b = colour ? BoardBubbles::create(static_cast<BubleType>(code), SKILL_PLAIN)
                             : BoardBubbles::create(TYPE_BULLET, static_cast<BubbleSkill>(code));
    if (!b) {
        eng::logError("formation cell (%d, %d): no bubble for code %d", row, col, code);
        return;
    }
    m_bubbleBatch->addChild(b);
    b->setPosition(getPosByRowAndColByNode({row, col}));
    b->setRowColIndex(row, col);
    out.push_back(b);
    const Vec2 pos = b->getPosition();
    const int tag = kTagAttachmentBase + 10 * row + col;
    switch (code) {
        case SKILL_KEY:
            // Only one key animation exists, placed at the first key cell met. It carries no cell
            // tag, so attachment() and moveAttachment() do not find it.
            if (!m_keyAnimation) {
                m_keyAnimation = makeAnimation(1, "fanqiepao", 0);
                m_keyAnimation->setPosition(pos);
                m_allBubbleNode->addChild(m_keyAnimation, -1);
            }
            break;
        case SKILL_CILI: {
            eng::Node* a = makeAnimation(1, "cili", 0);
            a->setPosition(pos);
            m_allBubbleNode->addChild(a, 0, tag);
            break;
        }
        case SKILL_MOPING:
        case SKILL_FANZHI:
        case SKILL_BIANSE: {
            const char* effect = code == SKILL_MOPING ? "mofapao" : code == SKILL_FANZHI ? "fanzhi" : "bianhuan";
            eng::Node* a = makeAnimation(0, effect, 0);
            a->setPosition(pos);
            m_allBubbleNode->addChild(a, 0, tag);
            break;
        }
        default: break;
    }
}

// Builds the bubbles of a formation and draws its zombie queue. The bubbles are returned but not
// yet entered in m_board; initBoard does that.
std::vector<BoardBubbles*> MainGameLayer::addbubbleByData(int zhenlie) {
    std::vector<int> cells, serve;
    ParseXML().parseCSVFromBubbleData(std::to_string(zhenlie), cells, serve);
    m_serveBalls = serve;
    std::vector<BoardBubbles*> result;
    std::array<int, 7> perColour{};
    const int count = std::min<int>(static_cast<int>(cells.size()), grid::kRows * grid::kCols);
    for (int i = 0; i < count; ++i) {
        int code = convertBubbleType(cells[i]);
        if (code == 0) continue;
        // Cells are stored row by row, so the index splits into row by division and column by
        // remainder.
        addBubbleToBoardVec(i / grid::kCols, i % grid::kCols, code, result);
        // The code is used directly as an index, so colour codes must stay below the array's seven
        // slots.
        if (bubble::isColor(code)) ++perColour[code];
    }
    // Rounded up, so a partly filled last row still counts as a row.
    m_zhenlieRows = (count + grid::kCols - 1) / grid::kCols;

    // Zombies of the formation: one per six cells of a colour (red rounded half up).
    // Draw order r: red, green, blue, yellow, purple, white -> codes 100..105.
    static constexpr int kDrawColour[6] = {TYPE_RED, TYPE_GREEN, TYPE_BLUE, TYPE_YELLOW, TYPE_PURPLE, TYPE_WHITE};
    std::array<int, 6> zombies{};
    int total = 0;
    for (int r = 0; r < 6; ++r) {
        int cellsOf = perColour[kDrawColour[r]];
        // Nine red cells give (9 + 3) / 6 = 2 zombies, nine green ones only 1. Three red cells
        // already give one, while other colours need six.
        zombies[r] = kDrawColour[r] == TYPE_RED ? (cellsOf + 3) / 6 : cellsOf / 6;
        total += zombies[r];
    }
    m_zoomCodes.clear();
    auto& rng = eng::Random::instance();
    while (total > 0) {
        int r = static_cast<int>(rng.below(6));
        // A colour that is used up is simply drawn again. The loop ends because total is the sum
        // of the counts and both drop together.
        if (zombies[r] < 1) continue;
        m_zoomCodes.push_back(100 + r);
        --zombies[r];
        --total;
    }
    return result;
}

bool MainGameLayer::initBoard(int zhenlie) {
    for (auto& row : m_board) row.fill(nullptr);
    std::vector<BoardBubbles*> bubbles = addbubbleByData(zhenlie);
    if (bubbles.empty()) eng::logError("formation %d gave an empty board", zhenlie);
    // Becomes the largest occupied row index, and never less than 1, so an empty formation is
    // still laid out as two rows.
    int lowest = 1;
    for (BoardBubbles* b : bubbles) {
        m_board[b->getRowIndex()][b->getColumnIndex()] = b;
        lowest = std::max(lowest, b->getRowIndex());
    }
    // The shift is added to the node's current height: a largest row of 11 raises it by 12 row
    // heights. A repeated call climbs further unless the position was reset.
    m_allBubbleNode->setPositionY(m_allBubbleNode->getPositionY() +
                                  static_cast<float>(grid::ROW_HEIGHT * (lowest + 1)));
    m_allRow = m_linkRow = lowest;
    if (!downLine) {
        downLine = eng::Sprite::create("gantanmuban.png");
        if (downLine) m_allBubbleNode->addChild(downLine);
    }
    if (downLine)
        downLine->setPosition({eng::Director::getInstance()->getWinSize().width / 2,
                               static_cast<float>(boardHeight() + 30)});
    // Must follow the shift above, since diTopInBoard converts into the coordinates of the node
    // that has just moved.
    m_headY = diTopInBoard();
    addMoreBubble();
    return true;
}
