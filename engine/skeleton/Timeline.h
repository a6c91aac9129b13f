#pragma once
// Sampling of keyframe timelines: before the first key the first value holds, after the last key the
// last value; between keys the earlier key's curve decides (linear or stepped).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

// Index of the last key with time <= t, or 0 when t is before every key. Keys must not be empty.
template <class Key>
std::size_t keyIndexAt(const std::vector<Key>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin() - 1);
}

template <class Key>
const Key* lastKeyAtOrBefore(const std::vector<Key>& keys, float t) {
    return keys.empty() ? nullptr : &keys[keyIndexAt(keys, t)];
}

// Where t lies between key i and the next one, shaped by key i's curve: 0 = key i, 1 = the next key.
// Returns -1 when t is outside the keys (hold key i).
template <class Key>
float segmentFraction(const std::vector<Key>& keys, std::size_t i, float t) {
    if (i + 1 >= keys.size() || t < keys[i].time || keys[i].curve == Curve::Stepped) return -1;
    float span = keys[i + 1].time - keys[i].time;
    if (span <= 0) return 1;
    return std::clamp((t - keys[i].time) / span, 0.f, 1.f);
}

inline Vec2 sampleVec2(const std::vector<Vec2Key>& keys, float t) {
    std::size_t i = keyIndexAt(keys, t);
    Vec2 a{keys[i].x, keys[i].y};
    float f = segmentFraction(keys, i, t);
    if (f < 0) return a;
    return lerp(a, Vec2{keys[i + 1].x, keys[i + 1].y}, f);
}

// The way from angle a to angle b the short way round, in degrees.
inline float angleDelta(float a, float b) {
    float d = std::fmod(b - a, 360.f);
    if (d > 180) d -= 360;
    else if (d < -180) d += 360;
    return d;
}

inline float sampleAngle(const std::vector<FloatKey>& keys, float t) {
    std::size_t i = keyIndexAt(keys, t);
    float f = segmentFraction(keys, i, t);
    if (f < 0) return keys[i].value;
    return keys[i].value + angleDelta(keys[i].value, keys[i + 1].value) * f;
}

inline Color4F lerpColor(const Color4F& a, const Color4F& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

inline Color4F sampleColor(const std::vector<ColorKey>& keys, float t) {
    std::size_t i = keyIndexAt(keys, t);
    float f = segmentFraction(keys, i, t);
    if (f < 0) return keys[i].color;
    return lerpColor(keys[i].color, keys[i + 1].color, f);
}

}  // namespace eng
