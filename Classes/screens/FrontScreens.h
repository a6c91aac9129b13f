#pragma once
// Opening the front end's own side screens from the menu, the map and the settings: each creates the
// screen, hands it its entry tag and adds it to the running scene under its tag (once).
namespace eng {
class Node;
}

namespace screens {
// Each returns the new screen, or null when it could not be made or one is open already.
eng::Node* openSettings(int enterTag);
eng::Node* openRanking(int enterTag);
eng::Node* openSignIn(int enterTag);
eng::Node* openLottery(int enterTag);
// The about screen goes onto `parent` (the running scene when null).
eng::Node* openAbout(int enterTag, eng::Node* parent = nullptr);
// A one-button message over the running scene.
void showMessage(const char* text);
}  // namespace screens
