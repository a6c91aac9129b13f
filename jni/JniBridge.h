#pragma once
// The Java side over JNI: the process's Java VM, the calling thread's JNIEnv, string conversion, and
// the engine's JavaBridge implemented with static method calls.
#include <jni.h>

#include <string>

#include "engine/platform/JavaBridge.h"

namespace jnibridge {

// Registers the VM (the library-load hook); null forgets it.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();
// The JNIEnv of the calling thread, attaching it to the VM when it is not yet; null without a VM.
JNIEnv* env();

// UTF-8 of a Java string ("" for null). Modified UTF-8 from the VM is turned into standard UTF-8.
std::string toUtf8(JNIEnv* env, jstring s);
// A new local reference to a Java string holding the UTF-8 text.
jstring toJava(JNIEnv* env, const std::string& utf8);

// Remembers the class so that later lookups from threads the VM does not know still find it (the
// library-load hook runs with the app's class loader).
void rememberClass(JNIEnv* env, const char* name);

class JniJavaBridge : public eng::JavaBridge {
public:
    bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                    const std::vector<eng::JavaValue>& args, eng::JavaValue* result) override;
};

}  // namespace jnibridge
