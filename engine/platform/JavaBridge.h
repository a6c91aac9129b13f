#pragma once
// Calls into the app's Java side: static methods looked up by class ("com/example/Name"), method name
// and JNI signature. The JNI implementation lives with the Android entry points (jni/); the desktop
// host installs a stand-in that behaves like the desktop Java side; tests install scripted fakes.
// With nothing installed every method is missing.
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct JavaValue {
    enum class Kind { Void, Int, Double, String };
    Kind kind = Kind::Void;
    int i = 0;
    double d = 0;
    std::string s;

    static JavaValue ofInt(int v) { return {Kind::Int, v, 0, {}}; }
    static JavaValue ofDouble(double v) { return {Kind::Double, 0, v, {}}; }
    static JavaValue ofString(std::string v) { return {Kind::String, 0, 0, std::move(v)}; }
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // Calls the static method; false when the class or the method with that signature is missing
    // (result then stays as it was). result may be null.
    virtual bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                            const std::vector<JavaValue>& args, JavaValue* result) = 0;

    // The installed bridge, or null.
    static JavaBridge* get();
    // Installs a bridge (null removes it); returns the previous one.
    static std::shared_ptr<JavaBridge> install(std::shared_ptr<JavaBridge> bridge);
};

}  // namespace eng
