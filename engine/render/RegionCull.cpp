#include "engine/render/RegionCull.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FrameDamage.h"

namespace eng {

namespace {

using Step = Renderer::Step;

// Every opaque picture cuts what is still uncovered into more pieces; past this many, later pictures
// hide nothing more (drawing more than needed only costs time).
constexpr std::size_t kMaxUncovered = 48;
// A batch whose visible parts lie far apart (a picture under the whole screen seen at two edges) is
// drawn once for each group of them: a draw costs the software renderer a change of state, about what
// shading this much (design points) does, so groups closer than that are one.
constexpr std::size_t kMaxDrawAreas = 3;
constexpr double kDrawCost = 6000;

Rect inset(const Rect& r, float by) { return {r.getMinX() + by, r.getMinY() + by, r.size.width - 2 * by, r.size.height - 2 * by}; }

}  // namespace

void RegionCull::prepare(const std::vector<Step>& steps) {
    steps_ = &steps;
    info_.assign(steps.size(), StepInfo{});
    pieceBounds_.clear();
    opaque_.clear();
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        if (s.kind != Step::Kind::Submit) continue;
        const Batch& b = s.batch;
        StepInfo& in = info_[k];
        // Quads stay whole: the back-end draws their opaque runs without blending.
        in.indicesPerPiece = b.indices.size() % 6 == 0 ? 6 : 3;
        in.firstPiece = pieceBounds_.size();
        for (std::size_t i = 0; i + in.indicesPerPiece <= b.indices.size(); i += in.indicesPerPiece) {
            Vec2 lo = b.vertices[b.indices[i]].pos, hi = lo;
            for (std::size_t j = i + 1; j < i + in.indicesPerPiece; ++j) {
                const Vec2& p = b.vertices[b.indices[j]].pos;
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            pieceBounds_.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        }
        in.pieces = pieceBounds_.size() - in.firstPiece;
        in.firstOpaque = opaque_.size();
        // Every pixel it draws is opaque: its texels and those bilinear filtering reaches are.
        opaqueCover(s, 0, opaque_);
        in.opaques = opaque_.size() - in.firstOpaque;
    }
}

void RegionCull::cull(const Rect& region, float pixel) {
    const std::vector<Step>& steps = *steps_;
    keep_.assign(steps.size(), Keep::None);
    if (areas_.size() < steps.size()) areas_.resize(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) areas_[k].clear();
    if (reduced_.size() < steps.size()) reduced_.resize(steps.size());
    // Only pixel centres are drawn: what covers the region's centres covers the region.
    origin_ = region.origin;
    pixel_ = pixel;
    uncovered_.assign(1, inset(region, 0.45f * pixel));
    // A centre right on a picture's edge may fall either side of it: count it uncovered.
    const float edge = 0.01f * pixel;
    for (std::size_t k = steps.size(); k-- > 0 && !uncovered_.empty();) {
        if (steps[k].kind != Step::Kind::Submit) continue;
        keepReaching(k);
        const StepInfo& in = info_[k];
        for (std::size_t o = in.firstOpaque; o < in.firstOpaque + in.opaques; ++o) hide(inset(opaque_[o], edge));
    }
    covered_ = uncovered_.empty();
    clearArea_ = uncoveredBounds();
}

Rect RegionCull::uncoveredBounds() const {
    if (uncovered_.empty()) return {};
    Rect all = uncovered_[0];
    for (const Rect& u : uncovered_) all = all.unionWith(u);
    return all;
}

Rect RegionCull::toPixels(const Rect& r) const {
    if (pixel_ <= 0) return r;
    const float x0 = origin_.x + std::floor((r.getMinX() - origin_.x) / pixel_) * pixel_;
    const float y0 = origin_.y + std::floor((r.getMinY() - origin_.y) / pixel_) * pixel_;
    const float x1 = origin_.x + std::ceil((r.getMaxX() - origin_.x) / pixel_) * pixel_;
    const float y1 = origin_.y + std::ceil((r.getMaxY() - origin_.y) / pixel_) * pixel_;
    return {x0, y0, x1 - x0, y1 - y0};
}

void RegionCull::gatherAreas(std::size_t k) {
    const Rect& limit = (*steps_)[k].bounds;
    DamageRects groups(kMaxDrawAreas, kDrawCost);
    for (const Rect& u : uncovered_)
        if (u.intersectsRect(limit)) groups.add(toPixels(u.intersectionWith(limit)));
    // Whole pixels, and none drawn twice: a blended picture must not be.
    std::vector<Rect>& out = areas_[k];
    out = groups.rects();
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = i + 1; j < out.size(); ++j) {
            const Rect both = out[i].intersectionWith(out[j]);
            if (both.size.width <= 0 || both.size.height <= 0) continue;
            out[i] = out[i].unionWith(out[j]);
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
            j = i;  // the grown one may reach those already passed
        }
}

void RegionCull::keepReaching(std::size_t k) {
    const Step& s = (*steps_)[k];
    const StepInfo& in = info_[k];
    auto reaches = [&](const Rect& r) {
        for (const Rect& u : uncovered_)
            if (r.intersectsRect(u)) return true;  // touching counts: it might reach a pixel centre
        return false;
    };
    // A stencil mask is never cut: the content it clips is tested against it pixel by pixel.
    if (s.batch.clip.writingStencil) {
        keep_[k] = Keep::Whole;
        gatherAreas(k);
        return;
    }
    if (!reaches(s.bounds)) return;
    pieceKept_.assign(in.pieces, 0);
    std::size_t kept = 0;
    for (std::size_t p = 0; p < in.pieces; ++p)
        if (reaches(pieceBounds_[in.firstPiece + p])) pieceKept_[p] = 1, ++kept;
    if (kept == 0) return;
    keep_[k] = kept == in.pieces ? Keep::Whole : Keep::Part;
    gatherAreas(k);
    if (keep_[k] == Keep::Part) buildReduced(k);
}

void RegionCull::buildReduced(std::size_t k) {
    const Batch& b = (*steps_)[k].batch;
    const StepInfo& in = info_[k];
    Batch& out = reduced_[k];
    out.texture = b.texture;
    out.blend = b.blend;
    out.clip = b.clip;
    out.vertices.clear();
    out.indices.clear();
    remap_.assign(b.vertices.size(), -1);
    for (std::size_t p = 0; p < in.pieces; ++p) {
        if (!pieceKept_[p]) continue;
        for (std::size_t i = p * in.indicesPerPiece; i < (p + 1) * in.indicesPerPiece; ++i) {
            const uint16_t from = b.indices[i];
            if (remap_[from] < 0) {
                remap_[from] = static_cast<int32_t>(out.vertices.size());
                out.vertices.push_back(b.vertices[from]);
            }
            out.indices.push_back(static_cast<uint16_t>(remap_[from]));
        }
    }
}

void RegionCull::hide(const Rect& opaque) {
    if (uncovered_.size() > kMaxUncovered || opaque.size.width <= 0 || opaque.size.height <= 0) return;
    scratch_.clear();
    for (const Rect& u : uncovered_) subtractRect(u, opaque, scratch_);
    uncovered_.clear();
    for (const Rect& piece : scratch_)
        if (holdsPixelCentre(piece)) uncovered_.push_back(piece);
}

bool RegionCull::holdsPixelCentre(const Rect& piece) const {
    if (pixel_ <= 0) return piece.size.width > 0 && piece.size.height > 0;
    // Centres lie half a pixel in from the region's corner (a pixel corner), a pixel apart.
    auto holds = [&](float lo, float hi, float from) {
        return std::floor((hi - from) / pixel_ - 0.5f) >= std::ceil((lo - from) / pixel_ - 0.5f);
    };
    return holds(piece.getMinX(), piece.getMaxX(), origin_.x) && holds(piece.getMinY(), piece.getMaxY(), origin_.y);
}

const Batch* RegionCull::batch(std::size_t k) const {
    if (k >= keep_.size()) return nullptr;
    switch (keep_[k]) {
        case Keep::Whole: return &(*steps_)[k].batch;
        case Keep::Part: return &reduced_[k];
        case Keep::None: break;
    }
    return nullptr;
}

}  // namespace eng
