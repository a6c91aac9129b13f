#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

void Renderer::beginFrame(Color4F) {
    hasPending_ = false;
    pending_.vertices.clear();
    pending_.indices.clear();
    scissors_.clear();
    stencils_.clear();
    ignoredStencils_ = 0;
    drawCalls_ = 0;
}

void Renderer::endFrame() {
    flush();
    if (!scissors_.empty() || !stencils_.empty()) {
        logError("Renderer: frame ended with %zu scissor and %zu stencil clips still open", scissors_.size(),
                 stencils_.size());
        scissors_.clear();
        stencils_.clear();
        applyScissor(false, {});
        applyStencilTest({});
    }
    lastFrameDrawCalls_ = drawCalls_;
}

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
    if (!pending_.indices.empty()) {
        ++drawCalls_;
        submit(pending_);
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
    auto base = static_cast<uint16_t>(pending_.vertices.size());
    pending_.vertices.insert(pending_.vertices.end(), v, v + n);
    std::size_t whole = ni - ni % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (idx[i] >= n) {
            logError("Renderer: index %u out of %zu vertices; triangles dropped", idx[i], n);
            pending_.vertices.resize(base);
            pending_.indices.resize(pending_.indices.size() - i);
            return;
        }
        pending_.indices.push_back(static_cast<uint16_t>(base + idx[i]));
    }
}

void Renderer::drawQuad(Texture2D* tex, const Vertex quad[4], BlendFunc blend) {
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(tex, quad, 4, kQuad, 6, blend);
}

void Renderer::pushScissor(const Rect& world) {
    flush();
    Rect r = scissors_.empty() ? world : intersect(scissors_.back(), world);
    scissors_.push_back(r);
    applyScissor(true, r);
}

void Renderer::popScissor() {
    if (scissors_.empty()) {
        logError("Renderer: popScissor without a pushed scissor");
        return;
    }
    flush();
    scissors_.pop_back();
    if (scissors_.empty()) applyScissor(false, {});
    else applyScissor(true, scissors_.back());
}

void Renderer::pushStencil(float alphaThreshold) {
    flush();
    if (static_cast<int>(stencils_.size()) >= kMaxStencilDepth) {
        if (ignoredStencils_++ == 0) logError("Renderer: more than %d nested stencil clips; drawn unclipped", kMaxStencilDepth);
        return;
    }
    StencilLevel level;
    level.alphaThreshold = alphaThreshold;
    stencils_.push_back(level);
    beginStencilMask(static_cast<int>(stencils_.size()) - 1);
}

void Renderer::commitStencil(bool inverted) {
    flush();
    if (ignoredStencils_ > 0) return;
    if (stencils_.empty() || stencils_.back().committed) {
        logError("Renderer: commitStencil without a stencil taking its mask");
        return;
    }
    stencils_.back().inverted = inverted;
    stencils_.back().committed = true;
    applyStencilTest(stencils_);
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
    applyStencilTest(stencils_);
}

}  // namespace eng
