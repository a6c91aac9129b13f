/*
 * Turns each 'particle' line into one property-list file named after the particle. writeParticles
 * checks the shape of the line, then walks its parameters and lets the key choose the output:
 * colour keys go through colourKeys, textureFileName becomes a string, and anything else has to
 * pass isNumber. The document is built in memory and written after its last parameter is accepted,
 * so a bad line throws ManifestError without leaving a partial file of its own, though files of
 * earlier lines stay.
 */
#include "Particles.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "Canvas.h"

namespace gen {

namespace {

// The whole string must be consumed: "1e3" passes, "12px" stops at 'p' and fails. The finite check
// turns away "inf" and "nan", which strtof would accept.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// start=#rrggbbaa -> startColorRed/Green/Blue/Alpha (likewise finish, startVariance, finishVariance).
void colourKeys(std::ostringstream& o, const std::string& prefix, const std::string& value, const Line& l) {
    RGBA c;
    try {
        c = parseColour(value);
    } catch (const std::exception& e) {
        throw ManifestError(l.where() + ": " + e.what());
    }
    const char* names[] = {"Red", "Green", "Blue", "Alpha"};
    float v[] = {c.r, c.g, c.b, c.a};
    // One colour becomes four keys, so the prefix "startColorVariance" gives
    // "startColorVarianceRed" and so on. Both arrays must keep the same channel order.
    for (int i = 0; i < 4; ++i) o << "  <key>" << prefix << names[i] << "</key><real>" << v[i] << "</real>\n";
}

}  // namespace

void writeParticles(const std::vector<Line>& lines, const std::string& out) {
    for (const Line& l : lines) {
        if (l.words.size() != 2 || l.words[0] != "particle")
            throw ManifestError(l.where() + ": expected 'particle NAME key=value...'");
        const std::string& name = l.words[1];
        if (!l.params.count("maxParticles")) throw ManifestError(l.where() + ": particle needs maxParticles");
        std::ostringstream o;
        o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [k, v] : l.params) {
            if (k == "start") colourKeys(o, "startColor", v, l);
            else if (k == "finish") colourKeys(o, "finishColor", v, l);
            else if (k == "startVariance") colourKeys(o, "startColorVariance", v, l);
            else if (k == "finishVariance") colourKeys(o, "finishColorVariance", v, l);
            else if (k == "textureFileName") o << "  <key>textureFileName</key><string>" << v << "</string>\n";
            else if (isNumber(v)) o << "  <key>" << k << "</key><real>" << v << "</real>\n";
            else throw ManifestError(l.where() + ": '" + k + "' needs a number");
        }
        o << "</dict>\n</plist>\n";
        std::ofstream(out + "/" + name + ".plist", std::ios::binary) << o.str();
    }
}

}  // namespace gen
