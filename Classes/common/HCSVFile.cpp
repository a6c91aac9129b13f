/*
 * Parses delimited text into one flat buffer and answers lookups by row and column. openFile loads
 * an asset and passes it to parseText, which cuts lines and has nextField choose the quoted or
 * plain reader for each field. The lookups then work on two offset arrays, each with an end entry,
 * so a length or count is the difference of two neighbours. Each parse replaces the previous
 * table.
 */
#include "common/HCSVFile.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// An empty list would match no separator and leave each plain line as a single field, hence the
// comma as fallback.
HCSVFile::HCSVFile(std::istream*, const std::string& sep) : m_fieldSep(sep.empty() ? "," : sep) {}

int HCSVFile::openFile(const char* fileName) {
    clear();
    if (!fileName || !*fileName) {
        eng::logError("HCSVFile: no file name given");
        return 0;
    }
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) {
        eng::logError("HCSVFile: table %s not found; reading it as empty", fileName);
        return 0;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading so that an oversized file is not loaded at all. If the size cannot be
    // determined, parseText still applies the same limit to the text.
    if (!ec && size > kMaxBytes) {
        eng::logError("HCSVFile: table %s has %llu bytes, more than the %zu a table may have; reading it as empty",
                      fileName, static_cast<unsigned long long>(size), kMaxBytes);
        return 0;
    }
    return parseText(files->getStringFromFile(fileName)) ? 1 : 0;
}

void HCSVFile::clear() {
    m_data.clear();
    // The single 0 is the end entry of an empty table, which makes getRowNum return 1 - 1 = 0.
    m_fieldStart.assign(1, 0);
    m_rowStart.assign(1, 0);
    m_maxCols = 0;
}

// Example: "a,b\n\nc" stores a, b and c with a byte 0 after each, m_fieldStart 0, 2, 4, 6 and
// m_rowStart 0, 2, 3. The size limit also keeps the offsets within 32 bits.
bool HCSVFile::parseText(const std::string& text) {
    clear();
    if (text.size() > kMaxBytes) {
        eng::logError("HCSVFile: a table of %zu bytes is more than the %zu a table may have; reading it as empty",
                      text.size(), kMaxBytes);
        return false;
    }
    // Each terminator takes the place of a separator or line feed, with one extra for a last line
    // without a feed, so the buffer does not grow while parsing.
    m_data.reserve(text.size() + 1);
    std::string line, field;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            line.assign(text, start, end - start);
            // The fields of the line, as split() finds them, appended in place.
            std::size_t i = 0, stop = 0;
            int count = 0;
            // The body runs once more after a trailing separator: "a," gives the fields "a" and
            // "".
            do {
                stop = nextField(line, i, field);
                m_data += field;
                m_data += '\0';
                m_fieldStart.push_back(static_cast<uint32_t>(m_data.size()));
                ++count;
                i = stop + 1;
            } while (stop < line.size());
            m_rowStart.push_back(static_cast<uint32_t>(m_fieldStart.size() - 1));
            if (count > m_maxCols) m_maxCols = count;
        }
        start = end + 1;
    }
    m_data.shrink_to_fit();
    m_fieldStart.shrink_to_fit();
    m_rowStart.shrink_to_fit();
    return true;
}

int HCSVFile::getRowNum() const { return static_cast<int>(m_rowStart.size()) - 1; }

// The row check must come first, since m_rowStart[row + 1] exists only for valid rows. Comparing
// with the next row's start keeps a column beyond a short row from reading into the following row.
long HCSVFile::fieldIndex(int row, int col) const {
    if (row < 0 || col < 0 || row >= getRowNum()) return -1;
    const long index = static_cast<long>(m_rowStart[static_cast<std::size_t>(row)]) + col;
    return index < static_cast<long>(m_rowStart[static_cast<std::size_t>(row) + 1]) ? index : -1;
}

// The pointer leads into m_data and is valid only until the next openFile or parseText, or the end
// of this object.
const char* HCSVFile::getData(int row, int col) const {
    const long i = fieldIndex(row, col);
    return i < 0 ? "" : m_data.c_str() + m_fieldStart[static_cast<std::size_t>(i)];
}

int HCSVFile::getColsByRows(int row) const {
    if (row < 0 || row >= getRowNum()) return 0;
    return static_cast<int>(m_rowStart[static_cast<std::size_t>(row) + 1] - m_rowStart[static_cast<std::size_t>(row)]);
}

int HCSVFile::findColsData(int col, const char* str) const {
    if (!str) return -1;
    const std::string_view wanted(str);
    for (int r = 0; r < getRowNum(); ++r) {
        const long i = fieldIndex(r, col);
        // A row too short to have this column is skipped, so it does not match even an empty str.
        if (i < 0) continue;
        const uint32_t from = m_fieldStart[static_cast<std::size_t>(i)];
        // The last - 1 removes the byte 0 that ends the field.
        const uint32_t length = m_fieldStart[static_cast<std::size_t>(i) + 1] - from - 1;
        if (std::string_view(m_data.data() + from, length) == wanted) return r;
    }
    return -1;
}

int HCSVFile::split(const std::string& line, std::vector<std::string>& fields) const {
    fields.clear();
    if (line.empty()) return 0;
    std::size_t i = 0, end = 0;
    do {
        std::string field;
        end = nextField(line, i, field);
        fields.push_back(std::move(field));
        i = end + 1;
    } while (end < line.size());
    return static_cast<int>(fields.size());
}

// pos may equal the line's length after a trailing separator; the size test then leads to
// advplain, which gives an empty field.
std::size_t HCSVFile::nextField(const std::string& line, std::size_t pos, std::string& field) const {
    return pos < line.size() && line[pos] == '"' ? advquoted(line, field, pos + 1) : advplain(line, field, pos);
}

// Example: the line "a""b"c,d with pos 1 gives the field a"bc and returns the index of the comma.
// Lines are cut before quotes are looked at, so a quoted field cannot span two lines.
std::size_t HCSVFile::advquoted(const std::string& line, std::string& field, std::size_t pos) const {
    field.clear();
    std::size_t j = pos;
    for (; j < line.size(); ++j) {
        if (line[j] == '"') {
            if (j + 1 < line.size() && line[j + 1] == '"') {  // "" stands for one quote
                field += '"';
                ++j;
                continue;
            }
            // Closing quote: the rest up to the separator is kept as it stands.
            std::size_t k = line.find_first_of(m_fieldSep, j + 1);
            if (k == std::string::npos) k = line.size();
            field.append(line, j + 1, k - (j + 1));
            return k;
        }
        field += line[j];
    }
    return j;  // unterminated quote: the field runs to the end of the line
}

std::size_t HCSVFile::advplain(const std::string& line, std::string& field, std::size_t pos) const {
    std::size_t k = line.find_first_of(m_fieldSep, pos);
    if (k == std::string::npos) k = line.size();
    field.assign(line, pos, k - pos);
    return k;
}

// Here sep is matched as a whole string, unlike the constructor's list of single characters. An
// empty sep returns the text as one piece.
std::vector<std::string> HCSVFile::StringSplit(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        if (!text.empty()) out.push_back(text);
        return out;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t k = text.find(sep, start);
        if (k == std::string::npos) k = text.size();
        if (k > start) out.emplace_back(text, start, k - start);
        start = k + sep.size();
    }
    return out;
}

int HCSVFile::toInt(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = (*text++ == '-');
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Capped one above INT_MAX so that "-2147483648" still comes out exactly; the positive
        // side is cut to INT_MAX below. The cap also keeps the next multiplication far inside long
        // long.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

int HCSVFile::toFloats(const char* text, float* out, int count) {
    if (!text) return 0;
    int n = 0;
    for (; n < count; ++n) {
        char* end = nullptr;
        const float v = std::strtof(text, &end);
        // end == text means that no number was found. Entries of out from n onward are left
        // untouched.
        if (end == text || !std::isfinite(v)) break;
        out[n] = v;
        text = end;
    }
    return n;
}
