#pragma once
// Small helpers every front-end screen shares: finding screens on the running scene, the pop-in
// and bobbing actions, reading a screen from its layout, and the entry-tag convention.
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LoaderRegistry.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

namespace screens {

eng::Scene* runningScene();
// The running scene's child with that tag, or null.
eng::Node* findScreen(int tag);
// Adds a screen to the running scene unless a screen already hangs under that tag (a second press
// before the first screen showed). False, and nothing added, in that case.
bool addScreenOnce(eng::Node* screen, int tag, int z = 0);

// Text on the cream dialog pads: the white bitmap font fades into them.
inline constexpr eng::Color3B kInkOnCream{107, 0, 0};

eng::Size winSize();
// (frame height / frame width) / (960 / 640).
float aspectFactor();

// Scale 0.3 -> top in 0.17 s -> end in 0.13 s.
void popIn(eng::Node* node, float top = 1.2f, float end = 1.0f);
// Up `lift` and back (each leg in `leg` s), twice, then a pause, forever.
void bobForever(eng::Node* node, float pause, float lift = 20, float upTime = 0.1f, float downTime = 0.1f);

// The entry-tag convention: the screen that opened another one (its scene tag) is shown again when
// it is hidden; the main menu pops in and its music plays.
void showEnterLayer(int enterTag);

// Keeps a layout node in a member of its type; false (an unbound member) when the type differs.
template <class N>
bool bindNode(N*& slot, eng::Node* node) {
    slot = dynamic_cast<N*>(node);
    return slot != nullptr;
}

// Reads a layout whose root is the class T registered under className; null (logged) on failure.
template <class T>
T* readScreen(const std::string& className, const std::string& layout) {
    auto* lib = eng::LoaderRegistry::getInstance();
    if (!lib->hasLoader(className)) lib->registerClass<T>(className);
    eng::LayoutReader reader;
    eng::Node* root = reader.readNodeGraphFromFile(layout);
    T* screen = dynamic_cast<T*>(root);
    if (!screen) eng::logError("screen %s: layout %s did not give its class", className.c_str(), layout.c_str());
    return screen;
}

// A sprite of the frame when some loaded sheet has it; otherwise the sheet is loaded and the frame
// tried again; a picture file of that name last.
eng::Sprite* spriteFromSheet(const std::string& frame, const std::string& sheet);
// The icon frame "touxiang_%.2d.png" of a head number, 1 when out of 1..10.
std::string headIconFrame(int icon);

// Digits in the shared white atlas (glyphs 21 x 24 from '/').
eng::Node* whiteDigits(const std::string& text);
void setLabelText(eng::Node* label, const std::string& text);

// Rewrites the header bar's coin and diamond labels when one is on the running scene.
void refreshHeaderMoney();

}  // namespace screens
