#pragma once
// Contact sheets of the built assets, read back from the files: every sheet's frames with their
// names, loose pictures, fonts and digit atlases, page by page as PNG screenshots.
#include <string>

#include "Text.h"

namespace gen {

int writeGallery(const std::string& assetDir, const std::string& outDir, Text& text);

}  // namespace gen
