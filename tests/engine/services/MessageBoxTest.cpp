/*
 * Checks that a message box is recorded under test and logged as "[title] text", and that once
 * recording stops a further call is still logged but adds no record.
 */
#include "engine/platform/MessageBox.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

using MessageBoxTest = testing_support::EngineTest;

TEST_F(MessageBoxTest, RecordedInTestsAndAlwaysLogged) {
    ASSERT_TRUE(MessageBoxRecorder::isRecording()) << "the fixture records";
    showMessageBox("\xE8\xBF\x9E\xE6\x8E\xA5\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x81",
                   "\xE6\x8F\x90\xE7\xA4\xBA");
    showMessageBox("bad name", "error");
    ASSERT_EQ(MessageBoxRecorder::records().size(), 2u);
    EXPECT_EQ(MessageBoxRecorder::records()[1].text, "bad name");
    EXPECT_EQ(MessageBoxRecorder::records()[1].title, "error");
    EXPECT_TRUE(logged("[error] bad name"));

    // Without a window (headless) and without recording it only logs, and never blocks.
    MessageBoxRecorder::stop();
    showMessageBox("headless", "note");
    // stop() keeps the two earlier records, so an unchanged count shows that the third box was not
    // recorded.
    EXPECT_EQ(MessageBoxRecorder::records().size(), 2u);
    EXPECT_TRUE(logged("[note] headless"));
}

}  // namespace
