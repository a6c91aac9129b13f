#pragma once
// Plays a battle headless with the real battle code: the simulation CLI, level checks and tests.
// Shots are aim angles (degrees counter-clockwise from the right), touch points, or the bot's choice;
// after each shot the board settles and the events of that shot are collected.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "battle/BattleLaunch.h"
#include "battle/MainGameLayer.h"

class BattleSimulation {
public:
    struct ShotReport {
        int index = 0;
        std::string how;           // "angle 85.0", "touch (300, 400)", "bot 85.0"
        std::string fired;         // ", special #" when the shot was a special (cellChar)
        int cleared = 0, fallen = 0, combo = 0, points = 0, rowsAdded = 0;
        double score = 0;
        bool lost = false;
        bool won = false;
        bool keyTaken = false;
        std::string board;         // rows after the shot settled
        std::string road;          // the car and the zombies after the shot (roadText)
    };

    // Builds the battle (level, mode, formation) on a fresh headless director and waits until the
    // launcher can shoot. False when the battle cannot be built or never becomes ready.
    bool start(const BattleStart& start);
    MainGameLayer* battle() const { return m_battle; }

    // Specials put into the launcher one per shot, in this order, before the shot is aimed (as
    // items from the bag would, without taking them from it).
    void setItems(std::vector<BubbleSkill> items) { m_items = std::move(items); m_nextItem = 0; }
    // The special an item name gives ("bomb", "magnet", "line", ...); SKILL_NONE when unknown.
    static BubbleSkill itemSkill(const std::string& name);
    static const char* itemNames();

    ShotReport shootAngle(float degrees);
    ShotReport shootTouch(eng::Vec2 world);
    ShotReport shootBot();
    // The bot's shots from here on play at this strength (BattleBot::setStrength), its draws seeded.
    void setBotStrength(double strength, uint64_t seed);
    // Plays with the bot until the battle is won or lost, the board is empty, or maxShots.
    std::vector<ShotReport> playBot(int maxShots);

    int shotsFired() const { return m_shots; }
    bool isFinished() const;
    // Won, or the board emptied without losing.
    bool isCleared() const;
    // "won with 2 stars", "lost: no steps left", "cleared" or "unfinished".
    std::string outcomeText() const;
    // One character per cell: '.' empty, Y P B R G W the colours, letters for the specials (see
    // cellChar); odd rows are shifted by one blank. Rows from the ceiling row to the lowest row.
    std::string boardText() const;
    static char cellChar(int type, int skill);
    // "ready X, waiting Y" in the characters of cellChar.
    std::string launcherText() const;
    // One line for the road: the car's HP, fuel and ammunition, then each living zombie as kind@x
    // (x in the road's coordinates, the car's x first).
    std::string roadText() const;

private:
    ShotReport fire(eng::Vec2 world, const std::string& how);
    void loadNextItem();
    std::vector<BubbleSkill> m_items;
    std::size_t m_nextItem = 0;
    double m_botStrength = 1;
    std::mt19937 m_botRng;
    bool waitReady(int maxFrames);
    // The battle is decided but its outcome has not come yet (the key's wait, a win count).
    bool outcomePending() const;

    MainGameLayer* m_battle = nullptr;
    std::vector<BattleEvent> m_events;
    int m_shots = 0;
};
