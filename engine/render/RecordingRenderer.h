#pragma once
// A renderer without a GPU: it keeps every draw call of the frame (texture, blend function, clip state,
// vertices) and the stencil and scissor steps, so tests can check what would be drawn.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

class RecordingRenderer : public Renderer {
public:
    struct Call {
        RefPtr<Texture2D> texture;  // null = solid colour
        BlendFunc blend;
        ClipState clip;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        std::size_t triangles() const { return indices.size() / 3; }
    };

    // Calls of the current (or, after endFrame, the last) frame.
    const std::vector<Call>& calls() const { return calls_; }
    // Calls that draw colour (stencil masks excluded).
    std::vector<const Call*> colorCalls() const;
    // Scissor and stencil steps in order, e.g. "scissor on 10,10 100x50", "stencil mask 0",
    // "stencil test inverted", "stencil off".
    const std::vector<std::string>& events() const { return events_; }
    Color4F clearColor() const { return clear_; }
    int frames() const { return frames_; }
    // The regions of the last frame when it was drawn in part (its calls hold every region's), else empty.
    const std::vector<Rect>& regions() const { return regions_; }

protected:
    void startFrame(Color4F clear, const Rect* region, const Rect* clearArea) override;
    void finishFrame() override;
    void submit(const Batch& batch) override;
    void applyScissor(bool enabled, const Rect& world) override;
    void beginStencilMask(int level) override;
    void applyStencilTest(const std::vector<StencilLevel>& levels) override;

private:
    std::vector<Call> calls_;
    std::vector<std::string> events_;
    std::vector<Rect> regions_;
    Color4F clear_;
    int frames_ = 0;
    bool inFrame_ = false;
};

}  // namespace eng
