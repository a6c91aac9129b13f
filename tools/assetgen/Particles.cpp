#include "Particles.h"

namespace gen {
void writeParticles(const std::vector<Line>&, const std::string&) {}
}  // namespace gen
