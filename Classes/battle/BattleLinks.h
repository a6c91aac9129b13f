#pragma once
// The screens and services of other subsystems that the battle's outcome screens open, one call
// each, so that the outcome screens need not know how they are built.
#include <functional>
#include <string>

namespace eng {
class Node;
}

namespace battle_links {

// The bag before a battle, on the running scene (z-order 1, tag 16), entered for this mode.
void openBagLayer(int entryMode);
// A new scene with the background, the main menu and the header bar; enterOtherTag 4 opens the
// ranking on arrival.
void openMainMenu(int enterOtherTag = 0);
// A new scene with the level map and the header bar. `over` (may be null) is added on top of the
// map (z-order 0, below the header); openTab > 0 asks the map to press that button at once (3: the
// upgrade menu).
void openLevelMap(eng::Node* over = nullptr, int openTab = 0);
// The purchase dialog for a purchase code, added to parent at z-order 0, tag 8; onClose runs when
// it goes away (bought or not).
void openNewBuyLayer(eng::Node* parent, int entryTag, int code, std::function<void()> onClose);
// The recommended gift pack on the running scene (z-order 1, tag 31); onClose runs when it goes.
void openTuiJianLibao(int entryTag, std::function<void()> onClose);
// Starts a real-money purchase of a product for listener, which alone hears "BuySuccess" or
// "BuyFailed" for it, once; orderData travels with the order to its credit. False when no purchase
// could be started.
bool startPurchase(int product, const void* listener, const std::string& orderData = {});
// The share screen of a kind (1 level passed, 2 endless run, 3 counter-attack) over the running
// scene (z-order 1000); its buttons hand the boast to the Java side.
void openShareLayer(int kind);
// Background music by the audio helpers' tag.
void playMusicByTag(int tag);
// Analytics events.
void reportEvent(int kind, const char* name, const char* a, const char* b, const char* c);

}  // namespace battle_links
