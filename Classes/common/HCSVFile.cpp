#include "common/HCSVFile.h"

#include <cctype>
#include <climits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

HCSVFile::HCSVFile(std::istream*, const std::string& sep) : m_fieldSep(sep.empty() ? "," : sep) {}

int HCSVFile::openFile(const char* fileName) {
    parseText({});
    if (!fileName || !*fileName) {
        eng::logError("HCSVFile: no file name given");
        return 0;
    }
    auto* files = eng::FileUtils::getInstance();
    if (files->fullPathForFilename(fileName).empty()) {
        eng::logError("HCSVFile: table %s not found; reading it as empty", fileName);
        return 0;
    }
    parseText(files->getStringFromFile(fileName));
    return 1;
}

void HCSVFile::parseText(const std::string& text) {
    m_rows.clear();
    m_colCounts.clear();
    m_maxCols = 0;
    for (const std::string& line : StringSplit(text, "\n")) {
        std::vector<std::string> fields;
        int n = split(line, fields);
        m_rows.push_back(std::move(fields));
        m_colCounts.push_back(n);
        if (n > m_maxCols) m_maxCols = n;
    }
}

const char* HCSVFile::getData(int row, int col) const {
    if (row < 0 || col < 0 || row >= getRowNum()) return "";
    const auto& fields = m_rows[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(fields.size())) return "";
    return fields[static_cast<std::size_t>(col)].c_str();
}

int HCSVFile::getColsByRows(int row) const {
    if (row < 0 || row >= getRowNum()) return 0;
    return m_colCounts[static_cast<std::size_t>(row)];
}

int HCSVFile::findColsData(int col, const char* str) const {
    if (!str) return -1;
    for (int r = 0; r < getRowNum(); ++r) {
        const auto& fields = m_rows[static_cast<std::size_t>(r)];
        if (col >= 0 && col < static_cast<int>(fields.size()) && fields[static_cast<std::size_t>(col)] == str) return r;
    }
    return -1;
}

int HCSVFile::split(const std::string& line, std::vector<std::string>& fields) const {
    fields.clear();
    if (line.empty()) return 0;
    std::size_t i = 0, end = 0;
    do {
        std::string field;
        if (i < line.size() && line[i] == '"') end = advquoted(line, field, i + 1);
        else end = advplain(line, field, i);
        fields.push_back(std::move(field));
        i = end + 1;
    } while (end < line.size());
    return static_cast<int>(fields.size());
}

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
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}
