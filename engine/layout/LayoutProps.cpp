/*
 * Reads typed values out of one JSON object. Each getter looks its key up through raw() and
 * returns nullopt without a report when the key is absent; a malformed value goes to error() and
 * then also reads as nullopt. Float values, alone or inside pairs and rectangles, pass through
 * element(), which resolves percentages and applies the finite and limit checks. The getters keep
 * no state, so keys can be read in any order.
 */
#include "engine/layout/LayoutProps.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace eng::layout {

// A JSON null counts as present, so it reaches the type checks and is reported. The pointer refers
// into object_, which Props only references, so neither may outlive the JSON document. The
// isObject test comes first because jsoncpp's find does not accept arrays or scalars.
const Json::Value* Props::raw(const char* key) const {
    if (!object_.isObject()) return nullptr;
    return object_.find(key, key + std::strlen(key));
}

std::optional<float> Props::number(const char* key, float limit) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    return element(*v, key, 0, false, limit);
}

std::optional<int> Props::integer(const char* key, int lo, int hi) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    // isInt comes first because asInt fails on a value that does not fit an int. Both bounds are
    // allowed: for [0, 255], 255 passes and 256 is reported.
    if (!v->isInt() || v->asInt() < lo || v->asInt() > hi) {
        error(format("'%s' must be an integer in [%d, %d]", key, lo, hi));
        return std::nullopt;
    }
    return v->asInt();
}

std::optional<bool> Props::boolean(const char* key) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    if (!v->isBool()) {
        error(format("'%s' must be true or false", key));
        return std::nullopt;
    }
    return v->asBool();
}

std::optional<std::string> Props::string(const char* key, std::size_t maxBytes) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    if (!v->isString()) {
        error(format("'%s' must be a string", key));
        return std::nullopt;
    }
    std::string s = v->asString();
    // Counts bytes, not characters, and refuses a long string instead of cutting it.
    if (s.size() > maxBytes) {
        error(format("'%s' is longer than %zu bytes", key, maxBytes));
        return std::nullopt;
    }
    return s;
}

std::optional<float> Props::element(const Json::Value& v, const char* key, float parentExtent, bool allowPercent,
                                    float limit) const {
    float value;
    if (v.isNumeric() && !v.isBool()) {
        value = float(v.asDouble());
    } else if (allowPercent && v.isString()) {
        std::string s = v.asString();
        char* end = nullptr;
        double percent = std::strtod(s.c_str(), &end);
        // strtod must stop exactly at a final '%': "50%" passes, while "50", "50 %" and "50%x" are
        // refused.
        if (s.empty() || end == s.c_str() || std::strcmp(end, "%") != 0 || !std::isfinite(percent)) {
            error(format("'%s' has a bad percentage \"%s\"", key, s.c_str()));
            return std::nullopt;
        }
        // "50%" of a parent 320 wide gives 50 / 100 * 320 = 160.
        value = float(percent / 100.0 * parentExtent);
    } else {
        error(format(allowPercent ? "'%s' values must be numbers or percentages" : "'%s' must be a number", key));
        return std::nullopt;
    }
    // Tested after percentages are resolved, so the limit applies to the result. The finite test
    // is needed too, since a NaN compares false with any limit.
    if (!std::isfinite(value) || std::fabs(value) > limit) {
        error(format("'%s' is out of range", key));
        return std::nullopt;
    }
    return value;
}

namespace {
bool isPair(const Json::Value& v) { return v.isArray() && v.size() == 2; }
}  // namespace

std::optional<Vec2> Props::pair(const char* key, Size parent, bool allowPercent, float limit) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    if (!isPair(*v)) {
        error(format("'%s' must be a pair [x, y]", key));
        return std::nullopt;
    }
    // Both elements are read before either is tested, so two bad values give two errors.
    auto x = element((*v)[0], key, parent.width, allowPercent, limit);
    auto y = element((*v)[1], key, parent.height, allowPercent, limit);
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

std::optional<Vec2> Props::vec2(const char* key, float limit) const { return pair(key, Size(), false, limit); }

std::optional<Vec2> Props::relativeVec2(const char* key, Size parent) const { return pair(key, parent, true, kLimit); }

std::optional<Size> Props::size(const char* key, Size parent, float limit) const {
    auto v = relativeVec2(key, parent);
    if (!v) return std::nullopt;
    // Percentages are already resolved here: "-10%" of 200 is -20 and is refused.
    if (v->x < 0 || v->y < 0 || v->x > limit || v->y > limit) {
        error(format("'%s' must be between 0 and %g", key, double(limit)));
        return std::nullopt;
    }
    return Size{v->x, v->y};
}

std::optional<Vec2> Props::scale(const char* key) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    // An array gives each axis its own factor, while a single number 2 becomes {2, 2}. Negative
    // factors are accepted.
    if (v->isArray()) return vec2(key, 1000);
    auto s = number(key, 1000);
    if (!s) return std::nullopt;
    return Vec2{*s, *s};
}

std::optional<Color3B> Props::color(const char* key) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    bool ok = v->isArray() && v->size() == 3;
    // Once ok is false nothing is indexed, which keeps [i] away from values that are not arrays.
    for (Json::ArrayIndex i = 0; ok && i < 3; ++i) ok = (*v)[i].isInt() && (*v)[i].asInt() >= 0 && (*v)[i].asInt() <= 255;
    if (!ok) {
        error(format("'%s' must be [r, g, b] with values 0..255", key));
        return std::nullopt;
    }
    return Color3B(uint8_t((*v)[0].asInt()), uint8_t((*v)[1].asInt()), uint8_t((*v)[2].asInt()));
}

std::optional<Rect> Props::rect(const char* key) const {
    const Json::Value* v = raw(key);
    if (!v) return std::nullopt;
    if (!v->isArray() || v->size() != 4) {
        error(format("'%s' must be [x, y, w, h]", key));
        return std::nullopt;
    }
    float r[4];
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        auto e = element((*v)[i], key, 0, false, kLimit);
        if (!e) return std::nullopt;
        r[i] = *e;
    }
    return Rect(r[0], r[1], r[2], r[3]);
}

void Props::checkKeys(const std::vector<const char*>& common, const std::vector<const char*>& own) const {
    if (!object_.isObject()) return;
    for (const std::string& name : object_.getMemberNames()) {
        bool known = false;
        // Compares the text of the names, not the pointers.
        for (const char* k : common) known = known || name == k;
        for (const char* k : own) known = known || name == k;
        if (!known) error(format("unknown key '%s'", name.c_str()));
    }
}

}  // namespace eng::layout
