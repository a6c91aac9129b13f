#pragma once
// The front end's calls into screens and services that other parts of the game provide. Each is one
// small function so a caller never knows how the other side is built.
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace front_links {

// --- audio and the device ----------------------------------------------------------------------
void runMusic(int tag);
void playEffect(const std::string& file);
inline void playButton() { playEffect("button.mp3"); }
void leaveGame();
std::string deviceIdentifier();
void sendEvent(int kind, const std::string& name);
// Spend report of coins or diamonds (kind 7 coins, 6 diamonds).
void reportSpend(int kind, const std::string& event, const std::string& amount, const std::string& item);
void moreGames();

// --- stamina clock ----------------------------------------------------------------------------
struct StaminaNow {
    int hp = 0;
    int countdown = 0;  // seconds to the next point; 0 while stamina does not regenerate
};
// With `credit` the whole periods elapsed become points (the header bar); without, only the
// countdown is read (the stamina dialog).
StaminaNow staminaCatchUp(bool credit);

// --- the server ----------------------------------------------------------------------------------
void sendToServer(int type, const std::string& arg = "");

// --- economy screens ---------------------------------------------------------------------------
// The pre-battle bag at scene tag 16; it starts the battle.
void openBag(int enterTag, int z = 0);
void openShop(int enterTag, int menu);
void openUpgradeMenu(int enterTag);
void openCatUpgrade(int enterTag);
void openGiftCode(int enterTag);
void openFirstPurchase(int enterTag);
// The mode-unlock dialog for kind 0 (endless) or 1 (counter-attack) on `parent`; onUnlocked runs
// when the player paid for it.
void openModeUnlock(eng::Node* parent, int kind, std::function<void()> onUnlocked);
// The recommended gift pack offer; `afterClose` runs when it goes away (may be empty).
void showRecommendedPack(int enterTag, int z, std::function<void()> afterClose = {});
// The purchase dialog for a goods id on `parent` (tag 8); `onClose` runs when it closes.
void openPurchase(eng::Node* parent, int goodsId, int enterTag, std::function<void()> onClose = {});
void openBeginnerPack(int enterTag);

// --- road actors ------------------------------------------------------------------------------
// A zombie of the kind wandering with no target, for the menu's grass strip.
void addWanderingZombie(eng::Node* parent, int kind, eng::Vec2 position, float scale);

// --- specials ----------------------------------------------------------------------------------
// The lesson mask of a type over a world point, added to `parent` at z 1, tag 211 (once).
void addTutorialMask(eng::Node* parent, eng::Vec2 worldPoint, float scale, int type);

}  // namespace front_links
