/*
 * Gathers triangles into batches and hands them to a back-end, either at once or as a list of
 * steps kept until the frame ends. Triangles join the pending batch while texture, blend function
 * and 16-bit index range allow. Scissor and stencil changes flush it first, so a batch has one
 * clip state. When unchanged frames are skipped, endFrame compares the list with the last one and
 * draws nothing, the damaged regions or the whole frame. Scissors and stencils nest as stacks that
 * have to be closed before endFrame, which otherwise logs and resets them.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RegionCull.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
// The area of the triangle's part inside the rectangle (the polygon clipped edge by edge; each edge
// adds at most one corner, so seven fit).
double clippedTriangleArea(Vec2 a, Vec2 b, Vec2 c, const Rect& r) {
    // The two buffers take turns: each clip reads the polygon from one, writes the result to the
    // other and flips cur.
    Vec2 buf[2][7] = {{a, b, c}};
    int count = 3, cur = 0;
    auto clip = [&](auto inside, auto cross) {
        const Vec2* poly = buf[cur];
        Vec2* next = buf[1 - cur];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            Vec2 p = poly[i], q = poly[(i + 1) % count];
            if (inside(p)) next[n++] = p;
            // A crossing is computed only when the ends lie on different sides, so the division in
            // atX and atY is not by zero.
            if (inside(p) != inside(q)) next[n++] = cross(p, q);
        }
        count = n;
        cur = 1 - cur;
    };
    auto atX = [](Vec2 p, Vec2 q, float x) { return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    auto atY = [](Vec2 p, Vec2 q, float y) { return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    // Wholly inside: nothing to clip.
    const bool inside = std::min({a.x, b.x, c.x}) >= x0 && std::max({a.x, b.x, c.x}) <= x1 &&
                        std::min({a.y, b.y, c.y}) >= y0 && std::max({a.y, b.y, c.y}) <= y1;
    if (!inside) {
        clip([&](Vec2 p) { return p.x >= x0; }, [&](Vec2 p, Vec2 q) { return atX(p, q, x0); });
        clip([&](Vec2 p) { return p.x <= x1; }, [&](Vec2 p, Vec2 q) { return atX(p, q, x1); });
        clip([&](Vec2 p) { return p.y >= y0; }, [&](Vec2 p, Vec2 q) { return atY(p, q, y0); });
        clip([&](Vec2 p) { return p.y <= y1; }, [&](Vec2 p, Vec2 q) { return atY(p, q, y1); });
    }
    const Vec2* poly = buf[cur];
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 &p = poly[i], &q = poly[(i + 1) % count];
        // Shoelace sum, twice the signed area; fabs makes the winding irrelevant. The triangle
        // (0,0) (10,0) (0,10) clipped to a 5 by 5 rectangle at the origin sums to 50, so its area
        // is 25.
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::fabs(twice) * 0.5;
}

// Triangles that overlap are counted separately, so the result measures the pixels shaded and can
// exceed the visible area.
double batchArea(const Batch& b, const Rect& visible) {
    double area = 0;
    const auto& v = b.vertices;
    for (size_t i = 0; i + 2 < b.indices.size(); i += 3)
        area += clippedTriangleArea(v[b.indices[i]].pos, v[b.indices[i + 1]].pos, v[b.indices[i + 2]].pos, visible);
    return area;
}

// Exact comparison on purpose of the frame check: the smallest move counts as a change.
bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width && a.size.height == b.size.height;
}

bool sameColour(const Color4F& a, const Color4F& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

Rect screenRect() {
    const Size win = Director::getInstance()->getWinSize();
    return {0, 0, win.width, win.height};
}

// Above this share of the screen a partial frame costs about what a whole one does.
constexpr double kWholeFrameShare = 0.75;
// A battle changes in many small places at once (the road, a shot, sparks, falling bubbles), and every
// region replays the batches that reach it: each costs the software renderer a change of state, which
// is dearer than shading a good many pixels. So at most eight regions, and two whose union wastes less
// than kRegionCost (design points; a battle costs least about there, measured with --frame-stats) are one.
constexpr std::size_t kMaxDamageRects = 8;
constexpr double kRegionCost = 20000;
}  // namespace

// With either source factor, a source alpha of one leaves nothing of the destination, which is
// what lets paintsOpaque judge by alpha alone.
bool blendsOver(const Batch& b) {
    return b.blend.dst == blend::ONE_MINUS_SRC_ALPHA && (b.blend.src == blend::ONE || b.blend.src == blend::SRC_ALPHA);
}

// Looks at the index range [first, first + count), so a part of a batch can be judged by itself.
// An empty range, or one past the end, is not opaque.
bool paintsOpaque(const Batch& b, std::size_t first, std::size_t count) {
    if (b.clip.writingStencil || !blendsOver(b) || first + count > b.indices.size() || count == 0) return false;
    // The limits start inverted, beyond both ends of 0..1, so the first coordinate in that range
    // replaces them. The texture is then asked about the box around all the coordinates.
    float u0 = 2, v0 = 2, u1 = -1, v1 = -1;
    for (std::size_t i = first; i < first + count; ++i) {
        const Vertex& v = b.vertices[b.indices[i]];
        if (v.color.a != 255) return false;
        u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
    }
    return !b.texture || b.texture->isOpaqueWithin(u0, v0, u1, v1);
}

Renderer::Renderer() : cull_(std::make_unique<RegionCull>()) {}

Renderer::~Renderer() = default;

// Steps are recorded only while this is on, so an old list says nothing about what the target
// shows now; the next frame is drawn whole.
void Renderer::setSkipUnchangedFrames(bool on) {
    skipUnchanged_ = on;
    forceNext_ = true;
    lastDrawnSteps_.clear();
}

void Renderer::setPartialRedraw(bool targetKeepsLastFrame) {
    partial_ = targetKeepsLastFrame;
    forceNext_ = true;
}

void Renderer::beginFrame(Color4F clear) {
    clear_ = clear;
    steps_.clear();
    frameFill_ = 0;
    // When steps are being kept, the back-end is not started here: whether and where to draw is
    // known only in endFrame.
    if (!skipUnchanged_) startFrame(clear, nullptr);
    hasPending_ = false;
    pending_.vertices.clear();
    pending_.indices.clear();
    scissors_.clear();
    stencils_.clear();
    ignoredStencils_ = 0;
    drawCalls_ = 0;
}

void Renderer::endFrame() {
    // The last batch is still pending here and has to be counted and recorded before the lists are
    // compared.
    flush();
    if (!scissors_.empty() || !stencils_.empty()) {
        logError("Renderer: frame ended with %zu scissor and %zu stencil clips still open", scissors_.size(),
                 stencils_.size());
        scissors_.clear();
        stencils_.clear();
        // In the keeping mode these resets become steps too, so a replay also leaves the back-end
        // unclipped.
        doScissor(false, {});
        doStencilTest({});
    }
    lastFrameDrawCalls_ = drawCalls_;
    lastFrameFill_ = frameFill_;
    lastFrameDrawnFill_ = 0;
    lastRegions_.clear();
    if (!skipUnchanged_) {
        finishFrame();
        lastFrameDrawn_ = true;
        lastFrameDrawnFill_ = frameFill_;
        return;
    }
    const bool same = !forceNext_ && steps_ == lastDrawnSteps_ && sameColour(clear_, lastDrawnClear_);
    // drawKeptFrame still reads forceNext_, lastDrawnClear_ and lastDrawnSteps_ as the previous
    // frame left them, so they are updated only afterwards.
    lastFrameDrawn_ = !same && drawKeptFrame();
    if (same) return;
    forceNext_ = false;
    lastDrawnClear_ = clear_;
    // Done even when drawKeptFrame found the changes hidden, so the next frame is compared with
    // the newest list. The old list lands in steps_, which beginFrame clears.
    std::swap(lastDrawnSteps_, steps_);
}

bool Renderer::drawKeptFrame() {
    const Rect screen = screenRect();
    FrameDamage damage;
    // A region can be redrawn alone only if the target holds the last frame and the pixels outside
    // it are still right; a new clear colour would change those too.
    damage.everything = !partial_ || forceNext_ || !sameColour(clear_, lastDrawnClear_);
    // Stencil masks are drawn whole: a region does not clear what an earlier frame left in the stencil.
    for (const Step& step : steps_) damage.everything = damage.everything || step.kind == Step::Kind::StencilMask;
    if (!damage.everything) damage = frameDamage(lastDrawnSteps_, steps_, screen, pixelSize(), kMaxDamageRects, kRegionCost);
    // On a 1000 by 500 screen, damage above 375000 square points is drawn as a whole frame.
    if (damage.everything || damage.area() > kWholeFrameShare * screen.size.width * screen.size.height) {
        startFrame(clear_, nullptr);
        for (const Step& step : steps_) replay(step);
        finishFrame();
        lastFrameDrawnFill_ = frameFill_;
        return true;
    }
    // What changed is hidden everywhere: the target already shows this frame.
    if (damage.rects.empty()) return false;
    cull_->prepare(steps_);
    for (const Rect& wanted : damage.rects) {
        const Rect region = snapToPixels(wanted);
        cull_->cull(region, pixelSize());
        const Rect clearArea = snapToPixels(cull_->clearArea());
        // Called for each region, with one finishFrame after the last. A null clear area tells the
        // back-end that opaque pictures cover the region, so clearing can be left out.
        startFrame(clear_, &region, cull_->covered() ? nullptr : &clearArea);
        for (std::size_t k = 0; k < steps_.size(); ++k) {
            const Step& step = steps_[k];
            if (step.kind != Step::Kind::Submit) {
                // Scissor and stencil test steps are repeated in every region, as the batches
                // after them rely on that state.
                replay(step);
                continue;
            }
            const Batch* drawn = cull_->batch(k);
            if (!drawn) continue;
            // The same batch is submitted once per area. The areas do not overlap, otherwise a
            // blended picture would be laid twice over the same pixels.
            for (const Rect& where : cull_->drawAreas(k)) {
                const Rect area = snapToPixels(where);
                drawOnlyIn(area);
                if (!drawn->clip.writingStencil) lastFrameDrawnFill_ += batchArea(*drawn, step.bounds.intersectionWith(area));
                submit(*drawn);
            }
        }
    }
    finishFrame();
    lastRegions_ = damage.rects;
    return true;
}

// Compares how a step draws, not its geometry. The stamp catches a texture whose pixels changed
// while the pointer stayed the same, and the scissor rectangle matters only when the scissor is
// on.
bool Renderer::Step::sameState(const Step& o) const {
    const Batch &a = batch, &b = o.batch;
    const ClipState &ca = a.clip, &cb = b.clip;
    bool sameClip = ca.scissor == cb.scissor && ca.stencilDepth == cb.stencilDepth &&
                    ca.writingStencil == cb.writingStencil && ca.alphaThreshold == cb.alphaThreshold &&
                    (!ca.scissor || sameRect(ca.scissorRect, cb.scissorRect));
    return kind == o.kind && a.texture == b.texture && textureStamp == o.textureStamp && a.blend == b.blend && sameClip;
}

bool Renderer::Step::operator==(const Step& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Submit: {
            const Batch &a = batch, &b = o.batch;
            // The sizes are checked before memcmp, which reads as many vertices from both. Bytes
            // are compared, so 0 and -0 differ, which costs no more than a redraw.
            return sameState(o) && a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
                   std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
        }
        case Kind::Scissor: return enabled == o.enabled && (!enabled || sameRect(rect, o.rect));
        case Kind::StencilMask: return level == o.level;
        case Kind::StencilTest: {
            if (levels.size() != o.levels.size()) return false;
            for (size_t i = 0; i < levels.size(); ++i)
                if (levels[i].alphaThreshold != o.levels[i].alphaThreshold || levels[i].inverted != o.levels[i].inverted ||
                    levels[i].committed != o.levels[i].committed)
                    return false;
            return true;
        }
    }
    return false;
}

// Needs at least one vertex, since the box below starts from vertices[0]; flush ensures it by
// passing on only batches that have indices.
void Renderer::doSubmit(const Batch& batch) {
    // Fill: the area of every triangle inside the screen (and the scissor), in design points.
    Rect visible = screenRect();
    if (batch.clip.scissor) visible = visible.intersectionWith(batch.clip.scissorRect);
    if (!batch.clip.writingStencil) frameFill_ += batchArea(batch, visible);
    if (!skipUnchanged_) {
        submit(batch);
        return;
    }
    Step s;
    s.kind = Step::Kind::Submit;
    s.batch = batch;
    // Taken now because the step may be compared a frame later, when the texture's content may
    // have moved on.
    s.textureStamp = batch.texture ? batch.texture->contentStamp() : 0;
    Rect box = {batch.vertices[0].pos, Size()};
    for (const Vertex& v : batch.vertices) box = box.unionWith({v.pos, Size()});
    // Clipped to screen and scissor, so the bounds hold only where the batch can show.
    s.bounds = box.intersectionWith(visible);
    steps_.push_back(std::move(s));
}

void Renderer::doScissor(bool enabled, const Rect& world) {
    if (!skipUnchanged_) return applyScissor(enabled, world);
    Step s;
    s.kind = Step::Kind::Scissor;
    s.enabled = enabled;
    s.rect = world;
    steps_.push_back(std::move(s));
}

void Renderer::doStencilMask(int level) {
    if (!skipUnchanged_) return beginStencilMask(level);
    Step s;
    s.kind = Step::Kind::StencilMask;
    s.level = level;
    steps_.push_back(std::move(s));
}

void Renderer::doStencilTest(const std::vector<StencilLevel>& levels) {
    if (!skipUnchanged_) return applyStencilTest(levels);
    Step s;
    s.kind = Step::Kind::StencilTest;
    s.levels = levels;
    steps_.push_back(std::move(s));
}

void Renderer::replay(const Step& s) {
    switch (s.kind) {
        case Step::Kind::Submit: submit(s.batch); break;
        case Step::Kind::Scissor: applyScissor(s.enabled, s.rect); break;
        case Step::Kind::StencilMask: beginStencilMask(s.level); break;
        case Step::Kind::StencilTest: applyStencilTest(s.levels); break;
    }
}

// Only the innermost level can still be taking its mask. With two committed levels and a third
// just pushed, the depth is 3 and writingStencil is set with the third one's threshold.
ClipState Renderer::clipState() const {
    ClipState c;
    c.scissor = !scissors_.empty();
    if (c.scissor) c.scissorRect = scissors_.back();
    c.stencilDepth = static_cast<int>(stencils_.size());
    if (!stencils_.empty() && !stencils_.back().committed) {
        c.writingStencil = true;
        c.alphaThreshold = stencils_.back().alphaThreshold;
    }
    return c;
}

void Renderer::flush() {
    if (!hasPending_) return;
    hasPending_ = false;
    // A batch can be open without indices when its first triangles were dropped for a bad index;
    // it is then discarded and not counted as a draw call.
    if (!pending_.indices.empty()) {
        ++drawCalls_;
        doSubmit(pending_);
    }
    pending_.vertices.clear();
    pending_.indices.clear();
}

void Renderer::drawTriangles(Texture2D* tex, const Vertex* v, std::size_t n, const uint16_t* idx, std::size_t ni,
                             BlendFunc blend) {
    if (!v || !idx || n == 0 || ni < 3) return;
    if (n > 0xFFFF) {
        logError("Renderer: %zu vertices in one call; drawn nothing", n);
        return;
    }
    // The clip state needs no comparing: every scissor and stencil step submits the pending batch first.
    bool fits = pending_.vertices.size() + n <= 0xFFFF;
    if (hasPending_ && (pending_.texture != tex || pending_.blend != blend || !fits)) flush();
    if (!hasPending_) {
        pending_.texture = tex;
        pending_.blend = blend;
        pending_.clip = clipState();
        hasPending_ = true;
    }
    // Read after the possible flush, so it is 0 for a new batch. With 4 vertices pending, a quad's
    // indices 0 1 2 2 1 3 become 4 5 6 6 5 7.
    auto base = static_cast<uint16_t>(pending_.vertices.size());
    pending_.vertices.insert(pending_.vertices.end(), v, v + n);
    // Leftover indices that make no full triangle are ignored: of 8, 6 are used.
    std::size_t whole = ni - ni % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (idx[i] >= n) {
            logError("Renderer: index %u out of %zu vertices; triangles dropped", idx[i], n);
            pending_.vertices.resize(base);
            // Exactly i indices of this call were added so far, so this and the line above undo
            // the call and leave earlier triangles in the batch.
            pending_.indices.resize(pending_.indices.size() - i);
            return;
        }
        pending_.indices.push_back(static_cast<uint16_t>(base + idx[i]));
    }
}

void Renderer::drawQuad(Texture2D* tex, const Vertex quad[4], BlendFunc blend) {
    // Corners come in zigzag order, and the two triangles share the edge from 1 to 2.
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(tex, quad, 4, kQuad, 6, blend);
}

void Renderer::pushScissor(const Rect& world) {
    flush();
    // A nested scissor can only narrow the outer one: 100x100 at 50,50 inside 100x100 at 0,0
    // leaves 50x50 at 50,50. The stack holds the narrowed result, so a pop needs no recomputing.
    Rect r = scissors_.empty() ? world : scissors_.back().intersectionWith(world);
    scissors_.push_back(r);
    doScissor(true, r);
}

void Renderer::popScissor() {
    if (scissors_.empty()) {
        logError("Renderer: popScissor without a pushed scissor");
        return;
    }
    // The pending batch belongs inside the scissor being closed, so it has to go out before the
    // step that changes it.
    flush();
    scissors_.pop_back();
    if (scissors_.empty()) doScissor(false, {});
    else doScissor(true, scissors_.back());
}

void Renderer::pushStencil(float alphaThreshold) {
    flush();
    if (static_cast<int>(stencils_.size()) >= kMaxStencilDepth) {
        // Clips past the limit are only counted, so that their commits and pops can be matched and
        // ignored. The error is logged for the first of them, not for those nested in it.
        if (ignoredStencils_++ == 0) logError("Renderer: more than %d nested stencil clips; drawn unclipped", kMaxStencilDepth);
        return;
    }
    StencilLevel level;
    level.alphaThreshold = alphaThreshold;
    stencils_.push_back(level);
    doStencilMask(static_cast<int>(stencils_.size()) - 1);
}

void Renderer::commitStencil(bool inverted) {
    flush();
    // Clips close innermost first, so while ignored ones are open a commit belongs to one of them,
    // not to the top of the stack.
    if (ignoredStencils_ > 0) return;
    if (stencils_.empty() || stencils_.back().committed) {
        logError("Renderer: commitStencil without a stencil taking its mask");
        return;
    }
    stencils_.back().inverted = inverted;
    // From here clipState stops marking batches as mask writers, so what follows is drawn as
    // clipped content.
    stencils_.back().committed = true;
    doStencilTest(stencils_);
}

void Renderer::popStencil() {
    flush();
    if (ignoredStencils_ > 0) {
        --ignoredStencils_;
        return;
    }
    if (stencils_.empty()) {
        logError("Renderer: popStencil without a pushed stencil");
        return;
    }
    stencils_.pop_back();
    // The levels left on the stack apply again; an empty list turns the test off.
    doStencilTest(stencils_);
}

}  // namespace eng
