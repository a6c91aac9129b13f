#pragma once
// Looks: the drawing recipes a manifest entry names ("ball", "button", "road", ...), each taking
// its parameters from the entry.
#include "Canvas.h"
#include "Manifest.h"
#include "Text.h"

namespace gen {

using LookFn = void (*)(Canvas&, const PictureEntry&, Text&);

// Throws ManifestError (with file:line) for an unknown look, glyph, colour or parameter.
Canvas drawPicture(const PictureEntry& entry, Text& text);

}  // namespace gen
