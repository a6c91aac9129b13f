#pragma once
// Packs frames into one texture and writes the plist that describes them.
#include <string>
#include <vector>

#include "Canvas.h"

namespace gen {

struct PackedFrame {
    std::string name;
    Canvas image;
    int x = 0, y = 0;  // filled by pack()
};

// Shelf packing, tallest first, 2 px gaps; returns the texture size (width a power of two).
std::pair<int, int> pack(std::vector<PackedFrame>& frames, int maxWidth = 2048);
Canvas compose(const std::vector<PackedFrame>& frames, int w, int h);
std::string sheetPlist(const std::vector<PackedFrame>& frames, const std::string& textureFileName, int w, int h);

}  // namespace gen
