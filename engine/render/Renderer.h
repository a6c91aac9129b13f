#pragma once
// What the engine draws through. Implemented with OpenGL ES 2 for real output (GLRenderer) and by a
// recording renderer for tests (RecordingRenderer).
//
// Nodes hand over triangles in world coordinates (design points, origin bottom left) with
// premultiplied vertex colours. The renderer merges consecutive triangles that share a texture and a
// blend function into one batch, so a board of sprites from one sheet costs one draw call. Anything
// that changes state (another texture or blend, a scissor or stencil step, the end of the frame)
// submits the pending batch first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class RegionCull;
class Texture2D;

struct Vertex {
    Vec2 pos;        // world, design points
    Color4B color;   // premultiplied
    float u = 0, v = 0;
};

// Premultiplies a straight colour with its alpha (and an extra opacity), as vertex colours want it.
inline Color4B premultiplied(Color3B c, uint8_t alpha) {
    auto mul = [alpha](uint8_t x) { return static_cast<uint8_t>((x * alpha + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), alpha};
}
inline Color4B premultiplied(Color4F c) {
    auto clamp = [](float x) { return x < 0 ? 0.f : (x > 1 ? 1.f : x); };
    float a = clamp(c.a);
    auto ch = [&](float x) { return static_cast<uint8_t>(clamp(x) * a * 255.f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), static_cast<uint8_t>(a * 255.f + 0.5f)};
}

// Where drawing is restricted while a batch is submitted.
struct ClipState {
    bool scissor = false;
    Rect scissorRect;       // world design points, only when scissor is on
    int stencilDepth = 0;   // nested stencil clips in effect
    bool writingStencil = false;  // the batch writes a stencil mask instead of colour
    float alphaThreshold = 1;     // while writing: fragments with alpha <= threshold do not count (1 = all)
};

// One draw call: consecutive triangles with the same texture, blend function and clip state.
struct Batch {
    Texture2D* texture = nullptr;  // null = solid colour
    BlendFunc blend;
    ClipState clip;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// Whether the batch's blend lets an opaque pixel replace what is under it (the "over" pairs).
bool blendsOver(const Batch& batch);
// Whether the triangles indices[first, first + count) paint opaque colour wherever they draw: a blend
// that lets it replace the target, colour (not a stencil mask), opaque vertex colours, and pixels
// opaque wherever their texture coordinates reach.
bool paintsOpaque(const Batch& batch, std::size_t first, std::size_t count);

class Renderer {
public:
    Renderer();
    virtual ~Renderer();

    // Clears to the colour and starts counting draw calls for the frame.
    void beginFrame(Color4F clear);
    // Submits what is pending and finishes the frame.
    void endFrame();

    // Idle frames: with this on, a frame is kept until it ends and reaches the back-end only when it
    // differs from the last frame that did (its clear colour, batches, texture contents, clips). A
    // still screen then costs the scene's traversal, not its drawing; the host presents only drawn
    // frames. Off by default: every frame is drawn as it is made.
    void setSkipUnchangedFrames(bool on);
    // The next frame reaches the back-end whatever it holds (a window exposed or resized).
    void forceNextFrame() { forceNext_ = true; }
    // Partial redraws (with idle frames on): the target still shows the last drawn frame when the next
    // one starts (the host knows: a pixel buffer, or a window whose swap preserves its contents). A
    // changed frame then redraws only the rectangles where it differs from the last drawn one (see
    // FrameDamage), each clipped by the scissor; the first frame, a forced one, one with stencil masks
    // and one that differs almost everywhere are drawn whole.
    void setPartialRedraw(bool targetKeepsLastFrame);
    // The design points one target pixel spans (0 when the target has no pixels, as in tests).
    float designPointsPerPixel() const { return pixelSize(); }
    // Whether the last ended frame reached the back-end.
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    // The rectangles it redrew (world design points), empty when it was drawn whole or not at all.
    const std::vector<Rect>& lastFrameRegions() const { return lastRegions_; }
    // Area covered by the colour triangles of the last ended frame, in design points (overdraw
    // counts every layer), whether or not it was drawn: the fill cost of that frame.
    double pointsFilledLastFrame() const { return lastFrameFill_; }
    // The part of that area that reached the back-end: none for a skipped frame, what lies inside
    // the redrawn rectangles for a partial one.
    double pointsDrawnLastFrame() const { return lastFrameDrawnFill_; }

    // Appends indexed triangles (indices refer to v[0..n)). Merged with the previous triangles when the
    // texture, blend function and clip state are the same.
    void drawTriangles(Texture2D* tex, const Vertex* v, std::size_t n, const uint16_t* idx, std::size_t ni,
                       BlendFunc blend);
    // Two triangles for a quad given as bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture2D* tex, const Vertex quad[4], BlendFunc blend);

    // Scissor stack in world design points; each rectangle is intersected with the enclosing one.
    void pushScissor(const Rect& world);
    void popScissor();
    bool hasScissor() const { return !scissors_.empty(); }
    Rect currentScissor() const { return scissors_.empty() ? Rect() : scissors_.back(); }

    // Stencil clipping, nestable (up to 8 levels): pushStencil, draw the stencil's shape, commitStencil,
    // draw the clipped content, popStencil. Inverted clips show the content outside the shape.
    void pushStencil(float alphaThreshold);
    void commitStencil(bool inverted);
    void popStencil();
    int stencilDepth() const { return static_cast<int>(stencils_.size()); }

    // Draw calls submitted since beginFrame (and in the previous frame once it ended).
    int drawCallsThisFrame() const { return drawCalls_; }
    int drawCallsLastFrame() const { return lastFrameDrawCalls_; }

    static constexpr int kMaxStencilDepth = 8;

    struct StencilLevel {
        float alphaThreshold = 1;
        bool inverted = false;
        bool committed = false;
    };
    // A back-end step of a kept frame.
    struct Step {
        enum class Kind { Submit, Scissor, StencilMask, StencilTest } kind = Kind::Submit;
        Batch batch;
        uint64_t textureStamp = 0;
        Rect bounds;  // Submit: where its triangles can draw (inside the screen and the scissor)
        bool enabled = false;
        Rect rect;
        int level = 0;
        std::vector<StencilLevel> levels;
        // Everything but the triangles: the same texture, pixels, blend and clip.
        bool sameState(const Step& o) const;
        bool operator==(const Step& o) const;
    };

protected:
    // Back-end hooks. startFrame() clears, finishFrame() ends what startFrame() began; submit()
    // receives every finished batch; the state hooks run after the pending batch was submitted.
    // A partial frame calls startFrame once for each region (world design points) and replays the
    // frame's steps into it: until the next startFrame or finishFrame nothing may change outside it.
    // `clearArea`: the part of the region where something shows the clear colour (null: opaque
    // pictures paint all of it, so no clearing is needed). Frames with stencil masks are always drawn whole.
    virtual void startFrame(Color4F clear, const Rect* region, const Rect* clearArea = nullptr) {}
    // In a partial frame, before each batch: it needs to draw only within the area (inside the region,
    // whole pixels); later opaque pictures paint over the rest of the region.
    virtual void drawOnlyIn(const Rect& area) {}
    // The region grown to whole target pixels (as startFrame will draw it), and the design points a
    // pixel spans (0: exact).
    virtual Rect snapToPixels(const Rect& region) const { return region; }
    virtual float pixelSize() const { return 0; }
    virtual void finishFrame() {}
    virtual void submit(const Batch& batch) = 0;
    virtual void applyScissor(bool enabled, const Rect& world) {}
    // The level (0-based) begins taking a mask: clear its bit, write it where shapes are drawn.
    virtual void beginStencilMask(int level) {}
    // From now on content draws only where every level passes (each level may be inverted).
    virtual void applyStencilTest(const std::vector<StencilLevel>& levels) {}

    void flush();
    ClipState clipState() const;

    // Either hands the step to the back-end now or keeps it for the end of the frame.
    void doSubmit(const Batch& batch);
    void doScissor(bool enabled, const Rect& world);
    void doStencilMask(int level);
    void doStencilTest(const std::vector<StencilLevel>& levels);
    void replay(const Step& step);
    // Sends the kept frame to the back-end, whole or in the regions where it differs from the last;
    // false when no region shows a difference (nothing was sent).
    bool drawKeptFrame();

    Batch pending_;
    bool hasPending_ = false;
    std::vector<Rect> scissors_;
    std::vector<StencilLevel> stencils_;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
    int ignoredStencils_ = 0;  // pushes beyond kMaxStencilDepth: drawn unclipped, never crash

    bool skipUnchanged_ = false, forceNext_ = true, lastFrameDrawn_ = false, partial_ = false;
    std::vector<Rect> lastRegions_;
    Color4F clear_, lastDrawnClear_;
    std::vector<Step> steps_, lastDrawnSteps_;
    std::unique_ptr<RegionCull> cull_;
    double frameFill_ = 0, lastFrameFill_ = 0, lastFrameDrawnFill_ = 0;
};

}  // namespace eng
