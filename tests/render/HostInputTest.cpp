// The desktop host turns SDL events into the engine's input: the mouse as the finger in design
// points (through the letterbox), Escape as the back key, typed text into the attached field.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {
// Queues synthetic SDL events and lets the host poll them, then checks what reached the engine:
// touch positions, back key counts and the text of a field. The small helpers only fill the SDL
// queue; nothing is delivered until pollEvents runs. The fixture opens a window wider than the
// design, so a mouse position must be shifted by the side bar as well as scaled.
struct Recorder : TouchDelegate {
    std::vector<Vec2> began;
    bool onTouchBegan(Touch* t) override {
        began.push_back(t->getLocation());
        return true;
    }
};
struct BackCounter : KeypadDelegate {
    int backs = 0;
    void keyBackClicked() override { ++backs; }
};

// SDL copies the event into its queue, so passing a local is fine.
void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}
void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
}
void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    push(e);
}
void text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed buffer, and the bounded copy cuts longer text to fit it.
    SDL_strlcpy(e.text.text, s, sizeof e.text.text);
    push(e);
}
}  // namespace

class HostInputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HostOptions o;
        o.width = 960;  // pillarboxed: the design is the middle 480 x 720
        o.height = 720;
        o.vsync = false;
        if (!host.open(o)) GTEST_SKIP() << "no offscreen GLES2 window here";
        runScene();
    }
    void TearDown() override {
        director()->reset();
        host.close();
        EngineTest::TearDown();
    }
    SdlHost host;
};

TEST_F(HostInputTest, MouseBecomesTouchesInDesignPointsThroughTheLetterbox) {
    Recorder r;
    director()->getTouchDispatcher()->addTargetedDelegate(&r, 0, true);
    mouse(SDL_MOUSEBUTTONDOWN, 240, 0);    // top-left corner of the design
    mouse(SDL_MOUSEBUTTONUP, 240, 0);
    // The scale is 720 / 960 = 0.75 and the left bar 240 pixels wide, so x is (480 - 240) / 0.75 =
    // 320. SDL counts y from the top and the engine from the bottom: (720 - 360) / 0.75 = 480.
    mouse(SDL_MOUSEBUTTONDOWN, 480, 360);  // its centre
    mouse(SDL_MOUSEBUTTONUP, 480, 360);
    ASSERT_TRUE(host.pollEvents());
    ASSERT_EQ(r.began.size(), 2u);
    EXPECT_NEAR(r.began[0].x, 0, 0.01);
    EXPECT_NEAR(r.began[0].y, 960, 0.01);
    EXPECT_NEAR(r.began[1].x, 320, 0.01);
    EXPECT_NEAR(r.began[1].y, 480, 0.01);
    // The recorder lives on the stack and must leave the dispatcher before the test returns.
    director()->getTouchDispatcher()->removeDelegate(&r);
}

TEST_F(HostInputTest, TypedTextGoesToTheAttachedFieldAndBackspaceDeletesThere) {
    BackCounter back;
    director()->getKeypadDispatcher()->addDelegate(&back);
    TextField* field = TextField::create("name", "Thonburi", 26);
    director()->getRunningScene()->addChild(field);
    text("x");  // nobody attached: ignored
    key(SDLK_BACKSPACE);
    host.pollEvents();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(back.backs, 1) << "Backspace is the back key while nobody types";

    ASSERT_TRUE(field->attachWithIME());
    text("泡泡");
    text("ab");
    // One Backspace takes one character off the end, and the back count stays at 1 because the
    // field consumed the key.
    key(SDLK_BACKSPACE);
    host.pollEvents();
    EXPECT_EQ(field->getString(), "泡泡a");
    EXPECT_EQ(back.backs, 1);
    key(SDLK_RETURN);
    host.pollEvents();
    EXPECT_FALSE(field->isAttachedWithIME()) << "Return closes the keyboard";
    key(SDLK_ESCAPE);
    host.pollEvents();
    EXPECT_EQ(back.backs, 2);
    director()->getKeypadDispatcher()->removeDelegate(&back);
}
