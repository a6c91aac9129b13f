#pragma once
// Battles for the benchmarks: formations written to a private directory, a battle started on one,
// and the board brought down until the visible rows are in play.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <algorithm>
#include <utility>
#include <vector>

#include "battle/BattleLaunch.h"
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Audio.h"

namespace bench_battle {

inline std::string benchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "bubble-bench-battle";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        eng::FileUtils::getInstance()->setWritablePath(d.string());
        eng::FileUtils::getInstance()->addSearchPath(d.string(), true);
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
        return d.string();
    }();
    return dir;
}

inline void writeFormation(int n, const std::function<int(int row, int col)>& code) {
    std::ofstream out(benchDir() + "/" + std::to_string(n) + ".csv");
    for (int i = 0; i < grid::kRows * grid::kCols; ++i) out << (i ? "," : "") << code(i / grid::kCols, i % grid::kCols);
    out << "\n";
}

// Level 30 on the formation, started at once; null when it never gets ready to shoot.
inline MainGameLayer* startBattle(int formation) {
    benchDir();
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    eng::Random::instance().seed(12345);
    BattleStart start;
    start.level = 30;
    start.formation = formation;
    start.skipIntro = true;
    MainGameLayer* battle = nullptr;
    eng::Scene* scene = createBattleScene(start, &battle);
    if (!scene) return nullptr;
    d->runWithScene(scene);
    for (int i = 0; i < 600 && !battle->isReadyToShoot(); ++i) d->runFrames(1);
    return battle->isReadyToShoot() ? battle : nullptr;
}

// Brings rows down until `rows` are in play (ten is about what the visible board holds).
inline void fillTheView(MainGameLayer* b, int rows) {
    while (b->m_allRow - b->m_linkRow + 1 < rows && b->m_linkRow > 0) {
        b->m_allBubbleNode->setPositionY(b->m_allBubbleNode->getPositionY() - static_cast<float>(grid::ROW_HEIGHT));
        b->m_headY = b->m_allBubbleNode->convertToNodeSpace(
                         b->m_diNode->convertToWorldSpace({0, b->m_diNode->getContentSize().height}))
                         .y;
        b->adjustBoardVec();
    }
}

// The bubbles in play and where the board stands, to build the same board again and again.
struct Layout {
    std::vector<std::pair<RowCol, int>> cells;  // cell and kind
    float nodeY = 0, headY = 0;
    int linkRow = 0, allRow = 0, boardRow = 0;
};
inline Layout layoutOf(const MainGameLayer* b) {
    Layout layout;
    for (int r = b->m_linkRow; r <= b->m_allRow; ++r)
        for (int c = 0; c < grid::kCols; ++c)
            if (BoardBubbles* x = b->bubbleAt({r, c})) layout.cells.push_back({{r, c}, x->getBubbleType()});
    layout.nodeY = b->m_allBubbleNode->getPositionY();
    layout.headY = b->m_headY;
    layout.linkRow = b->m_linkRow;
    layout.allRow = b->m_allRow;
    layout.boardRow = b->m_boardRow;
    return layout;
}

// Builds the layout anew with the shot (kind, skill) landed in `landing` after hitting `hit`
// (none when off the board); returns the shot.
inline BoardBubbles* rebuildBoard(MainGameLayer* b, const Layout& layout, RowCol landing, BubleType shotType,
                                  BubbleSkill shotSkill, RowCol hit = {-1, -1}) {
    for (auto* v : {&b->clearVec, &b->fallVec}) v->clear();
    // A clear lifts the board a little and may move the ceiling row: put both back.
    b->m_allBubbleNode->setPositionY(layout.nodeY);
    b->m_headY = layout.headY;
    b->m_linkRow = layout.linkRow;
    b->m_allRow = layout.allRow;
    b->m_boardRow = layout.boardRow;
    b->m_combo = 0;
    for (auto& row : b->m_board) row.fill(nullptr);
    b->m_listBubble.clear();
    b->m_bubbleBatch->removeAllChildren();
    BoardBubbles* shot = nullptr;
    for (const auto& [rc, type] : layout.cells) {
        const bool isShot = rc == landing;
        BoardBubbles* x = isShot ? BoardBubbles::create(shotType, shotSkill)
                                 : BoardBubbles::create(static_cast<BubleType>(type), SKILL_PLAIN);
        b->m_bubbleBatch->addChild(x);
        x->setPosition(b->getPosByRowAndColByNode(rc));
        x->setRowColIndex(rc.row, rc.col);
        b->m_board[rc.row][rc.col] = x;
        b->m_listBubble.push_back(x);
        if (isShot) shot = x;
    }
    b->m_shotBubble = shot;
    b->m_collisionBubble = b->bubbleAt(hit);
    return shot;
}

// What a resolution added to the battle's nodes (flying bubbles, effects, labels) goes again, so
// that every iteration starts from the same tree.
class ExtraNodes {
public:
    explicit ExtraNodes(MainGameLayer* b) {
        for (eng::Node* parent : parents(b)) m_before.push_back({parent, parent->getChildren()});
    }
    void removeAdded() {
        for (auto& [parent, before] : m_before) {
            std::vector<eng::Node*> added;
            for (eng::Node* n : parent->getChildren())
                if (std::find(before.begin(), before.end(), n) == before.end()) added.push_back(n);
            for (eng::Node* n : added) n->removeFromParent();
        }
    }

private:
    static std::vector<eng::Node*> parents(MainGameLayer* b) {
        std::vector<eng::Node*> out{b, b->m_diNode, b->m_allBubbleNode};
        if (b->getParent()) out.push_back(b->getParent());
        return out;
    }
    std::vector<std::pair<eng::Node*, std::vector<eng::Node*>>> m_before;
};

}  // namespace bench_battle
