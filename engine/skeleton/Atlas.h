#pragma once
// The text atlas of a skeleton (docs/skeleton.md, part 2): page pictures and named regions in them.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

struct AtlasPage {
    std::string file;
    // What to load: the picture next to the atlas when it is there, else `file` along the search
    // paths. Decided once when the atlas file is loaded, so a new skeleton touches no file.
    std::string texture;
    int width = 0, height = 0;  // 0 when not given in the atlas
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    Rect rect;         // pixels, origin top left; size as displayed (unrotated)
    bool rotated = false;  // stored turned 90 degrees clockwise: occupies rect.height x rect.width
    Vec2 offset;       // centre of the packed rectangle from the centre of the original, y up
    Size original;     // untrimmed size
};

class Atlas {
public:
    // Parses the atlas text; on failure returns null and says why in `error`.
    static std::shared_ptr<const Atlas> parse(const std::string& text, std::string& error);
    // An asset file, parsed once and cached; null (and one log line) on failure.
    static std::shared_ptr<const Atlas> load(const std::string& file);
    static void clearCache();

    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // Full path of the atlas file it was loaded from ("" for parsed text); pages live next to it.
    const std::string& path() const { return path_; }

private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, int> index_;
    std::string path_;
};

}  // namespace eng
