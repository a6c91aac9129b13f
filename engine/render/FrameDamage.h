#pragma once
// Where a frame differs from the one before it. Both are the back-end steps the renderer kept; the
// damage is a few rectangles (world design points) outside of which the two frames put the same
// pixels, so a target that still shows the older frame needs only those redrawn.
//
// Steps are matched in order: what both frames draw, with the same texture, pixels, blend and clip,
// in the same order, gives the same pixels wherever nothing else is drawn; every triangle found in
// only one of the frames damages its bounds, less what a later step drawn the same in both frames
// paints over with opaque colour. Frames whose scissor or stencil steps differ count as different
// everywhere.
#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

struct FrameDamage {
    bool everything = false;
    std::vector<Rect> rects;  // when not everything: disjoint is not promised, each is redrawn whole
    double area() const;
};

// `pixel`: design points a target pixel spans (0: exact), kept clear around what hides a change.
FrameDamage frameDamage(const std::vector<Renderer::Step>& before, const std::vector<Renderer::Step>& after,
                        const Rect& screen, float pixel = 0, std::size_t maxRects = 4);

// Whether the step paints every pixel of the area with opaque colour, whatever lies under it: an
// opaque picture (or colour) drawn without stencil, as axis-aligned quads whose union holds the area.
// Whatever colour earlier steps put there is hidden then.
bool coversOpaquely(const Renderer::Step& step, const Rect& area);

// Gathers rectangles into at most `maxRects`, merging the pair whose union wastes the least area.
class DamageRects {
public:
    explicit DamageRects(std::size_t maxRects) : max_(maxRects < 1 ? 1 : maxRects) {}
    void add(const Rect& r);
    const std::vector<Rect>& rects() const { return rects_; }

private:
    std::size_t max_;
    std::vector<Rect> rects_;
};

}  // namespace eng
