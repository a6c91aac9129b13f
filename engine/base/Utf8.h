#pragma once
// UTF-8 decoding and encoding. Malformed bytes decode to U+FFFD, one per bad byte, never a crash.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

std::vector<char32_t> decode(std::string_view text);
std::string encode(char32_t codepoint);
std::string encode(const std::vector<char32_t>& codepoints);
// Number of code points.
std::size_t length(std::string_view text);

}  // namespace eng::utf8
