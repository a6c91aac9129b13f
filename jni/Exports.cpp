// The native methods the Java side calls, by the standard JNI names (and registered again by the
// library-load hook, for hosts that link the library into their own program).
#include <jni.h>

#include <chrono>
#include <iterator>

#include "GameThread.h"
#include "JniBridge.h"
#include "Renderer.h"
#include "engine/base/Log.h"
#include "profile/MyTool.h"

using namespace jnibridge;

namespace {

constexpr const char* kRendererClass = "com/moonquail/bubble/GameRenderer";

// Seconds since the previous frame, from a steady clock; a stall counts as a tenth of a second.
float frameSeconds() {
    using Clock = std::chrono::steady_clock;
    // The default time point marks that no frame has been timed yet; the first call then returns
    // 1/60.
    static Clock::time_point last{};
    const Clock::time_point now = Clock::now();
    const float dt = last == Clock::time_point{} ? 1.f / 60 : std::chrono::duration<float>(now - last).count();
    last = now;
    // last has already moved on, so the cut time is dropped, not carried over: after a 3 second
    // stall this frame gets 0.1 and the next is timed normally.
    return dt > 0.1f ? 0.1f : dt;
}

// Declared here because JNI_OnLoad calls it, while its tables need the exported functions defined
// further down.
void registerNatives(JNIEnv* env);

}  // namespace

extern "C" {

// --- callbacks of com.moonquail.bubble.myTools ----------------------------------------------------

JNIEXPORT void JNICALL Java_com_moonquail_bubble_myTools_buyFinish(JNIEnv*, jclass, jint result) {
    eng::log("jni: buyFinish(%d)", result);
    // The result is captured by value, since the task may run after this call has returned.
    runOnGameThread([result] { MyTool::buyFinish(result); });
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_myTools_buyFinishOrder(JNIEnv* env, jclass, jstring order, jint result) {
    // Converted before queueing: the jstring is a local reference, valid only on this thread and
    // until this call returns, while the task may run later on the game thread.
    std::string orderId = toUtf8(env, order);
    eng::log("jni: buyFinishOrder(%s, %d)", orderId.c_str(), result);
    runOnGameThread([orderId, result] { MyTool::buyFinish(orderId, result); });
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_myTools_isMusicPlay(JNIEnv*, jclass, jint on) {
    eng::log("jni: isMusicPlay(%d)", on);
    runOnGameThread([on] { MyTool::isMusicPlay(on); });
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_myTools_needWhichSDK(JNIEnv*, jclass, jint sdk) {
    eng::log("jni: needWhichSDK(%d)", sdk);
    runOnGameThread([sdk] { MyTool::needWhichSDK(sdk); });
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_myTools_chongzhiPhoto(JNIEnv* env, jclass, jstring name, jstring index) {
    // Both strings are copied out here for the same reason as the order in buyFinishOrder.
    std::string n = toUtf8(env, name), i = toUtf8(env, index);
    eng::log("jni: chongzhiPhoto(%s, %s)", n.c_str(), i.c_str());
    runOnGameThread([n, i] { MyTool::getNameAndIndex(n, i); });
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_myTools_shareOver(JNIEnv*, jclass, jint result) {
    eng::log("jni: shareOver(%d)", result);
    runOnGameThread([result] { MyTool::shareFinished(result); });
}

// --- the renderer entry, com.moonquail.bubble.GameRenderer ---------------------------------------

JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    surfaceReady(width, height);
}

// The step is measured here, not passed from Java, so time is counted between render calls even
// when drawFrame skips the frame.
JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeRender(JNIEnv*, jclass) { drawFrame(frameSeconds()); }

JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeTouchDown(JNIEnv*, jclass, jfloat x, jfloat y) {
    touchDown(x, y);
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeTouchMove(JNIEnv*, jclass, jfloat x, jfloat y) {
    touchMove(x, y);
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeTouchUp(JNIEnv*, jclass, jfloat x, jfloat y) {
    touchUp(x, y);
}

JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeBackKey(JNIEnv*, jclass) { backKey(); }
JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeOnPause(JNIEnv*, jclass) { pauseApp(); }
JNIEXPORT void JNICALL Java_com_moonquail_bubble_GameRenderer_nativeOnResume(JNIEnv*, jclass) { resumeApp(); }

// --- the library-load hook ----------------------------------------------------------------------

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Must come first: env() below returns null until the VM is set.
    setJavaVM(vm);
    eng::JavaBridge::install(std::make_shared<JniJavaBridge>());
    JNIEnv* env = jnibridge::env();
    // The version is still returned, so the library loads; the natives can then be bound only
    // through their exported names.
    if (!env) return JNI_VERSION_1_4;
    // Looked up now, with the app's class loader: later calls may come from threads without it.
    rememberClass(env, MyTool::kToolsClass);
    rememberClass(env, MyTool::kActivityClass);
    registerNatives(env);
    return JNI_VERSION_1_4;
}

}  // extern "C"

namespace {

template <class F>
JNINativeMethod native(const char* name, const char* signature, F* fn) {
    // Some versions of jni.h declare these fields as non-const char*, so the const is cast away;
    // the strings are literals that outlive the table.
    return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn)};
}

void registerClass(JNIEnv* env, const char* cls, const JNINativeMethod* methods, int count) {
    jclass c = env->FindClass(cls);
    if (!c) {
        // FindClass leaves an exception pending on failure, and it must be cleared before further
        // JNI calls or the return to Java.
        env->ExceptionClear();
        eng::log("jni: no class %s; its natives are found by name if it comes later", cls);
        return;
    }
    if (env->RegisterNatives(c, methods, count) != JNI_OK) {
        // RegisterNatives throws NoSuchMethodError when a name or signature has no matching native
        // method in the class; clearing it lets the library load go on.
        env->ExceptionClear();
        eng::logError("jni: the natives of %s do not match its declarations", cls);
    }
    // A local reference is enough here: registering binds the natives to the class itself.
    env->DeleteLocalRef(c);
}

// The same functions as the exported names, bound explicitly.
void registerNatives(JNIEnv* env) {
    // Each signature must agree with both the Java declaration and the C++ parameters after
    // JNIEnv* and jclass: the cast in native() hides a mismatch from the compiler.
    // (Ljava/lang/String;I)V stands for a jstring and a jint, returning void.
    const JNINativeMethod tools[] = {
        native("buyFinish", "(I)V", Java_com_moonquail_bubble_myTools_buyFinish),
        native("buyFinishOrder", "(Ljava/lang/String;I)V", Java_com_moonquail_bubble_myTools_buyFinishOrder),
        native("isMusicPlay", "(I)V", Java_com_moonquail_bubble_myTools_isMusicPlay),
        native("needWhichSDK", "(I)V", Java_com_moonquail_bubble_myTools_needWhichSDK),
        native("chongzhiPhoto", "(Ljava/lang/String;Ljava/lang/String;)V", Java_com_moonquail_bubble_myTools_chongzhiPhoto),
        native("shareOver", "(I)V", Java_com_moonquail_bubble_myTools_shareOver),
    };
    registerClass(env, MyTool::kToolsClass, tools, static_cast<int>(std::size(tools)));
    const JNINativeMethod renderer[] = {
        native("nativeInit", "(II)V", Java_com_moonquail_bubble_GameRenderer_nativeInit),
        native("nativeRender", "()V", Java_com_moonquail_bubble_GameRenderer_nativeRender),
        native("nativeTouchDown", "(FF)V", Java_com_moonquail_bubble_GameRenderer_nativeTouchDown),
        native("nativeTouchMove", "(FF)V", Java_com_moonquail_bubble_GameRenderer_nativeTouchMove),
        native("nativeTouchUp", "(FF)V", Java_com_moonquail_bubble_GameRenderer_nativeTouchUp),
        native("nativeBackKey", "()V", Java_com_moonquail_bubble_GameRenderer_nativeBackKey),
        native("nativeOnPause", "()V", Java_com_moonquail_bubble_GameRenderer_nativeOnPause),
        native("nativeOnResume", "()V", Java_com_moonquail_bubble_GameRenderer_nativeOnResume),
    };
    registerClass(env, kRendererClass, renderer, static_cast<int>(std::size(renderer)));
}

}  // namespace
