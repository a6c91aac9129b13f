#pragma once
// Starting a battle straight away, without the menus: the desktop host's --level, the simulation
// and the tests use it.
#include <string>

#include "battle/MainGameLayer.h"

namespace eng {
class Scene;
}

struct BattleStart {
    int level = 1;
    int mode = MainGameLayer::kModeStory;
    int formation = 0;      // 0: the level's own formation
    bool skipIntro = false; // start at once, without the description panel
    bool lessons = true;    // the scripted lessons of the level (off for the bot)
};

// MainGameLayer's mode for "story", "endless" or "counter" (story for anything else).
int battleModeNamed(const std::string& name);

// True when the battle has a formation with bubbles to play: the chosen formation, or the story
// level's own. Endless modes draw theirs from the shipped set. A level without one is an error for
// the caller to report, never a battle on an empty board.
bool hasBattleData(const BattleStart& start);

// Records the level and mode in the profile, builds the battle scene from its layout and returns
// the scene holding it (null when the layout cannot be read). *battle receives the layer.
eng::Scene* createBattleScene(const BattleStart& start, MainGameLayer** battle = nullptr);

// The desktop host's entry: `bubble --level N [--mode M] [--autoplay]`. mode is "story",
// "endless" or "counter"; with autoplay the bot takes every shot. Null when the battle cannot be built.
eng::Scene* createStartBattleScene(int level, const std::string& mode, bool autoplay);
