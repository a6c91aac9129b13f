// level_check judges a directory of levels by the level rules: silent and status 0 when they keep
// them, every broken rule with its level and status 1 otherwise.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kCheck = std::string(BUBBLE_TEST_BINARY_DIR) + "/tools/level_check/level_check";

struct CheckRun {
    int status = -1;
    std::string out;
};

CheckRun check(const std::string& args) {
    CheckRun r;
    if (FILE* p = popen((kCheck + " " + args + " 2>&1").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        const int raw = pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return r;
}

// Two full rows of blue, the key at row 0 column 4 on key levels.
std::string formation(bool key) { return std::string("3,3,3,3,") + (key ? "7" : "3") + ",3,3,3,3,3,3,3,3,3,3,3,3,3,3,3\n"; }

}  // namespace

TEST(LevelCheckTest, ReportsEveryBrokenRuleWithItsLevel) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(BUBBLE_TEST_BINARY_DIR) / ("level-check-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
    write("zoomModel.csv",
          "model,level,limit,factors,target1\n"
          "0,5,0,0.4 0.6 1.0 1.2\n"          // keeps the rules
          "1,6,30,0.4 0.6 1.0 1.2,3 x\n"     // a malformed target
          "3,7,9000,0.4 0.6 1.0 1.2,3 10\n"  // a chase level without its schedule
          "3,8,9000,0.4 0.6 1.0 1.2,3 10\n"  // a schedule short of the road
          "1,9,30,0.4 0.6 1.0 1.2\n"         // a key on a step level
          "0,10,0,1.2 1.0 0.6 0.4\n"         // falling factors, and no formation file
          "0,12,0,0.4 0.6 1.0 1.2\n");       // a bubble hanging from nothing
    write("zoomModelColor.csv", "level,parts,chase1,chase2\n8,2,3 4000,4 4000\n");
    for (int n : {5, 12}) write(std::to_string(n) + ".csv", formation(true));
    for (int n : {6, 7, 8}) write(std::to_string(n) + ".csv", formation(false));
    write("9.csv", formation(true));
    write("12.csv", "3,3,3,3,7,3,3,3,3,3,0,0,0,0,0,0,0,0,0,0,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5\n");
    write("1000.csv", formation(false));
    write("1001.csv", "3,3,3\n");

    const CheckRun good = check("--assets '" + dir.string() + "' --levels 5 --formations 1000");
    EXPECT_EQ(good.status, 0) << good.out;

    const CheckRun bad = check("--assets '" + dir.string() + "' --levels 5-12 --formations 1000,1001");
    EXPECT_EQ(bad.status, 1) << bad.out;
    for (const char* line : {
             "level 6: colour target 0 x 0",
             "level 7: a chase level needs its zombie schedule",
             "level 8: the zombie schedule covers 8000 of the road's 9000",
             "level 9: only key levels hold a key, this board has 1",
             "level 10: no formation file 10.csv",
             "level 11: no formation file 11.csv",
             "level 12: row 2 column 0 hangs from nothing above it",
             "formation 1001: the board holds 3 cells, not whole rows of 10",
         })
        EXPECT_NE(bad.out.find(line), std::string::npos) << line << "\n" << bad.out;
    EXPECT_EQ(bad.out.find("level 5:"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find("formation 1000:"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}
