/*
 * Swaps the process-wide services of the engine for test doubles in SetUp and puts them back in
 * TearDown, so that tests sharing one process do not affect each other. Time passes only as a test
 * steps frames through the director, and the input helpers step one after each touch or key so
 * that the game reacts before the next. Log lines are captured under a mutex because worker
 * threads may write them.
 */
#include "support/EngineTest.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/base/Random.h"
#include "engine/label/BitmapFont.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/TextureCache.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace testing_support {

void EngineTest::SetUp() {
    // The sink captures this fixture, so TearDown must put the old one back before the fixture is
    // destroyed.
    previousSink_ = eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
        {
            std::lock_guard<std::mutex> guard(logMutex);
            logLines.push_back(line);
        }
        // Info lines reach stderr only when BUBBLE_TEST_LOG is set; other levels are printed
        // regardless.
        if (level != eng::LogLevel::Info || std::getenv("BUBBLE_TEST_LOG")) std::fprintf(stderr, "[log] %s\n", line.c_str());
    });
    director()->reset();
    eng::Random::instance().seed(12345);
    clock = std::make_shared<eng::FakeClock>();
    previousClock_ = eng::Clock::install(clock);

    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would create nested directories:
    // "All/Shop.Buy/0" becomes "All_Shop.Buy_0".
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test processes that run at the same time out of each other's files.
    dataDir = (std::filesystem::temp_directory_path() / ("bubble-test-" + std::to_string(getpid())) / name).string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    eng::FileUtils::getInstance()->setWritablePath(dataDir);

    audio = eng::AudioEngine::getInstance()->installRecorder();
    http = std::make_shared<eng::MockHttpTransport>();
    eng::HttpClient::getInstance()->setTransport(http);
    eng::MessageBoxRecorder::start();
    // A layout naming a member or selector its class does not bind fails the test that loads it.
    eng::LayoutReader::setErrorHook([this](const std::string& error) {
        if (layoutErrorsFailTest) ADD_FAILURE() << "layout error: " << error;
    });
}

void EngineTest::TearDown() {
    // Goes first, while the doubles are still installed, so that whatever the director lets go of
    // does not meet the real services.
    director()->reset();
    eng::LayoutReader::setErrorHook({});
    eng::HttpClient::getInstance()->setTransport(nullptr);
    eng::HttpClient::getInstance()->cancelAll();  // lets go of the targets of unanswered requests
    eng::KeyValueStore::close();
    eng::MessageBoxRecorder::stop();
    eng::Clock::install(previousClock_);
    eng::setLogSink(previousSink_);
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    // The process's own directory goes with its last test (remove only takes an empty one).
    std::filesystem::remove(std::filesystem::path(dataDir).parent_path(), ec);
    if (savedSearchPaths_) eng::FileUtils::getInstance()->setSearchPaths(*savedSearchPaths_);
    savedSearchPaths_.reset();
}

void EngineTest::purgeGraphicsCaches() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::BitmapFont::purgeCache();
}

void EngineTest::addAssetDir(const std::string& dir) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // Only the first call saves the paths. A second one would otherwise save a list that already
    // holds the first added directory, and TearDown would restore that.
    if (!savedSearchPaths_) savedSearchPaths_ = files->getSearchPaths();
    files->addSearchPath(dir, true);
}

eng::Scene* EngineTest::runScene(eng::Scene* scene) {
    if (!scene) scene = eng::Scene::create();
    director()->runWithScene(scene);
    frames(1);
    return scene;
}

void EngineTest::seconds(float t) {
    // The small slack absorbs rounding in the division. With a step of 1/60, half a second that
    // comes out as 30.00001 still gives 30 frames and not 31.
    int n = static_cast<int>(std::ceil(t / eng::Director::kFixedStep - 1e-4));
    frames(n);
}

void EngineTest::touchDown(eng::Vec2 p) {
    director()->getTouchDispatcher()->touchBegan(p);
    frames(1);
}
void EngineTest::touchMove(eng::Vec2 p) {
    director()->getTouchDispatcher()->touchMoved(p);
    frames(1);
}
void EngineTest::touchUp(eng::Vec2 p) {
    director()->getTouchDispatcher()->touchEnded(p);
    frames(1);
}
void EngineTest::tap(eng::Vec2 p) {
    touchDown(p);
    touchUp(p);
}
void EngineTest::drag(eng::Vec2 from, eng::Vec2 to, int steps) {
    touchDown(from);
    // The last move lands exactly on the end point. Five steps visit 0.2, 0.4, 0.6, 0.8 and 1.0 of
    // the way, which makes seven frames with the press and the release.
    for (int i = 1; i <= steps; ++i) touchMove(eng::lerp(from, to, static_cast<float>(i) / steps));
    touchUp(to);
}
void EngineTest::backKey() {
    director()->getKeypadDispatcher()->dispatchBackClicked();
    frames(1);
}

bool EngineTest::logged(const std::string& text) const {
    // Keeps a worker thread from growing the vector while it is being searched.
    std::lock_guard<std::mutex> guard(logMutex);
    for (auto& l : logLines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace testing_support
