// One frame through the renderer entry's JNI call, against the same frame called natively: the cost
// of the bridge. Headless (no drawing), on the battle of level 1 played by the bot, in a real JVM.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "battle/BattleLaunch.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Audio.h"
#include "jni/JniBridge.h"
#include "jni/Renderer.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void*);

namespace {

struct Jvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass renderer = nullptr;
    jmethodID render = nullptr;
};

// The JVM with the game's classes, and the game started through its renderer entry.
Jvm& jvm() {
    static Jvm j = [] {
        Jvm made;
        eng::setStderrLogLevel(eng::LogLevel::Error);
        char dir[] = "/tmp/bench_jni_XXXXXX";
        if (mkdtemp(dir)) eng::FileUtils::getInstance()->setWritablePath(dir);
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
        void* lib = dlopen(BUBBLE_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
        auto create = lib ? reinterpret_cast<jint (*)(JavaVM**, void**, void*)>(dlsym(lib, "JNI_CreateJavaVM")) : nullptr;
        std::string classPath = std::string("-Djava.class.path=") + BUBBLE_JAR_FILE;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{JNI_VERSION_1_8, 2, options, JNI_FALSE};
        if (!create || create(&made.vm, reinterpret_cast<void**>(&made.env), &args) != JNI_OK) return made;
        JNI_OnLoad(made.vm, nullptr);
        jnibridge::setFirstSceneFactory([] { return createStartBattleScene(1, "story", true); });
        made.renderer = made.env->FindClass("com/moonquail/bubble/GameRenderer");
        made.render = made.env->GetStaticMethodID(made.renderer, "nativeRender", "()V");
        made.env->CallStaticVoidMethod(made.renderer, made.env->GetStaticMethodID(made.renderer, "nativeInit", "(II)V"), 640, 960);
        return made;
    }();
    return j;
}

void BM_FrameNative(benchmark::State& state) {
    if (!jvm().render) return state.SkipWithError("no JVM");
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) d->mainLoop(eng::Director::kFixedStep);
}
BENCHMARK(BM_FrameNative);

void BM_FrameThroughJni(benchmark::State& state) {
    Jvm& j = jvm();
    if (!j.render) return state.SkipWithError("no JVM");
    for (auto _ : state) j.env->CallStaticVoidMethod(j.renderer, j.render);
}
BENCHMARK(BM_FrameThroughJni);

// The bridge alone: a Java static method called from the game and its string answer converted.
void BM_JavaCallWithStringAnswer(benchmark::State& state) {
    if (!jvm().render) return state.SkipWithError("no JVM");
    jnibridge::JniJavaBridge bridge;
    eng::JavaValue id;
    for (auto _ : state) {
        bridge.callStatic("java/lang/System", "lineSeparator", "()Ljava/lang/String;", {}, &id);
        benchmark::DoNotOptimize(id.s);
    }
}
BENCHMARK(BM_JavaCallWithStringAnswer);

}  // namespace
