#pragma once
// Skeletal animations: NAME.json (bones, slots, attachments, animations) plus SKIN.txt atlas and
// its page picture; the format is the one in docs/skeleton.md.
#include <string>
#include <vector>

#include "Manifest.h"
#include "Text.h"

namespace gen {

void writeSkeletons(const std::vector<Line>& lines, Text& text, const std::string& outDir);

}  // namespace gen
