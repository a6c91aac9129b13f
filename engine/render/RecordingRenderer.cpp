/*
 * Keeps copies of what it is asked to draw instead of drawing it. The base class calls startFrame,
 * then the submit and clip hooks, which append to lists, then finishFrame. The lists stay readable
 * until the next frame starts.
 */
#include "engine/render/RecordingRenderer.h"

#include "engine/base/Log.h"

namespace eng {

void RecordingRenderer::startFrame(Color4F clear, const Rect* region, const Rect*) {
    // A partly redrawn frame comes here once per region before finishFrame: the first call empties
    // the lists and counts the frame, later ones append.
    if (!inFrame_ || !region) {
        calls_.clear();
        events_.clear();
        regions_.clear();
        ++frames_;
        inFrame_ = true;
    }
    if (region) regions_.push_back(*region);
    clear_ = clear;
}

void RecordingRenderer::finishFrame() { inFrame_ = false; }

// The pointers lead into calls_, so they go stale once submit or startFrame changes it.
std::vector<const RecordingRenderer::Call*> RecordingRenderer::colorCalls() const {
    std::vector<const Call*> out;
    for (auto& c : calls_)
        if (!c.clip.writingStencil) out.push_back(&c);
    return out;
}

void RecordingRenderer::submit(const Batch& b) {
    Call c;
    c.texture = b.texture;
    c.blend = b.blend;
    c.clip = b.clip;
    c.vertices = b.vertices;
    c.indices = b.indices;
    calls_.push_back(std::move(c));
}

void RecordingRenderer::applyScissor(bool enabled, const Rect& r) {
    events_.push_back(enabled ? format("scissor on %g,%g %gx%g", r.origin.x, r.origin.y, r.size.width, r.size.height)
                              : std::string("scissor off"));
}

void RecordingRenderer::beginStencilMask(int level) { events_.push_back(format("stencil mask %d", level)); }

void RecordingRenderer::applyStencilTest(const std::vector<StencilLevel>& levels) {
    if (levels.empty()) {
        events_.push_back("stencil off");
        return;
    }
    std::string e = "stencil test";
    for (auto& l : levels) e += l.inverted ? " inverted" : " normal";
    events_.push_back(e);
}

}  // namespace eng
