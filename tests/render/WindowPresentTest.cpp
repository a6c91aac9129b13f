// What a real X window shows when frames are redrawn and presented in part: the bot plays a battle in
// a window on an Xvfb server of the test's own, and every few frames the window's picture, as the
// server holds it, is compared pixel by pixel with the same frame drawn whole. Through GLX the frames
// reach the window as copies of the changed rectangles; through EGL as swaps of a preserved surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <list>
#include <string>

#include "battle/BattleLaunch.h"
#include "engine/base/Random.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"
#include "WindowPicture.h"

namespace {

#ifdef BUBBLE_TEST_X11

using Frame = testing_support::Frame;

// Sets an environment variable for the test's lifetime and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

struct WindowPath {
    const char* name;
    const char* forceEgl;  // SDL_VIDEO_X11_FORCE_EGL, null for SDL's choice (GLX)
};
void PrintTo(const WindowPath& path, std::ostream* out) { *out << path.name; }

class WindowPresentTest : public testing_support::EngineTest, public ::testing::WithParamInterface<WindowPath> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        if (!display_.ready()) GTEST_SKIP() << "no Xvfb here";
        env_.emplace_back("DISPLAY", display_.name().c_str());
        env_.emplace_back("SDL_VIDEODRIVER", "x11");
        env_.emplace_back("SDL_VIDEO_X11_FORCE_EGL", GetParam().forceEgl);
        eng::HostOptions o;
        o.width = 480;
        o.height = 720;
        o.resizable = false;
        o.vsync = false;
        o.skipIdleFrames = true;
        if (!host.open(o)) GTEST_SKIP() << "no GLES2 window on the X server";
        if (!host.redrawsInPart()) GTEST_SKIP() << "this window does not keep its picture (" << host.presenter().methodName() << ")";
    }
    void TearDown() override {
        director()->reset();
        host.close();
        env_.clear();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    testing_support::VirtualDisplay display_;
    std::list<ScopedEnv> env_;
    eng::SdlHost host;
};

TEST_P(WindowPresentTest, ABattlePresentedInPartShowsTheFrameDrawnWholeInTheWindow) {
    // GLX keeps its picture only by copying rectangles; EGL never copies them.
    const bool glx = GetParam().forceEgl == nullptr;
    EXPECT_EQ(host.presenter().method() == eng::Presenter::Method::CopySubBuffer, glx) << host.presenter().methodName();
    eng::Random::instance().seed(7);
    eng::Scene* scene = createStartBattleScene(12, "story", true);
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    eng::GLRenderer* renderer = host.renderer();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    int partial = 0;
    for (int frame = 1; frame <= 360; ++frame) {
        host.pollEvents();
        host.step(eng::Director::kFixedStep);
        if (!renderer->lastFrameDrawn()) continue;
        partial += !renderer->lastFrameRegions().empty();
        host.present();
        if (frame % 12) continue;
        Frame shown, whole;
        ASSERT_TRUE(readWindowPicture(window, shown));
        renderer->forceNextFrame();
        director()->drawScene();  // the same frame again, drawn whole (and not presented)
        ASSERT_TRUE(testing_support::readFrame(host, whole));
        ASSERT_TRUE(testing_support::samePicture(shown, whole)) << "frame " << frame;
    }
    EXPECT_GT(partial, 200) << "most frames of a battle are presented in part";
}

INSTANTIATE_TEST_SUITE_P(X11, WindowPresentTest,
                         ::testing::Values(WindowPath{"Glx", nullptr}, WindowPath{"Egl", "1"}),
                         [](const ::testing::TestParamInfo<WindowPath>& info) { return std::string(info.param.name); });

#endif

}  // namespace
