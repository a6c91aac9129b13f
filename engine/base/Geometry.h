/*
 * Provides small value types for 2D geometry, mostly inline and constexpr. Rect is an origin and a
 * size from which all edges are computed, and Affine moves points, directions and whole rectangles
 * between coordinate spaces. Transforms combine with operator*, where the right-hand one acts
 * first, and inverse leads back again.
 */
#pragma once
// Points, sizes, rectangles and 2D affine transforms in design points (origin bottom left, y up).
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.f; }
inline float radToDeg(float r) { return r * 180.f / kPi; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison: two results that differ only by rounding are unequal.
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; compare it with a squared distance, such as 25 for a distance of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) cross (0, 1) is 1. Swapping
    // the operands flips the sign.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // The zero vector has no direction and comes back as zero, which avoids a division by zero.
    Vec2 normalized() const { float l = length(); return l > 0 ? *this / l : Vec2{}; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    static constexpr Vec2 zero() { return {0, 0}; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
inline Vec2 midpoint(Vec2 a, Vec2 b) { return (a + b) * 0.5f; }
// t is not limited to 0..1: from 0 to 10, t = 1.5 gives 15.
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The edge and containment tests expect a width and height of at least zero; nothing here
// normalises negative ones.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges are inside: a point on the border counts as contained.
    constexpr bool containsPoint(Vec2 p) const {
        // With a negative width or height the maximum lies below the minimum, so no point is
        // contained.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Only a real gap counts as apart. Rectangles spanning x 0..10 and 10..20 at the same
        // height intersect, although intersectionWith gives them a width of 0.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWith(const Rect& r) const;
    // The part both hold; without one, an empty rectangle where they come closest.
    Rect intersectionWith(const Rect& r) const;
    constexpr bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    // The defaults form the identity, which is what identity() returns and what translation starts
    // from.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr Affine identity() { return {}; }
    static Affine translation(float x, float y) { Affine t; t.tx = x; t.ty = y; return t; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (directions, not points).
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this * o: apply o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // Order matters: a translation by 10 times a scale of 2 takes x = 1 to 12, while the scale
        // times the translation takes it to 22.
        return {a * o.a + c * o.b,  b * o.a + d * o.b,  a * o.c + c * o.d,
                b * o.c + d * o.d,  a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Returns identity when the determinant is exactly 0, so the result alone does not show that
    // there was no inverse.
    Affine inverse() const;
    Rect applyRect(const Rect& r) const;
};

}  // namespace eng
