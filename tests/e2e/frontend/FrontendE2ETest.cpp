// The road a new player walks, in the window (offscreen) with injected touches: the intro skipped,
// the title, the main menu, the level map, and screenshots of each.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/AppStart.h"
#include "screens/BubbleLogin.h"
#include "screens/BubbleWelcome.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenTags.h"
#include "support/EngineTest.h"

namespace {

class FrontendE2ETest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        options.vsync = false;
        const char* dir = std::getenv("BUBBLE_BINARY_DIR");
        out = (dir ? std::string(dir) : dataDir) + "/screenshots";
        std::filesystem::create_directories(out);
    }
    void TearDown() override {
        director()->reset();
        host.close();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            host.pollEvents();
            host.step(eng::Director::kFixedStep);
        }
    }
    // Steps until the condition holds (at most `limit` frames).
    bool stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) step(1);
        return done();
    }
    void press(eng::Vec2 p) {
        auto* touch = director()->getTouchDispatcher();
        touch->touchBegan(p);
        step(2);
        touch->touchEnded(p);
        step(2);
    }
    void pressNode(eng::Node* node) {
        press(node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2}));
    }
    void shot(const std::string& name) { ASSERT_TRUE(host.saveScreenshot(out + "/" + name + ".png")); }
    eng::Node* onScene(int tag) { return director()->getRunningScene()->getChildByTag(tag); }
    // The first control button of that size under root (depth first), e.g. a dialog's close button.
    static eng::ControlButton* buttonOfSize(eng::Node* root, eng::Size size) {
        if (auto* b = dynamic_cast<eng::ControlButton*>(root); b && b->getPreferredSize() == size) return b;
        for (eng::Node* child : root->getChildren())
            if (eng::ControlButton* found = buttonOfSize(child, size)) return found;
        return nullptr;
    }
    template <class T>
    T* firstChildOf() {
        eng::Scene* scene = director()->getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    eng::SdlHost host;
    eng::HostOptions options;
    std::string out;
};

TEST_F(FrontendE2ETest, NewPlayerFromTheIntroToTheLevelMap) {
    if (!host.open(options)) GTEST_SKIP() << "no offscreen GLES2 window here";
    director()->runWithScene(createAppFirstScene());
    step(90);
    shot("frontend_01_intro");
    press({director()->getWinSize().width - 100, 50});  // skip
    ASSERT_TRUE(stepUntil([&] { return firstChildOf<BubbleLogin>() != nullptr; }));
    BubbleLogin* login = firstChildOf<BubbleLogin>();
    ASSERT_TRUE(stepUntil([&] { return login->getStartButton() != nullptr; }));
    step(40);
    shot("frontend_02_title");
    pressNode(login->getStartButton());
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<BubbleWelcome*>(onScene(ScreenTag::kMainMenu)) != nullptr; }));
    step(40);
    shot("frontend_03_menu");
    auto* menu = static_cast<BubbleWelcome*>(onScene(ScreenTag::kMainMenu));
    ASSERT_NE(onScene(ScreenTag::kHeader), nullptr);
    // Coming from the title the menu offers the recommended pack; the player closes it.
    eng::Node* offer = onScene(ScreenTag::kRecommendedPack);
    ASSERT_NE(offer, nullptr);
    eng::ControlButton* close = buttonOfSize(offer, {73, 73});
    ASSERT_NE(close, nullptr);
    pressNode(close);
    ASSERT_TRUE(stepUntil([&] { return onScene(ScreenTag::kRecommendedPack) == nullptr; }));
    step(10);
    shot("frontend_03b_menu_lesson");
    // The lesson mask lets the finger through its hole over the story button's upper half.
    eng::Node* story = menu->modelChose1;
    press(story->convertToWorldSpace({story->getContentSize().width / 2, story->getContentSize().height - 20}));
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap)) != nullptr; }));
    step(40);
    shot("frontend_04_map");
    auto* map = static_cast<LevelMapScene*>(onScene(ScreenTag::kLevelMap));
    EXPECT_EQ(map->getCurrentLevel(), 1);
    EXPECT_NE(map->getHeadIcon(), nullptr);
}

}  // namespace
