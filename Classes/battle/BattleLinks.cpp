#include "battle/BattleLinks.h"

#include "engine/base/Log.h"

// Until the subsystems behind these calls are part of the game, each call only says what it would
// have done; no purchase is ever taken as made.
namespace battle_links {

void openBagLayer(int entryMode) { eng::log("open the bag for mode %d", entryMode); }

void openMainMenu(int enterOtherTag) { eng::log("open the main menu (%d)", enterOtherTag); }

void openLevelMap(eng::Node*, int openTab) { eng::log("open the level map (%d)", openTab); }

void openNewBuyLayer(eng::Node*, int entryTag, int code, std::function<void()> onClose) {
    eng::log("purchase dialog %d from %d", code, entryTag);
    if (onClose) onClose();
}

void openTuiJianLibao(int entryTag, std::function<void()> onClose) {
    eng::log("recommended pack from %d", entryTag);
    if (onClose) onClose();
}

bool startPurchase(int product, std::function<void(bool)>) {
    eng::log("purchase of product %d not available", product);
    return false;
}

void playMusicByTag(int tag) { eng::log("music tag %d", tag); }

void reportEvent(int kind, const char* name, const char* a, const char* b, const char* c) {
    eng::log("analytics %d %s %s %s %s", kind, name, a, b, c);
}

}  // namespace battle_links
