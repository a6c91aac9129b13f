#pragma once
// Sound effects of the road's actors, silent when the player switched effects off.
#include <string>

namespace road {
void playEffect(const std::string& file);
}  // namespace road
