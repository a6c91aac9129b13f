// The bridge in a real JVM: every Java method the game calls reaches scripted Java classes with its
// arguments, every callback comes back (queued to the next frame when it arrives on another
// thread), a purchase answered twice from an SDK thread credits once, and the game library itself
// loads and runs its renderer entry.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>
#include <string>

#include "jni/GameThread.h"
#include "jni/JniBridge.h"
#include "engine/base/Boxed.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/NotificationCenter.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"

// The JVM uses SIGSEGV on purpose (null checks, safepoints): the sanitizer must leave it alone.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }
#endif

extern "C" jint JNI_OnLoad(JavaVM* vm, void*);

namespace {

// One JVM per process (a second cannot be made), with the scripted classes on its class path.
JavaVM* startJvm() {
    static JavaVM* vm = [] {
        void* lib = dlopen(BUBBLE_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return static_cast<JavaVM*>(nullptr);
        using Create = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
        std::string classPath = std::string("-Djava.class.path=") + BUBBLE_TEST_JAR;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{JNI_VERSION_1_8, 2, options, JNI_FALSE};
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (!create || create(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        JNI_OnLoad(made, nullptr);  // as the VM does when it loads the game library
        return made;
    }();
    return vm;
}

class JniBridgeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vm = startJvm();
        ASSERT_NE(vm, nullptr) << "no JVM at " << BUBBLE_LIBJVM;
        env = jnibridge::env();
        previous_ = eng::JavaBridge::install(std::make_shared<jnibridge::JniJavaBridge>());
        UserInfo::resetShared();
        jnibridge::adoptGameThread();
        queueHook_ = director()->addFrameHook(jnibridge::runQueuedTasks);  // as the renderer entry does
        takeCalls();
    }
    void TearDown() override {
        director()->removeFrameHook(queueHook_);
        UserInfo::resetShared();
        eng::JavaBridge::install(previous_);
        EngineTest::TearDown();
    }

    jclass cls(const char* name) {
        jclass c = env->FindClass(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The scripted tools class's record since the last take.
    std::string takeCalls() {
        jclass c = cls(MyTool::kToolsClass);
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, env->GetStaticMethodID(c, "takeCalls", "()Ljava/lang/String;")));
        return jnibridge::toUtf8(env, s);
    }
    void script(const std::string& what, const std::string& value) {
        jclass c = cls(MyTool::kToolsClass);
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "script", "(Ljava/lang/String;Ljava/lang/String;)V"),
                                  jnibridge::toJava(env, what), jnibridge::toJava(env, value));
    }
    void driveCallbacks(bool otherThread) {
        jclass c = cls(MyTool::kToolsClass);
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "driveCallbacks", "(Z)V"), otherThread ? JNI_TRUE : JNI_FALSE);
        ASSERT_FALSE(env->ExceptionCheck());
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;

private:
    std::shared_ptr<eng::JavaBridge> previous_;
    int queueHook_ = 0;
};

TEST_F(JniBridgeTest, EveryCallOutReachesJavaWithItsArguments) {
    script("identifier", "设备-😀-7");
    EXPECT_EQ(MyTool::getIdentifier(), "设备-😀-7");
    EXPECT_EQ(MyTool::getIMEI(), "设备-😀-7");
    MyTool::moreGame();
    MyTool::backGame();
    MyTool::onChargeRequestTD("1767225600_7_ 42", "zuan2", 6, "CNY", 66, "Test");
    MyTool::onChargeSuccessTD("1767225600_7_ 42");
    MyTool::onPurchaseTD("SD2023", 1, 20);
    MyTool::onUseTD("UseItem", 1);
    MyTool::onMissionEventTD("首次进入战斗", 13);
    MyTool::shareToWX("我在泡泡大战僵尸里跑了 120 米！", 2);
    EXPECT_EQ(MyTool::checkOrder("1767225600_7_ 42"), 1);
    EXPECT_EQ(takeCalls(),
              "getIdentifier()\n"
              "getIdentifier()\n"
              "myMoreGame()\n"
              "bubbleStop()\n"
              "onChargeRequest(1767225600_7_ 42,zuan2,6.0,CNY,66.0,Test)\n"
              "onChargeSuccess(1767225600_7_ 42)\n"
              "onPurchase(SD2023,1,20.0)\n"
              "onUse(UseItem,1)\n"
              "onMissionEvent(首次进入战斗,13)\n"
              "SendImgToWX(我在泡泡大战僵尸里跑了 120 米！,2)\n"
              "checkOrder(1767225600_7_ 42)");
}

TEST_F(JniBridgeTest, MissingClassesAndMethodsAreLoggedNoOps) {
    jnibridge::JniJavaBridge bridge;
    eng::JavaValue result = eng::JavaValue::ofString("untouched");
    EXPECT_FALSE(bridge.callStatic("com/moonquail/bubble/noSuchClass", "getIdentifier", "()Ljava/lang/String;", {}, &result));
    EXPECT_FALSE(bridge.callStatic(MyTool::kToolsClass, "noSuchMethod", "()V", {}, nullptr));
    EXPECT_FALSE(bridge.callStatic(MyTool::kToolsClass, "getIdentifier", "()I", {}, &result));  // wrong signature
    EXPECT_EQ(result.s, "untouched");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(JniBridgeTest, CallbacksFromOtherThreadsWaitForTheNextFrame) {
    UserInfo& profile = *UserInfo::shardUserInfo();
    driveCallbacks(true);
    EXPECT_TRUE(profile.m_musicOn);  // queued, not yet run
    EXPECT_EQ(profile.m_sdkType, 0);
    frames(1);
    EXPECT_FALSE(profile.m_musicOn);
    EXPECT_FALSE(profile.m_soundOn);
    EXPECT_EQ(profile.m_sdkType, 2);
    EXPECT_EQ(profile.m_channel, "渠道😀");
    EXPECT_EQ(profile.m_payOrderNo, "no. 7");
    EXPECT_TRUE(logged("java: shareOver(1)"));
    EXPECT_TRUE(logged("answer 0 with nothing pending"));
    EXPECT_TRUE(logged("answer 1 for order nobody's order with nothing pending"));

    // On the game thread itself they run at once.
    MyTool::isMusicPlay(1);
    driveCallbacks(false);
    EXPECT_FALSE(profile.m_musicOn);
}

TEST_F(JniBridgeTest, PurchaseAnsweredTwiceFromAnSdkThreadCreditsOnce) {
    UserInfo::setPurchaseCredit(7, [](UserInfo& p, int) { p.addGameZuan(66); });
    int shop = 0;
    int successes = 0;
    eng::NotificationCenter::getInstance()->addObserver(&shop, [&](eng::Ref*) { ++successes; }, "BuySuccess");
    UserInfo& profile = *UserInfo::shardUserInfo();
    ASSERT_TRUE(MyTool::sendSMS(7, &shop));
    EXPECT_EQ(profile.getGameZuan(), 0);  // both answers wait for the frame
    frames(1);
    EXPECT_EQ(profile.getGameZuan(), 66);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(profile.hasPendingPurchase());
    const std::string calls = takeCalls();
    EXPECT_NE(calls.find(",zuan2,6.0,CNY,66.0,Test)\nsendSMS(7)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("onChargeSuccess("), std::string::npos) << calls;
    eng::NotificationCenter::getInstance()->removeAllObservers(&shop);
    UserInfo::setPurchaseCredit(7, nullptr);
}

// Last: from here on the natives are bound to the loaded library's own copy of the game.
TEST_F(JniBridgeTest, TheGameLibraryLoadsAndRunsItsRendererEntry) {
    setenv("BUBBLE_DATA_DIR", dataDir.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    jclass system = cls("java/lang/System");
    env->CallStaticVoidMethod(system, env->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V"),
                              jnibridge::toJava(env, BUBBLE_GAME_LIBRARY));
    ASSERT_FALSE(env->ExceptionCheck()) << "cannot load " << BUBBLE_GAME_LIBRARY;
    script("identifier", "phone-42");

    jclass renderer = cls("com/moonquail/bubble/GameRenderer");
    auto call = [&](const char* name, const char* sig, auto... args) {
        env->CallStaticVoidMethod(renderer, env->GetStaticMethodID(renderer, name, sig), args...);
        ASSERT_FALSE(env->ExceptionCheck()) << name;
    };
    call("nativeInit", "(II)V", 720, 1280);
    for (int i = 0; i < 5; ++i) call("nativeRender", "()V");
    call("nativeTouchDown", "(FF)V", 360.f, 900.f);
    call("nativeTouchMove", "(FF)V", 380.f, 880.f);
    call("nativeTouchUp", "(FF)V", 380.f, 880.f);
    call("nativeBackKey", "()V");
    call("nativeOnPause", "()V");
    call("nativeOnResume", "()V");
    driveCallbacks(true);
    call("nativeRender", "()V");
    call("nativeInit", "(II)V", 720, 1280);  // the GL context came back

    EXPECT_NE(takeCalls().find("getIdentifier()"), std::string::npos);
    // The library's profile wrote what its callbacks and start-up asked, into the same store file.
    eng::KeyValueStore::close();
    EXPECT_EQ(eng::KeyValueStore::getInstance()->getStringForKey("macAdress", ""), "phone-42");
    EXPECT_FALSE(eng::KeyValueStore::getInstance()->getBoolForKey("opMusic", true));  // isMusicPlay(2)
}

}  // namespace
