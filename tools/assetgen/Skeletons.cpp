/*
 * Accepts the skeleton lines and produces no output for them.
 */
#include "Skeletons.h"

namespace gen {
void writeSkeletons(const std::vector<Line>&, Text&, const std::string&) {}
}  // namespace gen
