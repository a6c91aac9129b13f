#pragma once
// Battles for the benchmarks: formations written to a private directory, a battle started on one,
// and the board brought down until the visible rows are in play.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "battle/BattleLaunch.h"
#include "battle/MainGameLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"

namespace bench_battle {

inline std::string benchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "bubble-bench-battle";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        eng::FileUtils::getInstance()->setWritablePath(d.string());
        eng::FileUtils::getInstance()->addSearchPath(d.string(), true);
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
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

}  // namespace bench_battle
