// Tables and formations are outside input: whatever bytes a CSV file holds, the reader must neither
// crash nor hang, and its lookups must keep their promises.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "engine/base/Log.h"
#include "FuzzQuiet.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogsOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    HCSVFile csv(nullptr, ",");
    csv.parseText(text);

    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    check(static_cast<std::size_t>(csv.getRowNum()) <= lines);
    int maxCols = 0;
    for (int r = 0; r < csv.getRowNum(); ++r) {
        int cols = csv.getColsByRows(r);
        check(cols >= 1);  // empty lines never become rows
        maxCols = std::max(maxCols, cols);
        check(*csv.getData(r, cols) == '\0');
        // Fields are C strings: a byte 0 inside one hides the rest from a lookup by text.
        if (text.find('\0') == std::string::npos) {
            std::string first = csv.getData(r, 0);
            int found = csv.findColsData(0, first.c_str());
            check(found >= 0 && found <= r);
            check(first == csv.getData(found, 0));
        }
    }
    check(maxCols == csv.getMaxCols());
    check(csv.getColsByRows(csv.getRowNum()) == 0);
    check(*csv.getData(-1, 0) == '\0' && *csv.getData(0, -1) == '\0');

    std::vector<int> cells, serve;
    ParseXML().parseText(text, "fuzz", cells, serve);
    check(cells.size() <= static_cast<std::size_t>(ParseXML::kMaxCells));
    check(serve.empty() || csv.getRowNum() == 2);
    for (int r = 0; r < csv.getRowNum() && r < 2; ++r)
        for (int c = 0; c < csv.getColsByRows(r); ++c) (void)HCSVFile::toInt(csv.getData(r, c));
    return 0;
}
