#pragma once
// A battle on a formation written by the test: rows of ten characters, '.' empty, Y P B R G W the
// colours, K key, s stone, c magnetic field, a air, $ coin, ? colour change, m barrel, * bomb
// ammunition, n nitrogen, v colour-changing, f breeding, o magic bottle, z barrel-alternating,
// x double damage, w wrench, + health.
#include <string>
#include <vector>

#include "battle/BattleLaunch.h"
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "support/EngineTest.h"

class BattleFixture : public testing_support::EngineTest {
protected:
    static constexpr int kFormation = 9001;
    void SetUp() override;
    void TearDown() override;

    // Writes formation n as a one-row file in the test's directory (searched first).
    void writeFormation(int n, const std::vector<std::string>& rows);
    // Builds and runs the battle on the formation (level 30, a general level, unless given).
    MainGameLayer* startBattle(const std::vector<std::string>& rows, bool skipIntro = true, int level = 30,
                               int mode = MainGameLayer::kModeStory);
    // Steps frames until the launcher can shoot (false after maxFrames).
    bool waitReady(int maxFrames = 1200);
    // Puts a launcher bubble of this colour in the ready place.
    void setReady(BubleType colour);
    // World point of a board cell, and the touch point that aims from the launcher at it.
    eng::Vec2 cellWorld(RowCol rc) const;
    std::vector<std::string> rowsText() const;
    // An aim angle whose predicted landing is the cell (NaN when none is found), and firing at it.
    float angleFor(RowCol target) const;
    void fireAngle(float degrees);
    // Serves this colour, shoots it at the cell and waits until the launcher is ready again.
    testing::AssertionResult shootAt(BubleType colour, RowCol target);
    char cellAt(RowCol rc) const;

    MainGameLayer* battle = nullptr;
    std::vector<BattleEvent> events;
    bool lessons = true;  // the scripted lessons of levels 1 to 3 and the first visits
};
