/*
 * Drives the engine from the Java side's calls. The first surfaceReady launches the app on the
 * calling thread, which becomes the game thread; later ones rebuild GL objects. Until g_started is
 * set, frames only run queued tasks, and pause and resume return at once.
 */
#include "Renderer.h"

#include "GameThread.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLRenderer.h"
#include "engine/services/NotificationCenter.h"
#include "engine/render/TextureCache.h"
#include "profile/UserInfo.h"
#include "screens/AppStart.h"

namespace jnibridge {

namespace {

std::function<eng::Scene*()>& firstSceneFactory() {
    static std::function<eng::Scene*()> factory = createAppFirstScene;
    return factory;
}

bool g_started = false;

eng::Director* director() { return eng::Director::getInstance(); }

#ifdef __ANDROID__
// On the phone the Java side owns the GL context; the renderer lives as long as the process.
eng::GLRenderer* phoneRenderer() {
    static eng::GLRenderer* renderer = new eng::GLRenderer();
    return renderer;
}
#endif

void launch() {
    // First, so that callbacks made on this thread during launch run at once instead of being
    // queued.
    adoptGameThread();
    director()->addFrameHook(runQueuedTasks);
    director()->setAnimationInterval(1.0 / 60.0);
#ifdef __ANDROID__
    director()->setRenderer(phoneRenderer());
#endif
    eng::Scene* scene = firstSceneFactory()();
    // A factory may return null; an empty scene then keeps the director running.
    director()->runWithScene(scene ? scene : eng::Scene::create());
    UserInfo::shardUserInfo()->connectJavaSide();
    g_started = true;
}

}  // namespace

// Has no effect after launch, the one place that calls the factory.
void setFirstSceneFactory(std::function<eng::Scene*()> factory) { firstSceneFactory() = std::move(factory); }

bool started() { return g_started; }

void surfaceReady(int width, int height) {
    eng::log("renderer: surface %dx%d", width, height);
    // Set before launch so the first scene can be laid out by it; an empty size keeps the earlier
    // one.
    if (width > 0 && height > 0) director()->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    if (!g_started) {
        launch();
        return;
    }
    // A new GL context after a return from the background: every GL object is made again.
    if (auto* renderer = dynamic_cast<eng::GLRenderer*>(director()->getRenderer())) {
        renderer->contextRecreated();
        eng::TextureCache::getInstance()->reloadAll();
    }
    eng::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

void drawFrame(float dt) {
    if (!g_started || !director()->isAnimating()) {
        // While paused no frame runs, so Java's answers would otherwise wait in the queue until
        // the resume.
        runQueuedTasks();
        return;
    }
    director()->mainLoop(dt);
}

void touchDown(float x, float y) { director()->getTouchDispatcher()->touchBegan(director()->convertToGL({x, y})); }
void touchMove(float x, float y) { director()->getTouchDispatcher()->touchMoved(director()->convertToGL({x, y})); }
void touchUp(float x, float y) { director()->getTouchDispatcher()->touchEnded(director()->convertToGL({x, y})); }
void backKey() { director()->getKeypadDispatcher()->dispatchBackClicked(); }

void pauseApp() {
    if (!g_started) return;
    director()->stopAnimation();
    UserInfo::shardUserInfo()->pauseMusicOrSound(0);
}

void resumeApp() {
    if (!g_started) return;
    director()->startAnimation();
    UserInfo* profile = UserInfo::shardUserInfo();
    profile->resumeMusicOrSound(0);
    // A charge the Java side never answered must not keep the shop waiting for ever.
    profile->settlePendingPurchase(false);
}

}  // namespace jnibridge
