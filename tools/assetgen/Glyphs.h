#pragma once
// Named symbols (bomb, magnet, key, coin, ...) drawn into a square box; shared by bubbles, icons
// and buttons so every skill and button keeps one recognisable picture.
#include <string>
#include <vector>

#include "Canvas.h"

namespace gen {

RGBA rgba0();
bool hasGlyph(const std::string& name);
// Throws std::runtime_error for an unknown name. `colour` tints the glyphs that take a colour.
void drawGlyph(Canvas& canvas, const std::string& name, float cx, float cy, float size, RGBA colour);
std::vector<std::string> glyphNames();

}  // namespace gen
