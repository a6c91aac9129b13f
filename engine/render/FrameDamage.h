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

// `pixel`: design points a target pixel spans (0: exact), kept clear around what hides a change;
// `maxRects` and `mergeBelow` as for DamageRects.
FrameDamage frameDamage(const std::vector<Renderer::Step>& before, const std::vector<Renderer::Step>& after,
                        const Rect& screen, float pixel = 0, std::size_t maxRects = 4, double mergeBelow = 0);

// The quads of the batch that paint opaque axis-aligned rectangles (two triangles filling their
// bounding box each), appended to `out`.
void opaqueRectangles(const Batch& batch, std::vector<Rect>& out);

// Where the step paints opaque colour whatever lies under it (appended to `out`): its opaque quads
// less a pixel on the sides no other of them continues (the filtering blends a picture's edge with
// what lies beside it in its sheet), within where it draws. Nothing for a stencil mask, content under
// a stencil test or a blend that lets what is under it show.
void opaqueCover(const Renderer::Step& step, float pixel, std::vector<Rect>& out);

// What of `area` lies outside `cut`, appended to `out`: up to four rectangles.
void subtractRect(const Rect& area, const Rect& cut, std::vector<Rect>& out);

// Gathers rectangles into at most `maxRects`, merging the pair whose union wastes the least area; a
// pair whose union wastes less than `mergeBelow` (what a rectangle of its own costs, as area) is
// merged in any case, and so is a pair that overlaps.
class DamageRects {
public:
    explicit DamageRects(std::size_t maxRects, double mergeBelow = 0)
        : max_(maxRects < 1 ? 1 : maxRects), mergeBelow_(mergeBelow) {}
    void add(const Rect& r);
    const std::vector<Rect>& rects() const { return rects_; }

private:
    std::size_t max_;
    double mergeBelow_;
    std::vector<Rect> rects_;
};

}  // namespace eng
