// The desktop host: an SDL2 window with an OpenGL ES 2 context, the mouse as the finger.
#include <SDL.h>
#include <GLES2/gl2.h>

#include <cstdio>

#include "Options.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"

using namespace eng;

namespace {

Scene* firstScene() {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(20, 30, 50, 255)));
    return scene;
}

int runHeadless(const Options& o) {
    Director* d = Director::getInstance();
    d->runWithScene(firstScene());
    d->runFrames(o.frames < 0 ? 60 : o.frames);
    d->reset();
    return 0;
}

int runWindow(const Options& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bubble: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("Bubble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                          o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "bubble: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::fprintf(stderr, "bubble: cannot create an OpenGL ES 2 context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    Director* d = Director::getInstance();
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    d->setFrameSize({static_cast<float>(pw), static_cast<float>(ph)});
    d->runWithScene(firstScene());

    bool quit = false, mouseDown = false;
    int frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            auto design = [&](int x, int y) {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window, &ww, &wh);
                float sx = ww > 0 ? static_cast<float>(pw) / ww : 1.f;
                float sy = wh > 0 ? static_cast<float>(ph) / wh : 1.f;
                return d->convertToGL({x * sx, y * sy});
            };
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown = true;
                        d->getTouchDispatcher()->touchBegan(design(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown) d->getTouchDispatcher()->touchMoved(design(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        d->getTouchDispatcher()->touchEnded(design(e.button.x, e.button.y));
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE)
                        d->getKeypadDispatcher()->dispatchBackClicked();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) d->stopAnimation();
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED) d->startAnimation();
                    else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        SDL_GL_GetDrawableSize(window, &pw, &ph);
                        d->setFrameSize({static_cast<float>(pw), static_cast<float>(ph)});
                    }
                    break;
                default: break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>((now - last) / freq);
        last = now;
        if (dt > 0.1f) dt = 0.1f;  // a stall (debugger, drag) must not teleport the game
        if (d->isAnimating()) {
            glViewport(0, 0, pw, ph);
            glClearColor(0.08f, 0.12f, 0.2f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            d->mainLoop(dt);
            SDL_GL_SwapWindow(window);
            ++frames;
        } else {
            SDL_Delay(16);
        }
        if (o.frames >= 0 && frames >= o.frames) quit = true;
    }
    d->reset();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parseOptions(argc, argv);
    if (o.help) {
        std::fputs(optionsUsage(), stdout);
        return 0;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "bubble: %s\n%s", o.error.c_str(), optionsUsage());
        return 2;
    }
    if (o.seed) Random::instance().seed(*o.seed);
    if (!o.dataDir.empty()) FileUtils::getInstance()->setWritablePath(o.dataDir);
    return o.headless ? runHeadless(o) : runWindow(o);
}
