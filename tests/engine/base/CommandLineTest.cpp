// The shared command-line parser: whole values within their ranges, or an error naming the flag.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "engine/base/CommandLine.h"

using eng::CommandLine;

namespace {

// Feeds argument lists to CommandLine and checks the result, the stored values and the error text.
// Parsed ties one flag of each kind to a field with a known default, and run() parses a list as if
// it came from main(). The tests build a new Parsed for each list, so a value that differs from
// its default can only come from that parse. Tests that need real paths work in a directory from
// freshDir() and delete it afterwards.
struct Parsed {
    int level = 1;
    std::optional<unsigned long> seed;
    std::string mode = "story", dir;
    bool quiet = false;
    CommandLine cl{"prog"};
    Parsed() {
        // The parser writes to these fields later, during run(), so they must stay in place as
        // long as cl is used. Both limits are inclusive: 96 is accepted, 0 and 97 are not.
        cl.number("--level", "N", "level", level, 1, 96)
            .number("--seed", "N", "seed", seed, 0, ~0ULL)
            .choice("--mode", "mode", mode, {"story", "endless"})
            .directory("--dir", "DIR", "dir", dir)
            .flag("--quiet", "quiet", quiet);
    }
    CommandLine::Result run(std::vector<const char*> args) {
        // parse() expects the program name first, as in argv, so callers pass only the flags.
        args.insert(args.begin(), "prog");
        return cl.parse(static_cast<int>(args.size()), args.data());
    }
};

std::string freshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cli-test-XXXXXX").string();
    // mkdtemp() fills in the X characters inside pattern itself, so on success pattern is the new
    // path. A failure gives an empty string.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

TEST(CommandLineTest, BadValuesAreErrorsThatNameTheFlag) {
    const std::string tmp = freshDir();
    const std::string file = tmp + "/file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
    // The large numbers sit just past a limit: 2147483648 is one above the largest 32-bit int, and
    // 18446744073709551616 is 2^64, one above the top seed. The --dir case with a path names an
    // existing plain file.
    const std::vector<std::vector<const char*>> cases = {
        {"--level", "0"},           {"--level", "97"},          {"--level", "2147483648"},
        {"--level", "12junk"},      {"--level", ""},            {"--level", " 5"},
        {"--level", "+-5"},         {"--level"},                {"--seed", "-1"},
        {"--seed", "18446744073709551616"},                     {"--mode", "foo"},
        {"--dir", ""},              {"--dir", file.c_str()},    {"--unknown"},
    };
    for (const auto& args : cases) {
        Parsed p;
        EXPECT_EQ(p.run(args), CommandLine::Result::Error) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(p.cl.error().find(args[0]), std::string::npos) << p.cl.error();
        EXPECT_EQ(p.level, 1) << "a refused value is not stored";
    }
    std::filesystem::remove_all(tmp);
}

TEST(CommandLineTest, GoodValuesAreStoredAndHelpStops) {
    const std::string tmp = freshDir();
    const std::string dir = tmp + "/made/here";
    Parsed p;
    ASSERT_EQ(p.run({"--level", "96", "--seed", "18446744073709551615", "--mode", "endless", "--quiet", "--dir",
                     dir.c_str()}),
              CommandLine::Result::Run)
        << p.cl.error();
    EXPECT_EQ(p.level, 96);
    EXPECT_EQ(p.seed, 18446744073709551615ul);
    EXPECT_EQ(p.mode, "endless");
    EXPECT_TRUE(p.quiet);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(tmp);

    Parsed h;
    // Parsing stops at --help: the "--level 0" after it would be an error if it were still read.
    EXPECT_EQ(h.run({"--level", "3", "--help", "--level", "0"}), CommandLine::Result::Help);
    const std::string usage = h.cl.usage();
    for (const char* flag : {"--level N", "--mode story|endless", "--quiet", "--dir DIR", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(CommandLineTest, RealsAreFiniteAndWhole) {
    EXPECT_EQ(CommandLine::toReal("95.5"), 95.5);
    EXPECT_EQ(CommandLine::toReal("-1e3"), -1000.0);
    // 1e999 is well formed but overflows a double to infinity, so it is refused along with the
    // spelled-out infinities.
    for (const char* bad : {"nan", "inf", "-inf", "1e999", "1.5x", "", "0x10"})
        EXPECT_FALSE(CommandLine::toReal(bad)) << bad;
}
