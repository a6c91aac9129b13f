#pragma once
// The OpenGL ES 2 renderer. Needs a current GL context while it is used. The design is drawn into a
// viewport of the drawable (the host letterboxes it); everything else about the mapping follows from
// the design size the director reports.
#include <string>

#include "engine/render/GLStencilTarget.h"
#include "engine/render/Renderer.h"

namespace eng {

class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    // Drawable size in pixels and the viewport inside it (origin bottom left) the design is fitted into.
    void setViewport(int drawableWidth, int drawableHeight, int x, int y, int width, int height);
    // Design size drawn into the viewport (default: the director's window size at beginFrame).
    void setDesignSize(Size s) { designSize_ = s; fixedDesign_ = true; }


    // Reads the viewport's pixels of the frame just drawn (call before swapping buffers) and writes an
    // opaque PNG. False with a log line on failure.
    bool saveScreenshot(const std::string& path);
    // The same pixels, rows top first, RGBA.
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba);

    // The GL context was lost and a new one is current: forget every GL object; programs and textures
    // are made again on next use.
    void contextRecreated();
    // The context is about to go away: delete what this renderer owns.
    void releaseGL();
    // Whether shaders compiled (false: nothing is drawn, a log line said why).
    bool isReady();
    // The pixels (x, y, width, height; origin bottom left) a rectangle of lastFrameRegions() redrew.
    void regionToPixels(const Rect& world, int out[4]) const { regionPixels(world, out); }

protected:
    void startFrame(Color4F clear, const Rect* region, const Rect* clearArea) override;
    void drawOnlyIn(const Rect& area) override;
    float pixelSize() const override;
    Rect snapToPixels(const Rect& region) const override;
    void finishFrame() override;
    void submit(const Batch& batch) override;
    void applyScissor(bool enabled, const Rect& world) override;
    void beginStencilMask(int level) override;
    void applyStencilTest(const std::vector<StencilLevel>& levels) override;

private:
    struct Program {
        unsigned id = 0;
        int mvp = -1, sampler = -1, threshold = -1;
    };
    bool ensurePrograms();
    // Drops every GL name this renderer and the textures hold, without deleting anything.
    void forgetGLObjects();
    unsigned textureFor(Texture2D* texture);
    void scissorPixels(const Rect& world, int out[4]) const;
    // The pixels a partial frame's region takes: those it touches, an edge within a thousandth of a
    // pixel of a pixel's border counting as on it (so a region snapped once snaps to itself).
    void regionPixels(const Rect& world, int out[4]) const;
    // Scissoring to the pixels given (null: none), within where a partial frame draws.
    void setScissor(const int* px);
    void applyScissorState();

    // A first batch that is one opaque rectangle of one colour over the whole design becomes the
    // clear: the same picture without shading every pixel.
    bool clearsTheDesign(const Batch& batch, Color4F& colour) const;
    void setBlending(bool on);
    void useProgram(const Program& program, const float* mvp, unsigned texture, float alphaThreshold);
    void upload(const Batch& batch);
    // Draws the uploaded batch, blending off for the runs of quads that paint opaque colour.
    void drawInOpaqueRuns(const Batch& batch);
    // Puts a frame drawn offscreen (a texture the drawable's size) into the window.
    void copyToWindow(unsigned texture);

    Program normal_, alphaTest_, solid_;
    bool drewThisFrame_ = false;
    bool regional_ = false;  // a partial frame: nothing is drawn outside region_
    int region_[4] = {};
    int drawArea_[4] = {};  // within region_: where the next batches of a partial frame draw
    bool clipOn_ = false;   // the frame's own scissor
    int clip_[4] = {};
    int scissorSet_[5] = {-1};  // what GL has: on, x, y, w, h
    int blending_ = -1;  // unknown
    bool programsTried_ = false, programsOk_ = false;
    bool reportedGLError_ = false;
    unsigned whiteTexture_ = 0;
    unsigned vbo_ = 0, ibo_ = 0;
    bool windowStencil_ = true;  // else frames with stencil masks are drawn in stencilTarget_
    GLStencilTarget stencilTarget_;
    int drawableW_ = 640, drawableH_ = 960;
    int viewport_[4] = {0, 0, 640, 960};
    Size designSize_{640, 960};
    bool fixedDesign_ = false;
    float mvp_[16] = {};
};

}  // namespace eng
