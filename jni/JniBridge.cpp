/*
 * Turns engine calls into static Java method calls: callStatic gets the thread's env, finds the
 * class, converts the arguments by reading the signature, picks the JNI call by its return type
 * and converts the result back. Found classes are kept as global references in a map under a
 * mutex, so different threads can share them. Strings cross as UTF-16. The VM pointer has to be
 * set first, since without it no thread gets an env and callStatic returns false.
 */
#include "JniBridge.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace jnibridge {

namespace {

JavaVM* g_vm = nullptr;

std::mutex g_classesMutex;
std::map<std::string, jclass>& classes() {
    static std::map<std::string, jclass> byName;  // global references
    return byName;
}

bool clearException(JNIEnv* e) {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionDescribe();
    e->ExceptionClear();
    return true;
}

jclass findClass(JNIEnv* e, const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(g_classesMutex);
        auto it = classes().find(name);
        if (it != classes().end()) return it->second;
    }
    // Looked up without the lock, so class loading, which can run Java code, does not hold it.
    jclass local = e->FindClass(name.c_str());
    if (!local) {
        e->ExceptionClear();  // a missing class is an answer, not an error
        return nullptr;
    }
    jclass global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(g_classesMutex);
    auto [it, added] = classes().emplace(name, global);
    // Another thread may have added the same name meanwhile; its reference is kept and this one
    // released.
    if (!added) e->DeleteGlobalRef(global);
    return it->second;
}

// One argument type of a JNI signature at sig[pos]; advances pos. 0 for an unsupported type.
char argumentType(const std::string& sig, std::size_t& pos) {
    const char c = sig[pos++];
    if (c == 'L') {
        const std::size_t end = sig.find(';', pos);
        const bool isString = sig.compare(pos, end - pos, "java/lang/String") == 0;
        pos = end == std::string::npos ? sig.size() : end + 1;
        return isString ? 'S' : 0;
    }
    return (c == 'I' || c == 'D' || c == 'Z' || c == 'J' || c == 'F') ? c : 0;
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm = vm; }
JavaVM* javaVM() { return g_vm; }

JNIEnv* env() {
    if (!g_vm) return nullptr;
    JNIEnv* e = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4) == JNI_OK) return e;
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
    return e;
}

std::string toUtf8(JNIEnv* e, jstring s) {
    if (!s) return {};
    // Through UTF-16: GetStringUTFChars gives modified UTF-8 (supplementary characters as two
    // three-byte halves), not the standard form the game uses.
    const jsize n = e->GetStringLength(s);
    std::vector<jchar> units(static_cast<std::size_t>(n));
    e->GetStringRegion(s, 0, n, units.data());
    std::vector<char32_t> codepoints;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. An unpaired half passes through as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        codepoints.push_back(c);
    }
    return eng::utf8::encode(codepoints);
}

jstring toJava(JNIEnv* e, const std::string& utf8) {
    std::vector<jchar> units;
    for (char32_t c : eng::utf8::decode(utf8)) {
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 leaves 0xF600, whose top bits 0x3D give D83D and low ten
            // bits 0x200 give DE00.
            c -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(c));
        }
    }
    return e->NewString(units.data(), static_cast<jsize>(units.size()));
}

void rememberClass(JNIEnv* e, const char* name) { findClass(e, name); }

bool JniJavaBridge::callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                               const std::vector<eng::JavaValue>& args, eng::JavaValue* result) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass c = findClass(e, cls);
    if (!c) return false;
    jmethodID m = e->GetStaticMethodID(c, method.c_str(), signature.c_str());
    if (!m) {
        // GetStaticMethodID throws when the method is missing; the caller is told by false
        // instead.
        e->ExceptionClear();
        return false;
    }
    // Arguments converted by the signature's types; strings are local references freed below.
    std::vector<jvalue> values;
    std::vector<jobject> locals;
    // Starts past the opening parenthesis; i counts arguments while pos moves by the length of
    // each type.
    std::size_t pos = 1;
    for (std::size_t i = 0; pos < signature.size() && signature[pos] != ')'; ++i) {
        const char type = argumentType(signature, pos);
        // Arguments missing from args are passed as a default JavaValue, and extra ones are
        // ignored.
        const eng::JavaValue v = i < args.size() ? args[i] : eng::JavaValue{};
        jvalue j{};
        switch (type) {
            case 'I': j.i = v.kind == eng::JavaValue::Kind::Double ? static_cast<jint>(v.d) : v.i; break;
            case 'Z': j.z = v.i != 0; break;
            case 'J': j.j = v.i; break;
            case 'F': j.f = static_cast<jfloat>(v.kind == eng::JavaValue::Kind::Int ? v.i : v.d); break;
            case 'D': j.d = v.kind == eng::JavaValue::Kind::Int ? v.i : v.d; break;
            case 'S': locals.push_back(j.l = toJava(e, v.s)); break;
            default:
                eng::logError("java: %s.%s%s has an argument type the bridge does not pass", cls.c_str(), method.c_str(), signature.c_str());
                for (jobject l : locals) e->DeleteLocalRef(l);
                return false;
        }
        values.push_back(j);
    }
    // pos stands on the closing parenthesis, so the return type follows it.
    const char ret = pos + 1 < signature.size() ? signature[pos + 1] : 'V';
    eng::JavaValue out;
    switch (ret) {
        case 'I': out = eng::JavaValue::ofInt(e->CallStaticIntMethodA(c, m, values.data())); break;
        case 'Z': out = eng::JavaValue::ofInt(e->CallStaticBooleanMethodA(c, m, values.data()) ? 1 : 0); break;
        case 'D': out = eng::JavaValue::ofDouble(e->CallStaticDoubleMethodA(c, m, values.data())); break;
        case 'L': {
            auto s = static_cast<jstring>(e->CallStaticObjectMethodA(c, m, values.data()));
            // The exception is cleared before toUtf8, which makes JNI calls itself; a throw gives
            // an empty string.
            out = eng::JavaValue::ofString(clearException(e) ? std::string() : toUtf8(e, s));
            if (s) e->DeleteLocalRef(s);
            break;
        }
        default: e->CallStaticVoidMethodA(c, m, values.data()); break;
    }
    for (jobject l : locals) e->DeleteLocalRef(l);
    if (clearException(e)) {
        eng::logError("java: %s.%s threw; its result is ignored", cls.c_str(), method.c_str());
        // True means that the method was found and called; result is left untouched here.
        return true;
    }
    if (result) *result = out;
    return true;
}

}  // namespace jnibridge
