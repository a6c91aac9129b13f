// Board obstacles: breeding bubbles and magic bottles answering a plain shot, stones taking hits and
// paying coins.
#include <algorithm>

#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using eng::Vec2;

// Returns false, with the board unchanged, when there is no obstacle, no shot bubble or no usable
// colour. True means the obstacle acted, even if no neighbour could be filled.
bool MainGameLayer::obstacleActs(BoardBubbles* obstacle) {
    if (!obstacle || !m_shotBubble) return false;
    const bool bottle = obstacle->getBubbleSkill() == SKILL_MOPING;
    // A SKILL_MOPING obstacle spreads its own bottle colour; any other takes the colour of the
    // shot.
    const BubleType colour = bottle ? obstacle->getBottleType() : m_shotBubble->getBubbleType();
    if (!bubble::isColor(colour)) return false;
    eng::Node* burst = makeAnimation(0, bottle ? "mofapingbaozha" : "fanzhibaozha", 1);
    burst->setAnchorPoint({0.5f, 0.5f});
    burst->setPosition(obstacle->getPosition());
    m_allBubbleNode->addChild(burst, 5);
    std::vector<RowCol> around;
    getAround(obstacle->getRowIndex(), obstacle->getColumnIndex(), around);
    int bred = 0;
    for (const RowCol& n : around) {
        BoardBubbles* b = bubbleAt(n);
        if (b) {
            // A SKILL_KONG neighbour is recoloured in place, other occupied cells stay as they
            // are, and empty cells get a new bubble below. With one KONG, two empty and three
            // other neighbours, bred ends at 3.
            if (b->getBubbleSkill() == SKILL_KONG) {
                b->changeBoardImage(colour, SKILL_PLAIN);
                ++bred;
            }
            continue;
        }
        BoardBubbles* fresh = BoardBubbles::create(colour, SKILL_PLAIN);
        if (!fresh) continue;
        m_bubbleBatch->addChild(fresh);
        placeBubble(fresh, n);
        m_listBubble.push_back(fresh);
        ++bred;
    }
    eng::log("%s at (%d, %d) breeds %d bubbles of colour %d", bottle ? "magic bottle" : "breeding bubble",
             obstacle->getRowIndex(), obstacle->getColumnIndex(), bred, colour);
    return true;
}

void MainGameLayer::hitStones() {
    // One hit per stone and shot, however many marked bubbles touch it.
    std::vector<BoardBubbles*> broken;
    std::vector<RowCol> around;
    for (BoardBubbles* stone : m_shihuaVec) {
        around.clear();
        getAround(stone->getRowIndex(), stone->getColumnIndex(), around);
        // A single marked neighbour is enough, and any_of stops there, so three marked ones still
        // cost the stone one hit.
        const bool touched = std::any_of(around.begin(), around.end(), [this](const RowCol& n) {
            BoardBubbles* b = bubbleAt(n);
            return b && b->gethasChose();
        });
        if (!touched) continue;
        stone->atkShihua();
        if (stone->m_shihuaCount <= 0) broken.push_back(stone);
    }
    // Removal waits until the scan ends, so every stone is tested before this loop takes any off
    // the board.
    for (BoardBubbles* stone : broken) {
        // The cell is copied first because getMoney needs it after the stone has been removed.
        const RowCol rc{stone->getRowIndex(), stone->getColumnIndex()};
        removeBoardBubble(stone);  // as a coin bubble it pays its own 5
        getMoney(rc);
    }
}
