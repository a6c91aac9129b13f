#pragma once
// Typed, checked access to the keys of one layout node object. A key that is present but malformed
// is reported through the error callback and read as absent, so bad files never throw or crash.
#include <json/json.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng::layout {

class Props {
public:
    using ErrorFn = std::function<void(const std::string&)>;
    Props(const Json::Value& object, ErrorFn error) : object_(object), error_(std::move(error)) {}

    const Json::Value* raw(const char* key) const;
    bool has(const char* key) const { return raw(key) != nullptr; }
    void error(const std::string& message) const { error_(message); }

    // Finite and within +-limit.
    std::optional<float> number(const char* key, float limit = kLimit) const;
    std::optional<int> integer(const char* key, int lo, int hi) const;
    std::optional<bool> boolean(const char* key) const;
    // Strings longer than maxBytes are an error.
    std::optional<std::string> string(const char* key, std::size_t maxBytes = 256) const;
    std::optional<Vec2> vec2(const char* key, float limit = kLimit) const;
    // [x, y] of numbers or percentage strings ("50%") of the parent's width and height.
    std::optional<Vec2> relativeVec2(const char* key, Size parent) const;
    // As relativeVec2, not negative and at most `limit`.
    std::optional<Size> size(const char* key, Size parent, float limit = kLimit) const;
    // A number or [sx, sy].
    std::optional<Vec2> scale(const char* key) const;
    std::optional<Color3B> color(const char* key) const;
    std::optional<Rect> rect(const char* key) const;

    // Reports every key of the object outside both lists (typos would otherwise pass silently).
    void checkKeys(const std::vector<const char*>& common, const std::vector<const char*>& own) const;

    static constexpr float kLimit = 100000;

private:
    // A [x, y] value; with allowPercent, "50%" strings are shares of the parent's extent.
    std::optional<Vec2> pair(const char* key, Size parent, bool allowPercent, float limit) const;
    std::optional<float> element(const Json::Value& v, const char* key, float parentExtent, bool allowPercent,
                                 float limit) const;
    const Json::Value& object_;
    ErrorFn error_;
};

}  // namespace eng::layout
