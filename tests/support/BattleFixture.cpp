/*
 * Turns a formation drawn as text into a CSV file in the test's own directory and starts a battle
 * that loads it by number. Once the scene runs, tests step frames until the launcher is ready,
 * pick an aim by asking the battle where each angle would land, and fire through the touch
 * dispatcher as a player's finger would. The board is read back as text, and battle events gather
 * in a list from before the first frame.
 */
#include "support/BattleFixture.h"

#include <fstream>

#include <cmath>

#include "sim/BattleBot.h"
#include "sim/BattleSimulation.h"
#include "profile/UserInfo.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"

// The base SetUp comes first because it creates dataDir, which is then put at the front of the
// search paths.
void BattleFixture::SetUp() {
    EngineTest::SetUp();
    UserInfo::resetShared();
    eng::FileUtils::getInstance()->addSearchPath(dataDir, true);
}

void BattleFixture::TearDown() {
    director()->reset();
    auto paths = eng::FileUtils::getInstance()->getSearchPaths();
    // Only this test's directory is taken out, so the other search paths stay as they were. This
    // happens before the base TearDown deletes the directory.
    paths.erase(std::remove(paths.begin(), paths.end(), dataDir), paths.end());
    eng::FileUtils::getInstance()->setSearchPaths(paths);
    UserInfo::resetShared();
    EngineTest::TearDown();
}

// Rows are joined with no mark between them, so each must have the full board width for the cells
// to line up. For example, "Y.s" becomes 1,0,-8. A character without a case, '.' included, is
// written as 0.
void BattleFixture::writeFormation(int n, const std::vector<std::string>& rows) {
    std::string line;
    for (const std::string& row : rows)
        for (char ch : row) {
            const char* code = "0";
            switch (ch) {
                case 'Y': code = "1"; break;
                case 'P': code = "2"; break;
                case 'B': code = "3"; break;
                case 'R': code = "4"; break;
                case 'G': code = "5"; break;
                case 'W': code = "6"; break;
                case 'K': code = "7"; break;
                case 's': code = "-8"; break;
                case 'c': code = "-7"; break;
                case 'a': code = "-17"; break;
                case '$': code = "-14"; break;
                case '?': code = "-18"; break;
                case 'm': code = "-1"; break;
                case '*': code = "-2"; break;
                case 'n': code = "-3"; break;
                case 'v': code = "-9"; break;
                case 'f': code = "-10"; break;
                case 'o': code = "-11"; break;
                case 'z': code = "-12"; break;
                case 'x': code = "-15"; break;
                case 'w': code = "-16"; break;
                case '+': code = "-19"; break;
                default: break;
            }
            if (!line.empty()) line += ',';
            line += code;
        }
    std::ofstream(dataDir + "/" + std::to_string(n) + ".csv") << line << "\n";
}

MainGameLayer* BattleFixture::startBattle(const std::vector<std::string>& rows, bool skipIntro, int level, int mode) {
    writeFormation(kFormation, rows);
    BattleStart start;
    start.level = level;
    start.mode = mode;
    start.formation = kFormation;
    start.skipIntro = skipIntro;
    start.lessons = lessons;
    eng::Scene* scene = createBattleScene(start, &battle);
    if (!scene) return nullptr;
    // Set before the scene runs, so that events of the very first frame are recorded too.
    battle->setEventListener([this](const BattleEvent& e) { events.push_back(e); });
    runScene(scene);
    // The wait ends when m_headY is no more than 25.01 below the line, or after 900 frames. With
    // the line at 800 it stops once m_headY reaches 774.99.
    if (skipIntro) {
        // Small formations start one row above the ceiling; let the creep bring their top down.
        for (int i = 0; i < 900 && battle->downLine && battle->m_headY < battle->downLine->getPositionY() - 25.01f; ++i)
            frames(1);
    }
    return battle;
}

// Readiness is checked before each step, so a launcher that is already ready costs no frame.
bool BattleFixture::waitReady(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (battle->isReadyToShoot()) return true;
        frames(1);
    }
    return false;
}

// Recolours the bubble already in place and clears its skill.
void BattleFixture::setReady(BubleType colour) {
    battle->m_readyBubble->changeBoardImage(colour, SKILL_NONE);
}

eng::Vec2 BattleFixture::cellWorld(RowCol rc) const {
    return battle->m_allBubbleNode->convertToWorldSpace(battle->getPosByRowAndColByNode(rc));
}

char BattleFixture::cellAt(RowCol rc) const {
    BoardBubbles* b = battle->bubbleAt(rc);
    return b ? BattleSimulation::cellChar(b->getBubbleType(), b->getBubbleSkill()) : '.';
}

// One string per row from m_linkRow to m_allRow, both included, with '.' for an empty cell.
std::vector<std::string> BattleFixture::rowsText() const {
    std::vector<std::string> out;
    for (int r = battle->m_linkRow; r <= battle->m_allRow; ++r) {
        std::string row;
        for (int c = 0; c < grid::kCols; ++c) row += cellAt({r, c});
        out.push_back(row);
    }
    return out;
}

// Tries 14 to 166 degrees in quarter steps, 609 angles at most, and returns the first that lands
// on the target, which is the smallest. A step of 0.25 is exact in binary, so the sum does not
// drift. 90 degrees points straight up.
float BattleFixture::angleFor(RowCol target) const {
    for (float a = 14; a <= 166; a += 0.25f) {
        float r = eng::degToRad(a);
        if (battle->predictLanding({std::cos(r), std::sin(r)}) == target) return a;
    }
    return std::nanf("");
}

// Press and release hit the same point with no frame between them. The caller steps the frames
// that let the shot fly.
void BattleFixture::fireAngle(float degrees) {
    eng::Vec2 p = BattleBot(battle).touchPointFor(degrees);
    director()->getTouchDispatcher()->touchBegan(p);
    director()->getTouchDispatcher()->touchEnded(p);
}

// The colour is set before the aim is searched, so the prediction runs with the bubble that will
// be fired. The two failure texts tell an unreachable cell from a launcher that stayed busy.
testing::AssertionResult BattleFixture::shootAt(BubleType colour, RowCol target) {
    setReady(colour);
    const float a = angleFor(target);
    if (std::isnan(a)) return testing::AssertionFailure() << "no aim lands on (" << target.row << ", " << target.col << ")";
    fireAngle(a);
    if (!waitReady()) return testing::AssertionFailure() << "the launcher did not get ready again";
    return testing::AssertionSuccess();
}
