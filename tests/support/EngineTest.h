#pragma once
// The fixture every engine and game test builds on: a headless director with the real asset
// directories, a fixed random seed, a fake clock, a private writable directory and captured log lines.
// Services are test doubles: audio is recorded, HTTP goes to a scripted mock, message boxes are
// recorded, and the key-value store lives in the private writable directory.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/HttpTransport.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    eng::Director* director() { return eng::Director::getInstance(); }
    // Runs the scene (a new empty one when null) and steps one frame so that it has entered.
    eng::Scene* runScene(eng::Scene* scene = nullptr);
    void frames(int n) { director()->runFrames(n); }
    // Steps whole fixed frames until at least t seconds have passed.
    void seconds(float t);

    // Touches in design coordinates. Each step is followed by one frame.
    void touchDown(eng::Vec2 p);
    void touchMove(eng::Vec2 p);
    void touchUp(eng::Vec2 p);
    void tap(eng::Vec2 p);
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 5);
    void backKey();

    // True when some captured log line contains the text.
    bool logged(const std::string& text) const;

    // Puts `dir` first in the asset search paths for this test; TearDown puts the old paths back.
    void addAssetDir(const std::string& dir);
    // Forgets loaded sheets, textures and bitmap fonts, so pictures one test wrote do not show in the next.
    static void purgeGraphicsCaches();

    std::shared_ptr<eng::FakeClock> clock;
    std::vector<std::string> logLines;  // worker threads may add lines: read them through logged()
    mutable std::mutex logMutex;
    std::string dataDir;
    // Tests that feed faulty layouts on purpose turn this off.
    bool layoutErrorsFailTest = true;  // a fresh writable directory for this test
    eng::RecordingAudioBackend* audio = nullptr;   // every sound the test made
    std::shared_ptr<eng::MockHttpTransport> http;  // script replies; see what was sent

private:
    std::shared_ptr<eng::Clock> previousClock_;
    std::optional<std::vector<std::string>> savedSearchPaths_;
    eng::LogSink previousSink_;
};

}  // namespace testing_support
