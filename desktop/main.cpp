// The desktop host: the scene drawn every frame in an SDL2 window (or headless), the mouse as finger.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FirstScene.h"
#include "HostSetup.h"
#include "JavaStandIn.h"
#include "Options.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/services/Audio.h"
#include "profile/UserInfo.h"
#include "tools/gallery/Gallery.h"
#include "EditorScene.h"

using namespace eng;

namespace {

int runHeadless(const Options& o, const SceneFactory& makeScene) {
    // Nobody listens to a headless run: no audio device is opened.
    AudioEngine::getInstance()->setBackend(std::make_unique<SilentAudioBackend>());
    Director* d = Director::getInstance();
    d->runWithScene(makeScene());
    d->runFrames(o.frames < 0 ? 60 : o.frames);
    d->reset();
    return 0;
}

int runWindow(const Options& o, const SceneFactory& makeScene) {
    SdlHost host;
    if (!host.open(windowOptions(o))) {
        std::fprintf(stderr, "bubble: cannot open a window with OpenGL ES 2 (see the log above)\n");
        return 1;
    }
    Director::getInstance()->runWithScene(makeScene());
    int rc = host.run(o.frames, o.screenshot);
    Director::getInstance()->reset();
    host.close();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parseOptions(argc, argv);
    if (o.help) {
        std::fputs(optionsUsage().c_str(), stdout);
        return 0;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "bubble: %s\n%s", o.error.c_str(), optionsUsage().c_str());
        return 2;
    }
    // A level played in the editor must not win stars and coins on the player's own profile.
    if (o.editor && o.dataDir.empty()) o.dataDir = eng::FileUtils::getInstance()->getWritablePath() + "editor-profile";
    applyHostOptions(o);
    if (const std::string problem = hostOptionsProblem(o); !problem.empty()) {
        std::fprintf(stderr, "bubble: %s\n%s", problem.c_str(), optionsUsage().c_str());
        return 2;
    }
    installJavaStandIn(o.purchases);
    if (o.gallery) return gallery::run({o.width, o.height, o.frames, o.screenshot, 30, o.frameStats});
    SceneFactory firstScene = firstSceneFactory(o);
    // The level editor is desktop tooling: only this program carries it, not the game library.
    if (o.editor) firstScene = [level = *o.editor] {
        return editor::createEditorScene(level, {BUBBLE_SOURCE_ASSETS, BUBBLE_SIM_PROGRAM});
    };
    SceneFactory makeScene = [firstScene, o] {
        if (o.colourGlyphs) UserInfo::shardUserInfo()->setColourGlyphs(true);
        Scene* scene = firstScene();
        UserInfo::shardUserInfo()->connectJavaSide();
        scheduleRequestedPurchase(o);
        return scene;
    };
    // A headless run that wants a picture draws into an invisible window.
    if (o.headless && !o.screenshot.empty()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bool window = !o.headless || !o.screenshot.empty();
    const int rc = window ? runWindow(o, makeScene) : runHeadless(o, makeScene);
    JavaBridge::install(nullptr);
    return rc;
}
