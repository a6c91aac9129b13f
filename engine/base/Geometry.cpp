/*
 * Combines rectangles by their edges, and inverts and applies affine transforms.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace eng {

Rect Rect::unionWith(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Rect::intersectionWith(const Rect& r) const {
    float minX = std::max(getMinX(), r.getMinX()), minY = std::max(getMinY(), r.getMinY());
    float maxX = std::min(getMaxX(), r.getMaxX()), maxY = std::min(getMaxY(), r.getMaxY());
    // Rectangles that are apart would give a negative size; it is cut to 0.
    return {minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY)};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; identity avoids a division by zero.
    if (det == 0) return identity();
    float inv = 1.f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is carried back through the inverse: scale 2 with tx = 10 gives a = 0.5 and tx =
    // -5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// Gives the upright box around the four moved corners, so a unit square turned by 45 degrees
// yields a box about 1.414 wide.
Rect Affine::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
