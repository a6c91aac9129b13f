#pragma once
// Particle effects: NAME.plist emitter descriptions (docs/particles.md) and their textures.
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

void writeParticles(const std::vector<Line>& lines, const std::string& outDir);

}  // namespace gen
