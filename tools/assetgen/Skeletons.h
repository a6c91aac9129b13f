#pragma once
// Skeletal animations: NAME.json (bones, slots, attachments, animations) plus SKIN.txt atlas and
// its page picture; the format is the one in docs/skeleton.md.
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Text.h"

namespace gen {

// An atlas page that would overwrite one of pictureFiles gets the suffix _page.
void writeSkeletons(const std::vector<Line>& lines, Text& text, const std::string& outDir,
                    const std::set<std::string>& pictureFiles = {});

}  // namespace gen
