/*
 * Holds colours as bytes or floats and pairs of blend factors as plain values. A BlendFunc
 * describes result = source * src + destination * dst, with the factors named in the blend
 * namespace. Everything is constexpr, so colours and blend modes can be compile-time constants.
 */
#pragma once
// Colours and blend functions. Blend factors carry the OpenGL enum values so that the renderer can
// pass them straight through, without the engine core including GL headers.
#include <cstdint>

namespace eng {

// Default-constructed colours are white, not black; the four-part types also start opaque.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B green() { return {0, 255, 0}; }
    static constexpr Color3B blue() { return {0, 0, 255}; }
    static constexpr Color3B yellow() { return {255, 255, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B can be passed where a Color4B is expected and becomes opaque.
    constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1, so 255 gives exactly 1 and 51 gives 0.2. It is explicit because no
    // alpha is multiplied in here and the type changes scale.
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

namespace blend {
constexpr uint32_t ZERO = 0, ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306, ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace blend

struct BlendFunc {
    // With premultiplied alpha the colour already contains its alpha: half-transparent red is
    // (128, 0, 0, 128). Multiplying by SRC_ALPHA again would darken it, so the source factor is
    // ONE.
    uint32_t src = blend::ONE;  // premultiplied alpha by default
    uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
    static constexpr BlendFunc alphaPremultiplied() { return {blend::ONE, blend::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}; }
    // The destination is kept in full and the source is added by its alpha, so overlaps only get
    // brighter.
    static constexpr BlendFunc additive() { return {blend::SRC_ALPHA, blend::ONE}; }
    // The source replaces the destination, whatever its alpha.
    static constexpr BlendFunc disable() { return {blend::ONE, blend::ZERO}; }
};

}  // namespace eng
