#pragma once
// Line breaking shared by the labels: '\n' always breaks; a line too wide for the box breaks after a
// space (Latin words stay whole) or between any two characters when either is CJK; a word wider than
// the box breaks between characters. CJK closing punctuation never starts a line.
#include <cstddef>
#include <functional>
#include <vector>

namespace eng {

struct TextLine {
    std::size_t begin = 0, end = 0;  // code point indices, end exclusive, the break's spaces excluded
    float width = 0;                 // sum of advances of [begin, end)
};

bool isCjk(char32_t c);
// maxWidth <= 0: only '\n' breaks. advance(i) is the width of code point i.
std::vector<TextLine> breakLines(const std::vector<char32_t>& text, const std::function<float(std::size_t)>& advance,
                                 float maxWidth);

}  // namespace eng
