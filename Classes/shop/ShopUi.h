#pragma once
// Small building blocks the economy screens share: pictures with their sheet, buttons, the
// pop-in of a dialog, and the running scene's screens by tag.
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/Control.h"

namespace eng {
class ControlButton;
class Sprite;
}  // namespace eng

namespace shopui {

// Text in the white bitmap font on the cream tiles and panels: it fades into them untinted.
inline constexpr eng::Color3B kInk{120, 64, 20};

// The frame, loading `sheet` first when no loaded sheet has it; a picture file of that name when
// neither has it (the placeholder shows when the file is missing too).
eng::Sprite* frameSprite(const std::string& frame, const std::string& sheet = "");
// A nine-slice button of the frame at the preferred size, calling onTap on touch-up-inside.
eng::ControlButton* button(const std::string& frame, eng::Size size, int priority, std::function<void()> onTap,
                           const std::string& sheet = "");
// 0.3 -> `peak` over 0.17 s -> `rest` over 0.13 s: how dialogs and screens open.
void popIn(eng::Node* node, float peak = 1.2f, float rest = 1.0f);
void playEffect(const std::string& file);
// The sheets the economy's layouts name (each loaded once).
void loadScreenSheets();

// A layout button's callback that calls fn with the pressed button's tag (0 when it has none).
template <class T>
eng::ControlCallback byTag(T* self, void (T::*fn)(int)) {
    return [self, fn](eng::Ref* sender, eng::ControlEvent) {
        auto* n = dynamic_cast<eng::Node*>(sender);
        (self->*fn)(n ? n->getTag() : 0);
    };
}

// Registers T as the layout class className (once), loads the shop's sheets and reads file: null,
// logged as "FILE did not give WHAT", when the file does not give a T.
template <class T>
T* loadScreen(const char* className, const char* file, const char* what) {
    auto* lib = eng::LoaderRegistry::getInstance();
    if (!lib->hasLoader(className)) lib->registerClass<T>(className);
    loadScreenSheets();
    eng::LayoutReader reader;
    auto* screen = dynamic_cast<T*>(reader.readNodeGraphFromFile(file));
    if (!screen) eng::logError("%s did not give %s", file, what);
    return screen;
}
// The running scene's child with the tag, or null.
eng::Node* sceneChild(int tag);
// Shows the opener's screen again after a dialog leaves (enter layer > 0 and hidden); for the main
// menu (2) its panel 4001 pops back in.
void showEnterLayer(int enterLayer);

}  // namespace shopui
