/*
 * Splits decoded text into lines that fit a width, in one pass that remembers the latest place
 * where a break is allowed. When a character overflows, the line ends at that place and the scan
 * goes back to measure the rest as a new line. Widths come from the caller's advance function, so
 * no font is needed here.
 */
#include "engine/label/TextLayout.h"

namespace eng {

namespace {
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Punctuation that belongs to the end of the line before it.
bool isClosing(char32_t c) {
    switch (c) {
        case 0xFF0C: case 0x3002: case 0x3001: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:
        case 0xFF09: case 0x300B: case 0x300D: case 0x300F: case 0x201D: case 0x2019: case 0xFF0E:
        case ',': case '.': case '!': case '?': case ';': case ':': case ')':
            return true;
        default: return false;
    }
}
// Needs i >= 1, as it reads the character before. Callers ensure this by asking only past the
// line's start.
bool canBreakBefore(const std::vector<char32_t>& t, std::size_t i) {
    char32_t prev = t[i - 1], c = t[i];
    if (isClosing(c) || isSpace(c)) return false;
    return isSpace(prev) || isCjk(prev) || isCjk(c);
}
}  // namespace

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

std::vector<TextLine> breakLines(const std::vector<char32_t>& text, const std::function<float(std::size_t)>& advance,
                                 float maxWidth) {
    std::vector<TextLine> lines;
    // Takes trailing spaces off both the range and the width, so they don't disturb centred or
    // right-aligned text.
    auto push = [&](std::size_t begin, std::size_t end, float width) {
        while (end > begin && isSpace(text[end - 1])) width -= advance(--end);
        lines.push_back({begin, end, width > 0 ? width : 0});
    };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t lineStart = 0, lastBreak = kNone;
    float width = 0, widthAtBreak = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == '\n') {
            push(lineStart, i, width);
            lineStart = i + 1;
            width = 0;
            lastBreak = kNone;
            continue;
        }
        if (i > lineStart && canBreakBefore(text, i)) {
            lastBreak = i;
            widthAtBreak = width;
        }
        float a = advance(i);
        // Spaces may hang over the edge, since push trims them. Requiring i > lineStart puts at
        // least one character on a line, so a box narrower than a glyph can't loop forever.
        if (maxWidth > 0 && width + a > maxWidth && i > lineStart && !isSpace(c)) {
            if (lastBreak == kNone) {
                lastBreak = i;  // one long word: break between its characters
                widthAtBreak = width;
            }
            push(lineStart, lastBreak, widthAtBreak);
            lineStart = lastBreak;
            while (lineStart < text.size() && isSpace(text[lineStart])) ++lineStart;
            width = 0;
            lastBreak = kNone;
            // The loop's ++i lands on lineStart. With advances of 10 and a width of 50, "aaa bbb"
            // overflows at index 5, ends the first line as "aaa" with width 30, and resumes at
            // index 4.
            i = lineStart - 1;  // measure the carried-over part again
            continue;
        }
        width += a;
    }
    // Pushed even when empty, so empty text gives one line and a final '\n' adds an empty one.
    push(lineStart, text.size(), width);
    return lines;
}

}  // namespace eng
