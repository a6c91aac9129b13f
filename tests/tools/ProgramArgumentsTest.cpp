// The programs refuse bad command lines with status 2 and their usage, before doing anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A status of -1 stands for a run that did not end in a normal exit. The tests expect 0 or 2, so
// such a run fails them.
struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the command through the shell with args pasted in unquoted, so the shell splits them and
// the '' of a case arrives as one empty argument. Standard output is dropped: a usage text counts
// only when it goes to standard error.
Outcome run(const std::string& program, const std::string& args) {
    // The process id keeps test programs that run side by side off each other's file. Within one
    // process the runs follow one another, and each redirect starts the file afresh.
    const std::string errFile = std::string(BUBBLE_TEST_BINARY_DIR) + "/program-arguments-" +
                                std::to_string(::getpid()) + ".err";
    const std::string cmd = program + " " + args + " >/dev/null 2>" + errFile;
    const int raw = std::system(cmd.c_str());
    Outcome o;
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    o.err = ss.str();
    std::remove(errFile.c_str());
    return o;
}

const std::string kBubble = std::string(BUBBLE_TEST_BINARY_DIR) + "/bubble";
const std::string kSim = std::string(BUBBLE_TEST_BINARY_DIR) + "/tools/sim/bubble_sim";
const std::string kCheck = std::string(BUBBLE_TEST_BINARY_DIR) + "/tools/level_check/level_check";

}  // namespace

// The cases cover values just out of range as well as malformed text: 2147483648 is one more than
// a 32-bit int holds, and 480x720junk starts with a good size.
TEST(ProgramArgumentsTest, BadCommandLinesGiveStatusTwoAndTheUsage) {
    const struct {
        // A reference is enough here, as the program paths are constants that outlive the table.
        const std::string& program;
        const char* args;
    } cases[] = {
        {kBubble, "--level 2147483648"}, {kBubble, "--level 0"},          {kBubble, "--level 101"},
        {kBubble, "--frames 99999999999"}, {kBubble, "--seed 1x"},        {kBubble, "--size 480x720junk"},
        {kBubble, "--size 10x10"},       {kBubble, "--data-dir ''"},      {kBubble, "--data-dir /dev/null"},
        {kBubble, "--mode foo"},         {kBubble, "--frames"},           {kBubble, "--nope"},
        {kSim, "--level -5"},            {kSim, "--level 101"},            {kSim, "--formation 99999"},
        {kSim, "--mode endless --formation 4242"},            {kSim, "--seed text"},
        {kSim, "--bot -1"},              {kSim, "--mode foo"},            {kSim, "--angles nan"},
        {kSim, "--angles 80,inf"},       {kSim, "--touches 300:x"},       {kSim, "--formation 0"},
        {kSim, "--formation /no/such/dir/12.csv"},                        {kSim, "--data-dir /dev/null"},
        {kCheck, ""},                    {kCheck, "--levels 5-2"},        {kCheck, "--levels 0"},
        {kCheck, "--formations 12x"},    {kCheck, "--assets /no/such/dir --levels 4"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.program, c.args);
        EXPECT_EQ(o.status, 2) << c.program << " " << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find("usage:"), std::string::npos) << c.program << " " << c.args << "\n" << o.err;
    }
}

TEST(ProgramArgumentsTest, HelpIsStatusZero) {
    // Only the status is checked, since run() throws away what goes to standard output.
    for (const std::string& program : {kBubble, kSim, kCheck}) EXPECT_EQ(run(program, "--help").status, 0) << program;
}
