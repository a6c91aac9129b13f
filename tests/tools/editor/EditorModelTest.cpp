// The level editor's model and files: edits with undo and redo, the rules that refuse a save, a save
// that the game reads back as drawn, and the bot's verdicts read from the simulation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EditorModel.h"
#include "LevelFiles.h"
#include "ProofRunner.h"
#include "battle/CellCodes.h"
#include "common/HCSVFile.h"
#include "common/ParseXML.h"
#include "sim/BattleSimulation.h"
#include "support/EngineTest.h"

using editor::EditorModel;
using editor::Level;

namespace {

// A small key level: two full rows with the key in the top one.
Level smallKeyLevel(int number = 70) {
    Level l;
    l.number = number;
    // Twenty cells make two rows of ten, stored row by row, so index 4 below is row 0, column 4.
    l.formation.cells.assign(20, 3);
    l.formation.cells[4] = levels::kKeyCode;
    // Model 0 is the key level. The other side fields keep their defaults, which later tests rely
    // on: the factors read "0.4 0.6 1 1.2" and the targets are empty.
    l.row.model = 0;
    return l;
}

// What a program prints on stdout, run with the environment assignments in front.
std::string output(const std::string& command) {
    // Stays empty when the command cannot be started. The exit status is ignored, so callers must
    // judge a run by its text, and they see standard error only if the command redirects it.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

// Each test saves into its own directory under the fixture's dataDir.
class EditorModelTest : public testing_support::EngineTest {};

TEST_F(EditorModelTest, EditsUndoAndRedoInOrder) {
    // The model starts from a level of two rows, which the undo loop below must reach again
    // exactly.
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

    // A copy of the level after all edits, kept to compare with what redo and the later undos give
    // back.
    const Level edited = m.level();
    int steps = 0;
    while (m.canUndo()) m.undo(), ++steps;
    // Six edits count: the paint, the erase, the added row, the first paint of (0, 0), the model
    // and the limit. The repeated paint and the code 99 leave no step.
    EXPECT_EQ(steps, 6);
    EXPECT_TRUE(m.level() == smallKeyLevel());
    // Undoing everything also clears the modified mark, not just the edits.
    EXPECT_FALSE(m.modified());
    while (m.canRedo()) m.redo();
    EXPECT_TRUE(m.level() == edited);

    // A stroke across the board undoes as one; the edit after it is its own again.
    m.beginStroke();
    // Ten paints between beginStroke and endStroke become one undo step. Without the endStroke,
    // the paint of (1, 0) after it could not be told apart as a step of its own.
    for (int c = 0; c < 10; ++c) m.paint(0, c, 4);
    m.endStroke();
    m.paint(1, 0, 1);
    // Takes back only the paint of (1, 0); the stroke's last cell still shows 4.
    m.undo();
    EXPECT_EQ(m.cellAt(1, 0), edited.formation.at(1, 0));
    EXPECT_EQ(m.cellAt(0, 9), 4);
    m.undo();
    EXPECT_TRUE(m.level() == edited) << "the whole stroke undone";
    m.redo();
    EXPECT_EQ(m.cellAt(0, 3), 4);
    m.undo();

    // The stroke was already undone above, so this one takes back setLimit(25) and leaves two
    // steps to redo, the limit and the stroke, which the next paint must drop.
    m.undo();
    m.paint(2, 1, 6);  // a new edit drops what could be redone
    EXPECT_FALSE(m.canRedo());
    m.removeRowAtTop();
    EXPECT_EQ(m.rows(), 2);
    // The 6 painted at row 2 is now in row 1, because removing the top row moves the others up.
    EXPECT_EQ(m.cellAt(1, 1), 6);
}

TEST_F(EditorModelTest, SideFieldsTakeWhatIsTypedOrSayWhyNot) {
    using editor::Field;
    // The shown text is the field's own spelling, not the typed one: " 3 12 ,4 10; " comes back as
    // "3 12, 4 10", and a comma between factors becomes a blank.
    const struct {
        Field field;
        const char* typed;
        const char* shown;  // nullptr: refused, the field keeps its value
    } cases[] = {
        {Field::Model, "2", "2"},           {Field::Model, "4", nullptr},      {Field::Model, "x", nullptr},
        {Field::Limit, "90", "90"},         {Field::Limit, "-1", nullptr},     {Field::Limit, "12.5", nullptr},
        {Field::Factors, "0.5, 0.7 1.1 1.6", "0.5 0.7 1.1 1.6"},
        {Field::Factors, "0.5 0.7 1.1", nullptr},                      {Field::Factors, "0.5 0.7 1.1 1.6 2", nullptr},
        {Field::Factors, "0.5 0.7 nan 1.6", nullptr},
        {Field::Targets, " 3 12 ,4 10; ", "3 12, 4 10"},              {Field::Targets, "", ""},
        {Field::Targets, "3 12, 4", nullptr},                          {Field::Targets, "3 12 5", nullptr},
        {Field::Targets, "blue 12", nullptr},
        // The form is right; the rules refuse the save (below).
        {Field::Targets, "9 12", "9 12"},
    };
    for (const auto& c : cases) {
        // A new model for each case, so that canUndo() below can only be true through the field
        // just typed.
        EditorModel m(smallKeyLevel());
        const std::string before = m.fieldText(c.field);
        // setField returns the reason for a refusal, or an empty string when it took the text.
        const std::string why = m.setField(c.field, c.typed);
        if (c.shown) {
            EXPECT_EQ(why, "") << c.typed;
            EXPECT_EQ(m.fieldText(c.field), c.shown) << c.typed;
        } else {
            EXPECT_NE(why, "") << c.typed;
            EXPECT_EQ(m.fieldText(c.field), before) << c.typed;
            EXPECT_FALSE(m.canUndo()) << c.typed << ": a refused field is no edit";
        }
    }
    // A typed field is one edit among the others.
    EditorModel m(smallKeyLevel());
    m.paint(1, 0, 5);
    ASSERT_EQ(m.setField(Field::Factors, "0.5 0.7 1.1 1.6"), "");
    ASSERT_EQ(m.setField(Field::Targets, "3 12"), "");
    ASSERT_EQ(m.setField(Field::Targets, "3 12"), "");  // unchanged: no step
    // One undo must bring the targets back to empty. Had the repeated "3 12" made a step, this
    // undo would still leave "3 12" in the field.
    m.undo();
    EXPECT_EQ(m.fieldText(Field::Targets), "");
    m.undo();
    EXPECT_EQ(m.fieldText(Field::Factors), "0.4 0.6 1 1.2");
    EXPECT_EQ(m.cellAt(1, 0), 5);
    m.redo();
    EXPECT_EQ(m.fieldText(Field::Factors), "0.5 0.7 1.1 1.6");
}

TEST_F(EditorModelTest, TheRulesRefuseWhatTheBattleCannotPlay) {
    // The edits are lambdas without captures, so they convert to plain function pointers. A case
    // names the one rule that must be among the problems; its edit may break others too. In the
    // first, only the key is left in row 0, and the two cells below that touch it are emptied, so
    // the rest of row 1 hangs from nothing.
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
        {"factors that do not rise", [](EditorModel& m) { m.setField(editor::Field::Factors, "0.5 0.4 1 2"); }, levels::Rule::Model},
        {"a target of no colour", [](EditorModel& m) { m.erase(0, 4); m.setModel(1); m.setLimit(30); m.setField(editor::Field::Targets, "7 10"); }, levels::Rule::Model},
        {"one colour targeted twice", [](EditorModel& m) { m.erase(0, 4); m.setModel(1); m.setLimit(30); m.setField(editor::Field::Targets, "3 10, 3 5"); }, levels::Rule::Model},
    };
    // The unedited level breaks no rule, so a problem found below comes from the case's edit.
    EXPECT_TRUE(EditorModel(smallKeyLevel()).problems().empty());
    for (const auto& c : cases) {
        EditorModel m(smallKeyLevel());
        c.edit(m);
        const auto problems = m.problems();
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const levels::Problem& p) { return p.rule == c.rule; }))
            << c.what;
        const std::string dir = dataDir + "/refused";
        std::filesystem::create_directories(dir);
        // saveLevel returns the problems that stopped it, and an empty list when the level was
        // written.
        EXPECT_FALSE(editor::saveLevel(m.level(), dir).empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir + "/70.csv")) << c.what << ": nothing written";
    }
    // A chase level saves only next to a zombie schedule that covers its road.
    const std::string dir = dataDir + "/chase";
    std::filesystem::create_directories(dir);
    EditorModel chase(smallKeyLevel());
    // Paints over the key with a colour, as only key levels may hold one. Otherwise the key would
    // be a second complaint next to the schedule.
    chase.paint(0, 4, 3);
    ASSERT_EQ(chase.setField(editor::Field::Model, "3"), "");
    ASSERT_EQ(chase.setField(editor::Field::Limit, "9000"), "");
    // The first table has no row for level 70; the second has one, but its schedule covers only
    // 4000 of the road's 9000.
    for (const char* table : {"level,parts,chase1\n", "level,parts,chase1\n70,1,3 4000\n"}) {
        // The temporary stream closes at the end of the statement, so the table is on disk before
        // the next line reads it.
        std::ofstream(dir + "/zoomModelColor.csv") << table;
        const auto why = editor::whySaveRefused(chase.level(), dir);
        // Exactly one reason shows that the schedule is all that stands in the way of this level.
        ASSERT_EQ(why.size(), 1u) << table;
        EXPECT_NE(why[0].find("zombie schedule"), std::string::npos) << why[0];
        EXPECT_FALSE(editor::saveLevel(chase.level(), dir).empty());
    }
    // A schedule of 9000 for a road of 9000 is just enough, so the same level now saves.
    std::ofstream(dir + "/zoomModelColor.csv") << "level,parts,chase1\n70,1,3 9000\n";
    EXPECT_TRUE(editor::saveLevel(chase.level(), dir).empty());
}

TEST_F(EditorModelTest, ASavedLevelReadsBackAsDrawnAndKeepsTheOtherRows) {
    const std::string dir = dataDir + "/saved";
    std::filesystem::create_directories(dir);
    // The table in the directory holds other levels; the save replaces only its own row.
    std::ofstream(dir + "/zoomModel.csv") << "model,level,limit,factors\n0,69,0,0.4 0.6 1.0 1.2\n1,70,5,0.5 0.6 0.7 0.8\n2,71,60,1 2 3 4\n";
    // A step level with every side field set, drawn from the key level.
    EditorModel m(smallKeyLevel());
    m.paint(1, 7, -8);
    // Replaces the key, which a step level may not hold, with the board's only bubble of code 2,
    // the colour that the second target below asks for.
    m.paint(0, 4, 2);
    ASSERT_EQ(m.setField(editor::Field::Model, "1"), "");
    ASSERT_EQ(m.setField(editor::Field::Limit, "25"), "");
    ASSERT_EQ(m.setField(editor::Field::Factors, "0.35 0.6 0.95 1.25"), "");
    ASSERT_EQ(m.setField(editor::Field::Targets, "3 12, 2 1"), "");
    ASSERT_TRUE(editor::saveLevel(m.level(), dir).empty());
    // No file with the .saving ending may remain beside the level once the save is done.
    EXPECT_FALSE(std::filesystem::exists(dir + "/70.csv.saving"));

    // loadLevel takes only a number, so the directory has to be among the asset directories before
    // the level is read back.
    addAssetDir(dir);
    const Level back = editor::loadLevel(70);
    EXPECT_TRUE(back == m.level());
    HCSVFile table;
    ASSERT_EQ(table.openFile("zoomModel.csv"), 1);
    // The header and levels 69, 70 and 71: the row of level 70 was replaced, not added a second
    // time.
    EXPECT_EQ(table.getRowNum(), 4);
    levels::ModelRow other;
    ASSERT_TRUE(levels::findModelRow(table, 71, other));
    EXPECT_EQ(other.limit, 60);
}

TEST_F(EditorModelTest, ASavedLevelPlaysInTheSimulationAsDrawn) {
    const std::string dir = dataDir + "/played";
    std::filesystem::create_directories(dir);
    // Four rows of every kind a designer paints, the key among them.
    EditorModel m(smallKeyLevel());
    // Two added rows make four, because an odd row count would be refused. The key moves down to
    // row 2, out of reach of the paints below, which fill rows 0 and 1.
    m.addRowAtTop();
    m.addRowAtTop();
    const int codes[] = {1, 2, 3, 4, 5, 6, -1, -8, -9, -10, -11, -14, -15, -16, -17, -18, -19, -2, -3, -12};
    for (int i = 0; i < 20; ++i) m.paint(i / 10, i % 10, codes[i]);
    // Leaves one cell open, so that the comparison also meets an empty place.
    m.erase(0, 0);
    ASSERT_TRUE(m.problems().empty()) << m.problems().front().text;
    ASSERT_TRUE(editor::saveLevel(m.level(), dir).empty());

    // The environment assignment points the simulation at the saved files. Standard error is
    // merged in so that a failed start shows up in the test's messages.
    const std::string out = output("BUBBLE_ASSETS_DIR='" + dir + "' '" BUBBLE_SIM_PROGRAM "' --level 70 --bot 300 2>&1");
    // The board before the first shot: lines "  R  c c c ..." (odd rows shifted by one blank).
    std::istringstream in(out);
    std::string line;
    // The first line comes before the board and is skipped.
    ASSERT_TRUE(std::getline(in, line)) << out;
    int shown = 0;
    // rfind with position 0 tests whether the line begins with the word; the board ends at the
    // first shot or at the result.
    while (std::getline(in, line) && line.rfind("shot", 0) != 0 && line.rfind("result", 0) != 0) {
        std::istringstream cells(line);
        // An empty line leaves this at -1, which the check below turns into a failure instead of a
        // lookup outside the board.
        int row = -1;
        cells >> row;
        ASSERT_TRUE(row >= 0 && row < m.rows()) << line;
        for (int c = 0; c < levels::kCols; ++c) {
            char got = 0;
            // Reading a char skips blanks, so the shift of the odd rows does not matter.
            cells >> got;
            // The file's code is first turned into the code the battle places, as the expected
            // character depends on that one.
            const int code = m.cellAt(row, c), placed = placementCode(code, false, true);
            if (code == -9 || code == -12) {
                // The colour-changing kinds wear a colour from the start.
                EXPECT_NE(std::string("YPBRGW").find(got), std::string::npos) << "row " << row << " column " << c;
                continue;
            }
            // A placed code of 0 is an empty cell, 1 to 6 is a plain bubble of that colour, and a
            // greater one is passed as the skill of a TYPE_BULLET cell.
            const char want = placed == 0 ? '.'
                              : placed <= 6 ? BattleSimulation::cellChar(placed, SKILL_PLAIN)
                                            : BattleSimulation::cellChar(TYPE_BULLET, placed);
            EXPECT_EQ(got, want) << "row " << row << " column " << c;
        }
        ++shown;
    }
    // The loop above would pass without comparing anything if no board were printed, so the number
    // of rows shown is checked too.
    EXPECT_EQ(shown, m.rows()) << out;
    EXPECT_NE(out.find("\nresult: "), std::string::npos) << "the bot played the level to an end\n" << out;
}

TEST_F(EditorModelTest, TheHumanLikeBotPlaysItsOwnGame) {
    // One game with the bot, as the proof plays each seed: the strength must reach the bot.
    auto result = [](const char* strength) {
        // Level, seed and bot setting are the same for both games, so only the strength can make
        // their results differ.
        const std::string out = output("'" BUBBLE_SIM_PROGRAM "' --level 30 --quiet --bot 400 --seed 3 --strength " +
                                       std::string(strength) + " 2>/dev/null");
        const size_t at = out.find("result: ");
        return at == std::string::npos ? std::string("no result") : out.substr(at);
    };
    const std::string full = result("1"), weak = result("0.3");
    // A full-strength run that failed must not pass as a difference between the two.
    EXPECT_NE(full, "no result");
    EXPECT_NE(full, weak);
}

TEST_F(EditorModelTest, TheBotsVerdictsAreReadFromTheSimulation) {
    // One result collects all the games below, with the seed given as the second argument.
    editor::ProofResult r;
    EXPECT_TRUE(editor::addSimulationOutcome("level 70\nshot 1: bot 90\nresult: won with 2 stars after 31 shots, score 9000\n", 1, r));
    // The singular "1 star" has to be read as well as "2 stars".
    EXPECT_TRUE(editor::addSimulationOutcome("result: won with 1 star after 9 shots, score 100\n", 2, r));
    EXPECT_TRUE(editor::addSimulationOutcome("result: lost: the board reached the end line after 40 shots, score 7\n", 3, r));
    // Text without a result line is turned down and not counted, so done stays at 3.
    EXPECT_FALSE(editor::addSimulationOutcome("bubble_sim: the battle could not start\n", 4, r));
    EXPECT_EQ(r.done, 3);
    EXPECT_EQ(r.won, 2);
    // The means are taken over the won games only: (2 + 1) / 2 = 1.5 stars and (31 + 9) / 2 = 20
    // shots. The 40 shots of the lost game would have raised the second to about 26.7.
    EXPECT_DOUBLE_EQ(r.meanStars(), 1.5);
    EXPECT_DOUBLE_EQ(r.meanShots(), 20.0);
    ASSERT_EQ(r.losses.size(), 1u);
    // A loss keeps its seed and its reason, and the text is cut before the shots and the score.
    EXPECT_EQ(r.losses[0], "seed 3: lost: the board reached the end line");
}

TEST_F(EditorModelTest, ProvingASavedLevelPlaysItInTheSimulation) {
    const std::string dir = dataDir + "/proof";
    std::filesystem::create_directories(dir);
    // A shipped key level that the bot wins, saved under a new number.
    Level level = editor::loadLevel(4);
    // The new number makes the save write the files of level 70, the level the runner is then told
    // to play.
    level.number = 70;
    ASSERT_TRUE(editor::saveLevel(level, dir).empty());
    editor::ProofRunner runner;
    // Two games for each of the two bots. start() returns while they are still being played, so
    // the test has to wait for running() to turn false before it takes the snapshot.
    runner.start(BUBBLE_SIM_PROGRAM, dir, 70, 2);
    while (runner.running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto p = runner.snapshot();
    EXPECT_EQ(p.full.done, 2);
    EXPECT_EQ(p.full.won, 2) << (p.full.losses.empty() ? "" : p.full.losses.front());
    // Only the number of games is checked for this bot; whether it wins them is left open.
    EXPECT_EQ(p.human.done, 2) << "the human-like bot played too";
}
