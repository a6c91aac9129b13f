// The CSV reader and the formation reader: quoting, line splitting, lookups, missing and bad files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
    HCSVFile csv(nullptr, ",");
    std::vector<std::string> fields;
    csv.split(line, fields);
    return fields;
}

TEST(HCSVFileTest, QuotedFieldsFollowTheQuotingRule) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {R"(7,,"a,b","say ""hi""")", {"7", "", "a,b", R"(say "hi")"}},
        {"a,b,", {"a", "b", ""}},                 // a trailing separator ends with an empty field
        {",", {"", ""}},
        {R"("x"tail,y)", {"xtail", "y"}},         // text after the closing quote is kept as it stands
        {R"("unterminated,z)", {"unterminated,z"}},  // an unclosed quote runs to the end of the line
        {R"("")", {""}},
        {"one", {"one"}},
        {"a\r", {"a\r"}},                         // the carriage return stays in the last field
    };
    for (const auto& c : cases) EXPECT_EQ(fieldsOf(c.line), c.fields) << c.line;
    EXPECT_TRUE(fieldsOf("").empty());
}

TEST(HCSVFileTest, LinesSplitAtLineFeedsWithoutEmptyRows) {
    HCSVFile csv(nullptr, ",");
    csv.parseText("h1,h2\n\n\n1,2,3\nlast,row");  // no line feed after the last line
    ASSERT_EQ(csv.getRowNum(), 3);
    EXPECT_EQ(csv.getColsByRows(0), 2);
    EXPECT_EQ(csv.getColsByRows(1), 3);
    EXPECT_EQ(csv.getColsByRows(3), 0);
    EXPECT_EQ(csv.getColsByRows(-1), 0);
    EXPECT_EQ(csv.getMaxCols(), 3);
    EXPECT_STREQ(csv.getData(2, 1), "row");
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MAX, INT_MAX}}) EXPECT_STREQ(csv.getData(r, c), "") << r << "," << c;
    EXPECT_EQ(csv.findColsData(0, "1"), 1);
    EXPECT_EQ(csv.findColsData(0, "h1"), 0);  // the header row is an ordinary row
    EXPECT_EQ(csv.findColsData(2, "3"), 1);
    EXPECT_EQ(csv.findColsData(5, "3"), -1);
    EXPECT_EQ(csv.findColsData(0, "1 "), -1);  // exact bytes only
    EXPECT_EQ(csv.findColsData(0, nullptr), -1);
}

TEST(HCSVFileTest, ToIntIsAtoiThatSaturates) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12},   {" -7x", -7},   {"", 0},        {"abc", 0},           {"+3", 3},
                 {"4\r", 4},   {"99999999999", INT_MAX},       {"-99999999999", INT_MIN},
                 {"2147483647", INT_MAX},      {"-2147483648", INT_MIN},             {"1 2", 1}};
    for (const auto& c : cases) EXPECT_EQ(HCSVFile::toInt(c.text), c.value) << c.text;
    EXPECT_EQ(HCSVFile::toInt(nullptr), 0);
}

class CsvFileTest : public testing_support::EngineTest {
protected:
    // Writes a file into this test's directory and puts the directory first on the search path.
    void writeAsset(const std::string& name, const std::string& text) {
        std::ofstream(dataDir + "/" + name, std::ios::binary) << text;
        auto* files = eng::FileUtils::getInstance();
        if (files->getSearchPaths().empty() || files->getSearchPaths().front() != dataDir + "/") files->addSearchPath(dataDir, true);
    }
    void TearDown() override {
        auto paths = eng::FileUtils::getInstance()->getSearchPaths();
        std::erase(paths, dataDir + "/");
        eng::FileUtils::getInstance()->setSearchPaths(paths);
        EngineTest::TearDown();
    }
};

TEST_F(CsvFileTest, MissingTableReadsAsEmptyAndSaysSo) {
    HCSVFile csv(nullptr, ",");
    EXPECT_EQ(csv.openFile("no_such_table.csv"), 0);
    EXPECT_EQ(csv.getRowNum(), 0);
    EXPECT_STREQ(csv.getData(0, 0), "");
    EXPECT_EQ(csv.getColsByRows(0), 0);
    EXPECT_EQ(csv.findColsData(0, ""), -1);
    EXPECT_TRUE(logged("no_such_table.csv"));
    EXPECT_EQ(csv.openFile(nullptr), 0);
}

TEST_F(CsvFileTest, TruncatedTableKeepsWhatIsThere) {
    writeAsset("cut.csv", "0,1,100,\"0.4 0.6 1.0 1.2\",\"1 5\"\n1,2,8");  // cut off mid-row
    HCSVFile csv(nullptr, ",");
    ASSERT_EQ(csv.openFile("cut.csv"), 1);
    EXPECT_EQ(csv.getRowNum(), 2);
    EXPECT_STREQ(csv.getData(0, 3), "0.4 0.6 1.0 1.2");
    EXPECT_EQ(csv.getColsByRows(1), 3);
    EXPECT_STREQ(csv.getData(1, 4), "");
}

TEST_F(CsvFileTest, FormationRowsDecideBoardAndLauncherList) {
    struct Case {
        const char* text;
        std::vector<int> cells, serve;
    } cases[] = {
        {"1,2,,3,-7\n", {1, 2, 0, 3, -7}, {}},                       // one row: empty cells count as 0
        {"4,,4,7\n1,,2,3", {1, 2, 3}, {4, 4, 7}},                     // two rows: launcher list first
        {"5,6\n1,1\n2,2\n", {5, 6}, {}},                              // three rows: only the first is read
        {"", {}, {}},
        // Not numbers, huge numbers, codes no cell has (kept: the board's cell mapping empties them).
        {"x,3,99999999999,-99999999999,42,-99\n", {0, 3, INT_MAX, INT_MIN, 42, -99}, {}},
    };
    ParseXML parser;
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "f" + std::to_string(++n);
        writeAsset(name + ".csv", c.text);
        std::vector<int> cells{42}, serve{42};
        EXPECT_TRUE(parser.parseCSVFromBubbleData(name, cells, serve)) << c.text;
        EXPECT_EQ(cells, c.cells) << c.text;
        EXPECT_EQ(serve, c.serve) << c.text;
    }
    EXPECT_TRUE(logged("f3 has 3 rows"));
    EXPECT_TRUE(logged("not numbers"));
    EXPECT_TRUE(logged("f2: 1 empty board field"));
}

TEST_F(CsvFileTest, FormationBeyondNinetyNineRowsIsCut) {
    std::string text;
    for (int i = 0; i < 1234; ++i) text += (i ? "," : "") + std::to_string(i % 6 + 1);
    writeAsset("tall.csv", text);
    std::vector<int> cells, serve;
    ASSERT_TRUE(ParseXML().parseCSVFromBubbleData("tall", cells, serve));
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(ParseXML::kMaxCells));
    EXPECT_EQ(cells.back(), 979 % 6 + 1);
    EXPECT_TRUE(logged("only the first 98 rows are kept"));
}

TEST_F(CsvFileTest, ATableOverTheSizeCapIsRefusedWithALogLine) {
    HCSVFile csv(nullptr, ",");
    EXPECT_FALSE(csv.parseText(std::string(HCSVFile::kMaxBytes + 1, '7')));
    EXPECT_EQ(csv.getRowNum(), 0);
    EXPECT_TRUE(logged("more than the"));

    // A file is refused by its size, before it is read.
    writeAsset("huge.csv", "");
    std::filesystem::resize_file(dataDir + "/huge.csv", HCSVFile::kMaxBytes + 1);
    logLines.clear();
    EXPECT_EQ(csv.openFile("huge.csv"), 0);
    EXPECT_TRUE(logged("huge.csv has"));

    std::string atCap(HCSVFile::kMaxBytes, '1');
    atCap[1] = ',';
    EXPECT_TRUE(csv.parseText(atCap));
    EXPECT_EQ(csv.getColsByRows(0), 2);
}

TEST_F(CsvFileTest, MissingFormationGivesAnEmptyBoard) {
    std::vector<int> cells{1}, serve{1};
    EXPECT_FALSE(ParseXML().parseCSVFromBubbleData("987654", cells, serve));
    EXPECT_TRUE(cells.empty());
    EXPECT_TRUE(serve.empty());
    EXPECT_TRUE(logged("987654.csv"));
}

}  // namespace
