/*
 * Lays out a set of pictures on one texture and describes the result as a plist. pack comes first,
 * because it stores each frame's position in the frame itself and returns the texture size;
 * compose then draws the frames at those positions and sheetPlist prints them. Both need the same
 * frames and size that pack produced, or the plist would point at the wrong pixels.
 */
#include "Sheet.h"

#include <algorithm>
#include <sstream>

namespace gen {

namespace {
constexpr int kGap = 2;

// Works character by character, so the '&' of an entity just added is not escaped again. Quotes
// stay as they are, since the results are used only as element text, not in attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Fills shelves from left to right and fails only when a single frame cannot fit the width; height
// is not limited. With width 64, a 30x20 frame lands at (2,2); a second one 30 wide would need
// 34+30+2=66, so it starts a new shelf at (2,24).
bool tryPack(std::vector<PackedFrame*>& order, int width) {
    int x = kGap, y = kGap, shelf = 0;
    for (auto* f : order) {
        int w = f->image.width(), h = f->image.height();
        if (w + 2 * kGap > width) return false;
        if (x + w + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        f->x = x;
        f->y = y;
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    return true;
}
}  // namespace

std::pair<int, int> pack(std::vector<PackedFrame>& frames, int maxWidth) {
    std::vector<PackedFrame*> order;
    long area = 0;
    int widest = 1;
    for (auto& f : frames) {
        order.push_back(&f);
        area += static_cast<long>(f.image.width() + kGap) * (f.image.height() + kGap);
        widest = std::max(widest, f.image.width() + 2 * kGap);
    }
    // Sorting pointers leaves the caller's frame order alone. The stable sort keeps frames of
    // equal height in their given order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->image.height() > b->image.height(); });
    // Start near a square and widen until the shelves fit.
    int width = 64;
    while (width < widest || static_cast<long>(width) * width < area) width *= 2;
    // The limit yields to a frame that is wider than it: with widest 3000 and maxWidth 2048, the
    // width found is 4096 and is cut to 3000.
    width = std::min(width, std::max(maxWidth, widest));
    while (!tryPack(order, width)) width *= 2;
    int height = 0;
    for (auto& f : frames) height = std::max(height, f.y + f.image.height() + kGap);
    return {width, height};
}

Canvas compose(const std::vector<PackedFrame>& frames, int w, int h) {
    Canvas tex(w, h);
    for (auto& f : frames) tex.draw(f.image, f.x, f.y);
    return tex;
}

std::string sheetPlist(const std::vector<PackedFrame>& frames, const std::string& texture, int w, int h) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (auto& f : frames) {
        int fw = f.image.width(), fh = f.image.height();
        o << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n"
          << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << fw << "," << fh << "}}</string>\n"
          << "      <key>offset</key><string>{0,0}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceColorRect</key><string>{{0,0},{" << fw << "," << fh << "}}</string>\n"
          << "      <key>sourceSize</key><string>{" << fw << "," << fh << "}</string>\n"
          << "    </dict>\n";
    }
    o << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>realTextureFileName</key><string>" << xmlEscape(texture) << "</string>\n"
      << "    <key>size</key><string>{" << w << "," << h << "}</string>\n"
      << "    <key>textureFileName</key><string>" << xmlEscape(texture) << "</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
    return o.str();
}

}  // namespace gen
