#include "Gallery.h"

namespace gen {
int writeGallery(const std::string&, const std::string&, Text&) { return 0; }
}  // namespace gen
