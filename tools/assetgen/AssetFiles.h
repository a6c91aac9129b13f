#pragma once
// Writing the asset files through the engine's own encoders, so what the generator writes is what
// the engine reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gen {

// Both write to NAME.part first and rename, so an interrupted run never leaves a truncated file.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& straightRgba);
bool writePvrCcz(const std::string& path, int w, int h, const std::vector<uint8_t>& premultipliedRgba);

std::optional<std::string> readTextFile(const std::string& path);

}  // namespace gen
