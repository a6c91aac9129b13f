// The editor as a designer uses it, in the window: draw a new level on the board, type its side
// fields, prove it with the bots, save it, and look at the result (screenshots under the build's
// screenshots directory: editor_drawn.png, editor_proved.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "EditorScene.h"
#include "LevelFiles.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"

namespace {

// Palette places of the codes drawn here (the palette's order: erase, the colours, the key, then
// the obstacles and placed specials), twelve to a row.
int paletteIndex(int code) {
    const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -6, -7, -8, -9, -10, -11, -12, -14};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        if (order[i] == code) return i;
    return 0;
}

// Design coordinates of the editor's controls.
eng::Vec2 paletteAt(int code) {
    const int i = paletteIndex(code);
    return {32.f + (i % 12) * 50.f, 124.f - (i / 12) * 56.f};
}
eng::Vec2 buttonAt(int index, float h) { return {580, h - 110 - 52.f * index}; }
enum Button { kUndo, kRedo, kAddRow, kRemoveRow, kUp, kDown, kPlay, kProve, kSave };

}  // namespace

class EditorWindowTest : public testing_support::EngineTest {};

TEST_F(EditorWindowTest, DrawTypeProveAndSaveInTheWindow) {
    eng::SdlHost host;
    eng::HostOptions options;
    options.vsync = false;
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    const std::string assets = dataDir + "/assets";
    std::filesystem::create_directories(assets);
    constexpr int kLevel = 101;  // a new level: the editor starts it as one empty row
    director()->runWithScene(editor::createEditorScene(kLevel, {assets, BUBBLE_SIM_PROGRAM}));
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            host.pollEvents();
            host.step(eng::Director::kFixedStep);
        }
    };
    auto* touch = director()->getTouchDispatcher();
    auto tap = [&](eng::Vec2 p) {
        touch->touchBegan(p);
        touch->touchEnded(p);
        step(2);
    };
    auto type = [&](eng::Vec2 field, const std::string& text) {
        tap(field);
        for (int i = 0; i < 40; ++i) eng::TextInput::instance().deleteBackward();
        eng::TextInput::instance().insertText(text + "\n");
        step(2);
    };
    step(3);
    const float h = director()->getWinSize().height;
    for (int i = 0; i < 5; ++i) tap(buttonAt(kAddRow, h));

    // Six rows: stripes of four colours, the top row dragged in one stroke, a few obstacles.
    const int colours[] = {4, 1, 3, 5};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c) {
            const int code = colours[(r + c / 3) % 4];
            tap(paletteAt(code));
            tap(editor::editorCellOnScreen(r, c, h));
        }
    tap(paletteAt(2));
    touch->touchBegan(editor::editorCellOnScreen(0, 0, h));
    for (int c = 1; c < 10; ++c) touch->touchMoved(editor::editorCellOnScreen(0, c, h));
    touch->touchEnded(editor::editorCellOnScreen(0, 9, h));
    const struct {
        int row, col, code;
    } obstacles[] = {{2, 2, -8}, {2, 7, -8}, {3, 4, -1}, {1, 5, -14}, {4, 1, -10}, {4, 8, -11}};
    for (const auto& o : obstacles) {
        tap(paletteAt(o.code));
        tap(editor::editorCellOnScreen(o.row, o.col, h));
    }
    // A step level: 35 shots, its score factors and two colour targets.
    type({80, 340}, "1");
    type({320, 340}, "35");
    type({180, 297}, "0.3 0.5 0.8 1.1");
    type({180, 254}, "4 12, 3 10");
    const std::string out = [&] {
        const char* dir = std::getenv("BUBBLE_BINARY_DIR");
        return (dir ? std::string(dir) : dataDir) + "/screenshots";
    }();
    std::filesystem::create_directories(out);
    EXPECT_TRUE(host.saveScreenshot(out + "/editor_drawn.png"));

    tap(buttonAt(kProve, h));
    ASSERT_TRUE(editor::editorProving());
    for (int i = 0; i < 12000 && editor::editorProving(); ++i) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(editor::editorProving()) << "the proof ends within two minutes";
    step(2);
    EXPECT_TRUE(host.saveScreenshot(out + "/editor_proved.png"));

    // Play: the battle on the draft in the same window, then back to the editor with the edits kept.
    tap(buttonAt(kPlay, h));
    step(240);
    EXPECT_TRUE(host.saveScreenshot(out + "/editor_play.png"));
    tap({90, h - 130});  // 返回编辑器
    step(3);
    tap(buttonAt(kSave, h));
    ASSERT_TRUE(std::filesystem::exists(assets + "/101.csv"));
    addAssetDir(assets);
    const editor::Level saved = editor::loadLevel(kLevel);
    ASSERT_EQ(saved.formation.rows(), 6);
    EXPECT_EQ(saved.formation.at(0, 6), 2) << "the dragged stroke";
    EXPECT_EQ(saved.formation.at(2, 7), -8);
    EXPECT_EQ(saved.formation.at(5, 9), colours[(5 + 3) % 4]);
    EXPECT_EQ(saved.row.model, 1);
    EXPECT_EQ(saved.row.limit, 35);
    EXPECT_FLOAT_EQ(saved.row.factors[2], 0.8f);
    EXPECT_EQ(saved.row.targets, (std::vector<std::pair<int, int>>{{4, 12}, {3, 10}}));
    director()->reset();
}
