#pragma once
// What one damaged region of a partly redrawn frame has to draw. Replaying the whole frame into every
// region costs the software renderer a state change and the vertex work of each batch that reaches the
// region, and fill for every picture in it, seen or not. So a batch is cut down to the triangles that
// reach a part of the region no later opaque picture paints over, and one that keeps none is not
// drawn at all; a region that opaque pictures paint wholly needs no clearing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class RegionCull {
public:
    // Once per frame, before the regions: where every triangle (or quad) can draw, and which
    // rectangles each step paints opaque.
    void prepare(const std::vector<Renderer::Step>& steps);
    // The region as it will be drawn (whole target pixels); `pixel`: design points a pixel spans.
    void cull(const Rect& region, float pixel);

    // Whether opaque pictures paint every pixel of the last region culled; else where they do not
    // (pixel centres: grow it to whole pixels).
    bool covered() const { return covered_; }
    Rect clearArea() const { return clearArea_; }
    // What submit step k draws there: null for nothing, else its own batch or a reduced copy (valid
    // until the next cull).
    const Batch* batch(std::size_t k) const;
    // Where it can still be seen, when it draws: a few rectangles of whole pixels, none overlapping;
    // it is drawn once in each.
    const std::vector<Rect>& drawAreas(std::size_t k) const { return areas_[k]; }

private:
    enum class Keep : uint8_t { None, Whole, Part };
    struct StepInfo {
        std::size_t firstPiece = 0, pieces = 0;    // in pieceBounds_
        std::size_t firstOpaque = 0, opaques = 0;  // in opaque_
        std::size_t indicesPerPiece = 3;           // 6 when the batch is drawn in quads
    };
    // Keeps the pieces of step k that reach what is still uncovered; true when any was kept.
    void keepReaching(std::size_t k);
    void buildReduced(std::size_t k);
    void hide(const Rect& opaque);
    // Whether a pixel's centre lies in the piece (what holds none needs nothing drawn).
    bool holdsPixelCentre(const Rect& piece) const;
    // The bounds of what is still uncovered (empty when nothing is).
    Rect uncoveredBounds() const;
    // Where step k draws: what is still uncovered of its bounds, in a few groups.
    void gatherAreas(std::size_t k);
    // Grown to whole pixels of the region's grid.
    Rect toPixels(const Rect& r) const;

    const std::vector<Renderer::Step>* steps_ = nullptr;
    std::vector<StepInfo> info_;
    std::vector<Rect> pieceBounds_, opaque_;
    // Per region.
    std::vector<Rect> uncovered_, scratch_;
    std::vector<Keep> keep_;
    std::vector<std::vector<Rect>> areas_;
    std::vector<char> pieceKept_;
    std::vector<Batch> reduced_;
    std::vector<int32_t> remap_;
    Vec2 origin_;
    float pixel_ = 0;
    Rect clearArea_;
    bool covered_ = false;
};

}  // namespace eng
