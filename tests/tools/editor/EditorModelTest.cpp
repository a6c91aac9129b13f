// The level editor's model and files: edits with undo and redo, the rules that refuse a save, a save
// that the game reads back as drawn, and the bot's verdicts read from the simulation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "EditorModel.h"
#include "LevelFiles.h"
#include "ProofRunner.h"
#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"

using editor::EditorModel;
using editor::Level;

namespace {

// A small key level: two full rows with the key in the top one.
Level smallKeyLevel(int number = 70) {
    Level l;
    l.number = number;
    l.formation.cells.assign(20, 3);
    l.formation.cells[4] = levels::kKeyCode;
    l.row.model = 0;
    return l;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class EditorModelTest : public testing_support::EngineTest {};

TEST_F(EditorModelTest, EditsUndoAndRedoInOrder) {
    EditorModel m(smallKeyLevel());
    m.paint(1, 0, 5);
    m.erase(1, 9);
    m.addRowAtTop();
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.cellAt(2, 0), 5) << "the old rows moved down by one";
    EXPECT_EQ(m.cellAt(2, 9), 0);
    m.paint(0, 0, 5);
    m.paint(0, 0, 5);  // no change, no undo step
    m.paint(0, 0, 99);  // not a cell code
    m.setModel(1);
    m.setLimit(25);
    EXPECT_TRUE(m.modified());

    const Level edited = m.level();
    int steps = 0;
    while (m.canUndo()) m.undo(), ++steps;
    EXPECT_EQ(steps, 6);
    EXPECT_TRUE(m.level() == smallKeyLevel());
    EXPECT_FALSE(m.modified());
    while (m.canRedo()) m.redo();
    EXPECT_TRUE(m.level() == edited);

    m.undo();
    m.paint(2, 1, 6);  // a new edit drops what could be redone
    EXPECT_FALSE(m.canRedo());
    m.removeRowAtTop();
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.cellAt(1, 1), 6);
}

TEST_F(EditorModelTest, TheRulesRefuseWhatTheBattleCannotPlay) {
    struct Case {
        const char* what;
        void (*edit)(EditorModel&);
        levels::Rule rule;
    } cases[] = {
        {"a bubble under an empty row", [](EditorModel& m) { for (int c = 0; c < 10; ++c) m.erase(0, c); m.paint(0, 4, 7); m.paint(1, 3, 0); m.paint(1, 4, 0); }, levels::Rule::Hanging},
        {"a second key", [](EditorModel& m) { m.paint(1, 2, 7); }, levels::Rule::Key},
        {"a key on a step level", [](EditorModel& m) { m.setModel(1); m.setLimit(20); }, levels::Rule::Key},
        {"a step level without a limit", [](EditorModel& m) { m.paint(0, 4, 3); m.setModel(1); }, levels::Rule::Model},
        {"an open last row", [](EditorModel& m) { m.erase(1, 5); }, levels::Rule::Stacking},
        {"an odd row count", [](EditorModel& m) { m.addRowAtTop(); m.paint(0, 0, 2); }, levels::Rule::Stacking},
        {"fields among the first rows seen", [](EditorModel& m) { m.paint(1, 1, -7); }, levels::Rule::Fields},
    };
    EXPECT_TRUE(EditorModel(smallKeyLevel()).problems().empty());
    for (const auto& c : cases) {
        EditorModel m(smallKeyLevel());
        c.edit(m);
        const auto problems = m.problems();
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const levels::Problem& p) { return p.rule == c.rule; }))
            << c.what;
        const std::string dir = dataDir + "/refused";
        std::filesystem::create_directories(dir);
        EXPECT_FALSE(editor::saveLevel(m.level(), dir).empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir + "/70.csv")) << c.what << ": nothing written";
    }
}

TEST_F(EditorModelTest, ASavedLevelReadsBackAsDrawnAndKeepsTheOtherRows) {
    const std::string dir = dataDir + "/saved";
    std::filesystem::create_directories(dir);
    // The table in the directory holds other levels; the save replaces only its own row.
    std::ofstream(dir + "/zoomModel.csv") << "model,level,limit,factors\n0,69,0,0.4 0.6 1.0 1.2\n1,70,5,0.5 0.6 0.7 0.8\n2,71,60,1 2 3 4\n";
    EditorModel m(smallKeyLevel());
    m.paint(1, 7, -8);
    m.setLimit(0);
    ASSERT_TRUE(editor::saveLevel(m.level(), dir).empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/70.csv.saving"));

    eng::FileUtils::getInstance()->addSearchPath(dir, true);
    const Level back = editor::loadLevel(70);
    EXPECT_TRUE(back == m.level());
    HCSVFile table;
    ASSERT_EQ(table.openFile("zoomModel.csv"), 1);
    EXPECT_EQ(table.getRowNum(), 4);
    levels::ModelRow other;
    ASSERT_TRUE(levels::findModelRow(table, 71, other));
    EXPECT_EQ(other.limit, 60);
}

TEST_F(EditorModelTest, TheBotsVerdictsAreReadFromTheSimulation) {
    editor::ProofResult r;
    EXPECT_TRUE(editor::addSimulationOutcome("level 70\nshot 1: bot 90\nresult: won with 2 stars after 31 shots, score 9000\n", 1, r));
    EXPECT_TRUE(editor::addSimulationOutcome("result: won with 1 star after 9 shots, score 100\n", 2, r));
    EXPECT_TRUE(editor::addSimulationOutcome("result: lost: the board reached the end line after 40 shots, score 7\n", 3, r));
    EXPECT_FALSE(editor::addSimulationOutcome("bubble_sim: the battle could not start\n", 4, r));
    EXPECT_EQ(r.done, 3);
    EXPECT_EQ(r.won, 2);
    EXPECT_DOUBLE_EQ(r.meanStars(), 1.5);
    EXPECT_DOUBLE_EQ(r.meanShots(), 20.0);
    ASSERT_EQ(r.losses.size(), 1u);
    EXPECT_EQ(r.losses[0], "seed 3: lost: the board reached the end line");
}

TEST_F(EditorModelTest, ProvingASavedLevelPlaysItInTheSimulation) {
    const std::string dir = dataDir + "/proof";
    std::filesystem::create_directories(dir);
    // A shipped key level that the bot wins, saved under a new number.
    Level level = editor::loadLevel(4);
    level.number = 70;
    ASSERT_TRUE(editor::saveLevel(level, dir).empty());
    editor::ProofRunner runner;
    runner.start(BUBBLE_SIM_PROGRAM, dir, 70, 2);
    while (runner.running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto p = runner.snapshot();
    EXPECT_EQ(p.full.done, 2);
    EXPECT_EQ(p.full.won, 2) << (p.full.losses.empty() ? "" : p.full.losses.front());
    EXPECT_EQ(p.human.done, 2) << "the human-like bot played too";
}
