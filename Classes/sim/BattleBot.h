#pragma once
// A simple player for the simulation, the desktop's --autoplay and the tests: it tries every aim
// angle, predicts where the ready (or waiting) bubble would settle, and prefers the shot that clears
// and drops the most, keys first, and takes blood or fuel when the car needs them. A special bubble
// is scored by the cells its effect would take.
#include <random>
#include <vector>

#include "battle/MainGameLayer.h"

class BattleBot {
public:
    struct Choice {
        float angleDeg = 90;  // counter-clockwise from the right, seen from the launcher
        bool swapFirst = false;
        RowCol cell{-1, -1};
        int cleared = 0;
        int fallen = 0;
        double score = -1e9;
    };

    explicit BattleBot(MainGameLayer* battle) : m_battle(battle) {}
    // A human-like player below strength 1: it weighs only a random share of the aims (from a third
    // at strength 0 to all of them), swaps less often and its hand shakes (up to 5 degrees of aim
    // noise at strength 0). The draws come from rng, never from the game's own random stream, so
    // strength 1 plays exactly the bot above.
    void setStrength(double strength, std::mt19937* rng);
    Choice choose(bool allowSwap = true) const;
    // The on-screen point (world coordinates, inside the aim band) that aims at angleDeg.
    eng::Vec2 touchPointFor(float angleDeg) const;
    // Taps the skip button of a first-sight hint that is up; true when it did.
    bool closeHint() const;
    // Frame driver for autoplay: when the battle can shoot, swaps if needed, then taps to fire.
    // During a lesson it does what the lesson asks (skips its speech, shoots at its target).
    void tick();
    // One lesson action (or waiting for one); false when no lesson waits for the player.
    bool playLesson();

private:
    Choice evaluate(float angleDeg, const BoardBubbles* shot) const;
    // Marks the cells a special shot landing in cell would take; returns how many.
    int specialCells(BubbleSkill s, RowCol cell, const BoardBubbles* hit, std::vector<char>& removed,
                     bool& keyTaken) const;
    // The car needs what a falling bubble of this skill brings (blood when bitten hard, fuel when low).
    bool roadNeeds(int skill) const;
    // The human-like player's draws; true when it weighs this aim.
    bool seesAim() const;
    float shake(float angleDeg) const;
    MainGameLayer* m_battle;
    bool m_pendingSwap = false;
    double m_strength = 1;
    std::mt19937* m_rng = nullptr;
};
