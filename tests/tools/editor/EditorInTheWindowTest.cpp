// The editor as a designer uses it, in the window: paint on the board, prove the level with the bot,
// and look at the result (screenshots under the build's screenshots directory).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "EditorScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "support/EngineTest.h"

class EditorWindowTest : public testing_support::EngineTest {};

TEST_F(EditorWindowTest, PaintAndProveInTheWindow) {
    eng::SdlHost host;
    eng::HostOptions options;
    options.vsync = false;
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    const std::string assets = dataDir + "/assets";
    std::filesystem::create_directories(assets);
    director()->runWithScene(editor::createEditorScene(4, {assets, BUBBLE_SIM_PROGRAM}));
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            host.pollEvents();
            host.step(eng::Director::kFixedStep);
        }
    };
    auto tap = [&](eng::Vec2 p) {
        director()->getTouchDispatcher()->touchBegan(p);
        director()->getTouchDispatcher()->touchEnded(p);
        step(2);
    };
    step(3);
    const float h = director()->getWinSize().height;
    tap({32 + 8 * 50, 150 - 56});  // the palette's stone
    tap({40, h - 100});            // the board's top-left cell
    tap({580, h - 110 - 52 * 10}); // prove
    for (int i = 0; i < 600; ++i) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const char* dir = std::getenv("BUBBLE_BINARY_DIR");
    const std::string out = (dir ? std::string(dir) : dataDir) + "/screenshots";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(host.saveScreenshot(out + "/editor_proved.png"));
    tap({580, h - 110 - 52 * 11});  // save
    EXPECT_TRUE(std::filesystem::exists(assets + "/4.csv"));
    director()->reset();
}
