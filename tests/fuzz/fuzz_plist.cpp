// Sprite sheets and particle files are plists from outside: any text must parse to a value or an
// error, and the sheet's rectangle, point and size strings must read or be refused, never crash.
#include <cstdint>
#include <string>

#include "engine/sprite/Plist.h"

namespace {
void walk(const eng::PlistValue& v, int depth) {
    if (depth > 80) return;
    if (v.isDict()) {
        for (const auto& key : v.keys()) walk(v[key], depth + 1);
    } else if (v.isArray()) {
        for (const auto& item : v.array()) walk(item, depth + 1);
    } else {
        std::string s = v.asString();
        eng::Rect r;
        eng::Vec2 p;
        eng::Size z;
        eng::parsePlistRect(s, r);
        eng::parsePlistPoint(s, p);
        eng::parsePlistSize(s, z);
        v.asInt();
        v.asDouble();
        v.asBool();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    eng::PlistValue v = eng::parsePlist(text, &error);
    walk(v, 0);
    return 0;
}
