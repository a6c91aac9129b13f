// The desktop activity's natives: the desktop program's flags, the window the library opens (or a
// headless run), and the frames the Java side drives.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "../JniBridge.h"
#include "../Renderer.h"
#include "FirstScene.h"
#include "HostSetup.h"
#include "Options.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/services/Audio.h"

namespace {

Options g_options;
std::unique_ptr<eng::SdlHost> g_host;
int g_framesRun = 0;
bool g_leaving = false;

// A screenshot needs something drawn, so a headless run with one still opens a host, offscreen;
// only headless without a screenshot runs with none.
bool windowed() { return !g_options.headless || !g_options.screenshot.empty(); }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeConfigure(JNIEnv* env, jclass, jobjectArray args) {
    // The first entry takes the place of the program name, which Java's argument array lacks.
    std::vector<std::string> texts{"bubble-java"};
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        texts.push_back(jnibridge::toUtf8(env, s));
        env->DeleteLocalRef(s);
    }
    // Filled only once texts is complete: growing texts would move its strings and leave the
    // pointers dangling.
    std::vector<const char*> argv;
    for (const auto& t : texts) argv.push_back(t.c_str());
    g_options = parseOptions(static_cast<int>(argv.size()), argv.data());
    if (g_options.help) {
        std::fputs(optionsUsage().c_str(), stdout);
        return 1;
    }
    // A parse error comes first, and the host check is made only when parsing succeeded. The codes
    // for Java are 0 to go on, 1 after printing the help, 2 for a problem printed to stderr.
    const std::string problem = g_options.error.empty() ? hostOptionsProblem(g_options) : g_options.error;
    if (g_options.error.empty()) applyHostOptions(g_options);
    if (!problem.empty()) {
        std::fprintf(stderr, "bubble: %s\n%s", problem.c_str(), optionsUsage().c_str());
        return 2;
    }
    SceneFactory firstScene = firstSceneFactory(g_options);
    // Runs later, at the launch in surfaceReady, so firstScene is captured by copy; the purchase
    // is scheduled after the scene is made.
    jnibridge::setFirstSceneFactory([firstScene] {
        eng::Scene* scene = firstScene();
        scheduleRequestedPurchase(g_options);
        return scene;
    });
    return 0;
}

JNIEXPORT jintArray JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeOpenWindow(JNIEnv* env, jclass) {
    int size[2] = {g_options.width, g_options.height};
    if (windowed()) {
        // SDL reads this when its video starts, so it is set before open; the 0 keeps a value
        // already in the environment.
        if (g_options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g_host = std::make_unique<eng::SdlHost>();
        if (!g_host->open(windowOptions(g_options))) {
            std::fprintf(stderr, "bubble: cannot open a window with OpenGL ES 2 (see the log above)\n");
            g_host.reset();
            return nullptr;
        }
        // The window may differ from the size asked for, so Java is given the size the director
        // now holds.
        const eng::Size frame = eng::Director::getInstance()->getFrameSize();
        size[0] = static_cast<int>(frame.width);
        size[1] = static_cast<int>(frame.height);
    } else {
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
    }
    jintArray out = env->NewIntArray(2);
    env->SetIntArrayRegion(out, 0, 2, size);
    return out;
}

JNIEXPORT jboolean JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeFrame(JNIEnv*, jclass) {
    if (g_leaving) return JNI_FALSE;
    if (g_host) return g_host->runFrame(g_options.frames, g_options.screenshot) ? JNI_TRUE : JNI_FALSE;
    // Without a window the frames keep the phone's pace, so the Java side's answers, which come
    // from its own threads after a delay, arrive within as many frames as they would on the phone.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next = Clock::now();
    std::this_thread::sleep_until(next);
    // A late frame moves the schedule up to now instead of running a burst to catch up: due at 116
    // ms but reached at 150, the next is due at 150, not 133.
    next = std::max(next + std::chrono::microseconds(16667), Clock::now());
    jnibridge::drawFrame(eng::Director::kFixedStep);
    const int limit = g_options.frames < 0 ? 60 : g_options.frames;
    // The frame is drawn before the count is tested: a limit of 3 returns true, true, false, and 0
    // still draws one.
    return ++g_framesRun < limit ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeClose(JNIEnv*, jclass) {
    // Read before the host is closed and released below.
    const int status = g_host ? g_host->exitCode() : 0;
    eng::Director::getInstance()->reset();
    if (g_host) g_host->close();
    g_host.reset();
    eng::JavaBridge::install(nullptr);
    return status;
}

JNIEXPORT jint JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeAsk(JNIEnv* env, jclass, jstring title, jstring text,
                                                                                   jobjectArray buttons) {
    std::vector<std::string> labels;
    const jsize n = buttons ? env->GetArrayLength(buttons) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(buttons, i));
        labels.push_back(jnibridge::toUtf8(env, s));
        env->DeleteLocalRef(s);
    }
    // Text goes before title here, the reverse of the order Java passes them.
    return eng::askMessageBox(jnibridge::toUtf8(env, text), jnibridge::toUtf8(env, title), labels);
}

JNIEXPORT jstring JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeDataDir(JNIEnv* env, jclass) {
    return jnibridge::toJava(env, eng::FileUtils::getInstance()->getWritablePath());
}

// The next nativeFrame returns false before drawing; nothing here clears the flag again.
JNIEXPORT void JNICALL Java_com_moonquail_bubble_desktop_DesktopActivity_nativeLeave(JNIEnv*, jclass) { g_leaving = true; }

}  // extern "C"
