/*
 * Draws batches of triangles with OpenGL ES 2, using three programs that share one vertex shader
 * and one vertex layout. GL objects are made on first use; when the shaders fail, startFrame and
 * submit return without drawing. In a frame, startFrame sets the projection, clears and resets GL
 * state; scissor, stencil and submit calls follow in drawing order; finishFrame brings an
 * offscreen frame back to the window. Scissor and blending are mirrored in members to save GL
 * calls, so a direct GL change to either must keep its mirror in step.
 */
#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Attribute names here must match those link() binds to slots, and the varyings must match the
// ones the fragment shaders declare. Positions come in design units and u_mvp takes them to clip
// space; copyToWindow() passes an identity matrix because its positions are in clip space already.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = u_mvp * vec4(a_pos, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
})";

// Also serves untextured stencil masks: textureFor() gives those the white texel, so the product
// is just the vertex colour.
const char* kFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_tex;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
})";

// Untextured batches (colour layers, shapes) need no texture lookup.
const char* kSolidShader = R"(
precision mediump float;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_FragColor = v_color;
})";

// Stencil shapes with an alpha threshold: only the more opaque pixels mark the mask.
const char* kAlphaTestShader = R"(
precision mediump float;
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_tex;
uniform float u_threshold;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
})";

// Returns 0 on failure, a value GL does not hand out as a shader name, so link() can test for it.
// A compiler log longer than the buffer is cut short.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        logError("GLRenderer: shader does not compile: %s", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    // One stage may have compiled although the other failed, so each is deleted on its own.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Slot bindings take effect at the next link, so they must come before glLinkProgram. With the
    // same slots in every program, upload() can set up the vertex layout without knowing which
    // program is in use.
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_color");
    glBindAttribLocation(p, 2, "a_uv");
    glLinkProgram(p);
    // Deleting an attached shader just marks it: GL frees it together with the program, so nothing
    // else has to remember the shader names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        logError("GLRenderer: shaders do not link: %s", buf);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A power of two has a single bit set, so removing its lowest bit leaves nothing: 64 & 63 is 0,
// while 48 & 47 is 32. Zero and negative sizes are refused first.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

void deleteTexture(unsigned name) {
    GLuint t = name;
    glDeleteTextures(1, &t);
}

}  // namespace

// The deleter is set through a static call, not per texture; releaseGL() takes it away again and
// contextRecreated() puts it back.
GLRenderer::GLRenderer() { Texture2D::setGLDeleter(&deleteTexture); }

// Deletes GL names if any were made, so the context must still be current here unless releaseGL()
// ran before; a second call finds programsOk_ false and deletes nothing.
GLRenderer::~GLRenderer() { releaseGL(); }

// Sizes are raised to at least 1 because pixelSize() divides by the viewport width and
// readPixels() needs a buffer that is not empty.
void GLRenderer::setViewport(int dw, int dh, int x, int y, int w, int h) {
    drawableW_ = dw > 0 ? dw : 1;
    drawableH_ = dh > 0 ? dh : 1;
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = w > 0 ? w : 1;
    viewport_[3] = h > 0 ? h : 1;
}

bool GLRenderer::isReady() { return ensurePrograms(); }

// Tries once and remembers the outcome, so a broken shader is logged once instead of on each
// frame. forgetGLObjects() clears the memory, which is how a new context gets its programs.
bool GLRenderer::ensurePrograms() {
    if (programsTried_) return programsOk_;
    programsTried_ = true;
    auto make = [](Program& p, const char* fragment) {
        p.id = link(fragment);
        if (!p.id) return false;
        // A uniform the program lacks gives -1, as u_tex does in the solid program; useProgram()
        // skips sampler and threshold when they are negative.
        p.mvp = glGetUniformLocation(p.id, "u_mvp");
        p.sampler = glGetUniformLocation(p.id, "u_tex");
        p.threshold = glGetUniformLocation(p.id, "u_threshold");
        return true;
    };
    programsOk_ = make(normal_, kFragmentShader) && make(alphaTest_, kAlphaTestShader) && make(solid_, kSolidShader);
    if (!programsOk_) return false;
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Asks about the framebuffer bound at this moment, so the window's must be bound on first use.
    // The answer decides whether masks go to the window or to stencilTarget_.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    windowStencil_ = stencilBits > 0;
    // One white texel lets the textured shaders draw untextured batches: white times the vertex
    // colour leaves the colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// The design size is settled before anything else, since the projection and the region's pixels
// both derive from it. A null region means a whole frame; clearArea is looked at in partial frames
// alone.
void GLRenderer::startFrame(Color4F clear, const Rect* region, const Rect* clearArea) {
    if (!ensurePrograms()) return;
    if (!fixedDesign_) designSize_ = Director::getInstance()->getWinSize();
    float W = designSize_.width > 0 ? designSize_.width : 1, H = designSize_.height > 0 ? designSize_.height : 1;
    // Column by column, as GL expects: x becomes 2x/W - 1 and y becomes 2y/H - 1. With W = 640, x
    // = 0 lands at -1, 320 at 0 and 640 at 1, so the origin is the bottom left corner.
    float m[16] = {2 / W, 0, 0, 0, 0, 2 / H, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    for (int i = 0; i < 16; ++i) mvp_[i] = m[i];

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // Both masks limit glClear as well as drawing. The last stencil step of the frame before may
    // have left colour writes off or stencil writes off, and the clears below would then do
    // nothing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    regional_ = region != nullptr;
    clipOn_ = false;
    // -1 equals neither on nor off, so the next applyScissorState() has to reach GL. Needed
    // because scissoring is also switched directly, below and in finishFrame(), without telling
    // the cache.
    scissorSet_[0] = -1;
    if (regional_) {
        // Only the region is drawn again; the rest of the target keeps the last frame.
        regionPixels(*region, region_);
        // drawArea_ starts as the whole region and must be filled before applyScissorState(),
        // which reads it.
        std::copy(region_, region_ + 4, drawArea_);
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        applyScissorState();
        // A clear within a scissor costs as much as painting the rectangle: only where something shows
        // it. The stencil needs none (frames with stencil masks are drawn whole).
        if (clearArea) {
            drawOnlyIn(*clearArea);
            glClearColor(clear.r, clear.g, clear.b, clear.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } else {
        // Bars around the letterboxed design are black; the design area gets the scene's clear colour.
        glDisable(GL_SCISSOR_TEST);
        // The viewport does not limit glClear, the scissor does. That is why the black clear runs
        // with scissoring off and the design's clear with it on.
        glViewport(0, 0, drawableW_, drawableH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_BLEND);
    // Matches the glEnable just above, so setBlending() starts each frame from a known state.
    blending_ = 1;
    drewThisFrame_ = false;
}

// Design units per drawable pixel, measured across: a 320 wide design in a 640 pixel viewport
// gives 0.5.
float GLRenderer::pixelSize() const { return designSize_.width / static_cast<float>(viewport_[2]); }

// Rounds outward to whole pixels after moving each edge inward by a thousandth. At two pixels per
// unit with the viewport at 0, x from 10.2 to 15.3 is 20.4 to 30.6 and takes pixels 20 to 31, a
// width of 11. An edge at 20.0004 ends at 20 rather than claiming another pixel. A rectangle that
// turns out empty gets size 0, not a negative one.
void GLRenderer::regionPixels(const Rect& r, int out[4]) const {
    const float sx = viewport_[2] / designSize_.width, sy = viewport_[3] / designSize_.height, e = 1e-3f;
    const float x0 = std::floor(viewport_[0] + r.getMinX() * sx + e), y0 = std::floor(viewport_[1] + r.getMinY() * sy + e);
    const float x1 = std::ceil(viewport_[0] + r.getMaxX() * sx - e), y1 = std::ceil(viewport_[1] + r.getMaxY() * sy - e);
    out[0] = static_cast<int>(x0);
    out[1] = static_cast<int>(y0);
    out[2] = x1 > x0 ? static_cast<int>(x1 - x0) : 0;
    out[3] = y1 > y0 ? static_cast<int>(y1 - y0) : 0;
}

// Goes to pixels and back to design units. In the example of regionPixels(), 10.2 to 15.3 becomes
// x = 10 with width 5.5. The small tolerance there absorbs the rounding error of this trip, so
// snapping again changes nothing.
Rect GLRenderer::snapToPixels(const Rect& r) const {
    int px[4];
    regionPixels(r, px);
    const float sx = viewport_[2] / designSize_.width, sy = viewport_[3] / designSize_.height;
    return {(px[0] - viewport_[0]) / sx, (px[1] - viewport_[1]) / sy, px[2] / sx, px[3] / sy};
}

// Narrows the following draws of a partial frame to the overlap of area and region_. Each call
// starts from region_ rather than from the last area, so areas do not pile up. No overlap gives a
// size of 0, and then nothing is painted.
void GLRenderer::drawOnlyIn(const Rect& area) {
    if (!regional_) return;
    int px[4];
    regionPixels(area, px);
    const int x0 = std::max(px[0], region_[0]), y0 = std::max(px[1], region_[1]);
    const int x1 = std::min(px[0] + px[2], region_[0] + region_[2]), y1 = std::min(px[1] + px[3], region_[1] + region_[3]);
    drawArea_[0] = x0, drawArea_[1] = y0, drawArea_[2] = std::max(0, x1 - x0), drawArea_[3] = std::max(0, y1 - y0);
    applyScissorState();
}

// Takes a copy of the four numbers, so the caller's array may be a local one.
void GLRenderer::setScissor(const int* px) {
    clipOn_ = px != nullptr;
    if (px) std::copy(px, px + 4, clip_);
    applyScissorState();
}

// Combines the partial frame's drawArea_ with the frame's own clip. With a draw area of x 100,
// width 200 and a clip of x 250, width 100, the overlap runs from 250 to 300, so the width is 50.
// With neither in force the other four entries stay 0, which keeps the comparison with scissorSet_
// exact.
void GLRenderer::applyScissorState() {
    int r[5] = {regional_ || clipOn_, 0, 0, 0, 0};
    if (regional_) std::copy(drawArea_, drawArea_ + 4, r + 1);
    if (clipOn_ && regional_) {
        const int x0 = std::max(clip_[0], r[1]), y0 = std::max(clip_[1], r[2]);
        const int x1 = std::min(clip_[0] + clip_[2], r[1] + r[3]), y1 = std::min(clip_[1] + clip_[3], r[2] + r[4]);
        r[1] = x0, r[2] = y0, r[3] = std::max(0, x1 - x0), r[4] = std::max(0, y1 - y0);
    } else if (clipOn_) {
        std::copy(clip_, clip_ + 4, r + 1);
    }
    // The software renderer pays for every change of state at the next draw: change only what differs.
    if (std::equal(r, r + 5, scissorSet_)) return;
    std::copy(r, r + 5, scissorSet_);
    // Scissoring off and an empty scissor differ: off paints everywhere, a width or height of 0
    // paints nothing.
    if (!r[0]) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[1], r[2], r[3], r[4]);
}

void GLRenderer::finishFrame() {
    // end() runs first, as the argument, and binds the window's framebuffer again; copyToWindow()
    // then draws the picture there.
    if (stencilTarget_.active()) copyToWindow(stencilTarget_.end());
    regional_ = false;
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A GL error means a bug here; say so once rather than every frame.
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !reportedGLError_) {
        reportedGLError_ = true;
        logError("GLRenderer: GL error 0x%04x during the frame", e);
    }
}

// Returns the GL name to bind, uploading pixels when the texture asks for it. Untextured batches
// and textures without pixels get the white texel, so drawing goes on with the plain vertex
// colour.
unsigned GLRenderer::textureFor(Texture2D* t) {
    if (!t) return whiteTexture_;
    if (!t->needsUpload()) return t->getName();
    t->loadPixels();  // a failure turns it into the checker, logged once
    const Image* img = t->pixels();
    if (!img) return whiteTexture_;
    GLuint name = t->getName();
    // An existing name is used again, so an upload after a change replaces the picture instead of
    // leaving the old one behind in GL.
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    // The default minifying filter wants mipmaps, and none are uploaded: without this the texture
    // would count as incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The placeholder checker tiles over whatever rectangle asks for it.
    bool repeat = t->isPlaceholder() && isPowerOfTwo(img->width) && isPowerOfTwo(img->height);
    // OpenGL ES 2 itself repeats power-of-two sizes only; other sizes must clamp or the texture is
    // incomplete.
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t->setName(name);
    // Comes last because glTexImage2D has taken its own copy by then and img is not read again.
    t->dropPixelsIfReloadable();
    return name;
}

// Fills colour when it returns true. Anything drawn earlier in the frame, a texture, a clip, a
// mask or a corner of another colour rules the shortcut out.
bool GLRenderer::clearsTheDesign(const Batch& b, Color4F& colour) const {
    if (drewThisFrame_ || b.texture || b.clip.scissor || b.clip.stencilDepth > 0 || b.clip.writingStencil) return false;
    if (b.vertices.size() != 4 || b.indices.size() != 6) return false;
    const Color4B c = b.vertices[0].color;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : b.vertices) {
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != 255) return false;
        x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y), x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
    }
    // An axis-aligned rectangle: its two triangles' area is its bounding box's.
    double area = 0;
    for (int i = 0; i < 6; i += 3) {
        const Vec2 &a = b.vertices[b.indices[i]].pos, &p = b.vertices[b.indices[i + 1]].pos, &q = b.vertices[b.indices[i + 2]].pos;
        area += std::fabs((p.x - a.x) * (q.y - a.y) - (q.x - a.x) * (p.y - a.y)) * 0.5;
    }
    const double box = double(x1 - x0) * (y1 - y0);
    // Relative tolerance for rounding. A 640 by 960 rectangle has two triangles of 307200,
    // together 614400, the same as its box. A diamond with the same bounding box covers half of it
    // and is turned down.
    if (std::fabs(area - box) > 1e-3 * box) return false;
    if (x0 > 0 || y0 > 0 || x1 < designSize_.width || y1 < designSize_.height) return false;
    colour = {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
    return true;
}

// blending_ holds -1, 0 or 1; -1 matches neither state, so an unknown state always leads to a GL
// call.
void GLRenderer::setBlending(bool on) {
    if (blending_ == static_cast<int>(on)) return;
    on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    blending_ = on;
}

void GLRenderer::submit(const Batch& b) {
    if (!programsOk_) return;
    Color4F fill;
    if (clearsTheDesign(b, fill)) {
        drewThisFrame_ = true;
        // A clear ignores the viewport, so without this scissor the colour would spill into the
        // bars around the design. In a partial frame it is cut down to the draw area too. Removing
        // it afterwards restores the state, as a batch with a scissor of its own does not get
        // here.
        setScissor(viewport_);
        glClearColor(fill.r, fill.g, fill.b, fill.a);
        glClear(GL_COLOR_BUFFER_BIT);
        setScissor(nullptr);
        return;
    }
    drewThisFrame_ = true;
    // An untextured mask does not count as solid; it takes the normal or alpha test program with
    // the white texel.
    const bool solid = !b.texture && !b.clip.writingStencil;
    // A threshold of 1 means no test: the alpha test shader discards alpha up to and including the
    // threshold, which at 1 would be every pixel. At 0.5, a pixel of alpha 0.5 leaves no mark in
    // the mask and one of 0.6 does.
    const Program& p = b.clip.writingStencil && b.clip.alphaThreshold < 1 ? alphaTest_ : solid ? solid_ : normal_;
    // textureFor() may upload and bind a texture; being an argument, it finishes before
    // useProgram() makes the final binding for the draw.
    useProgram(p, mvp_, textureFor(b.texture), b.clip.alphaThreshold);
    glBlendFunc(b.blend.src, b.blend.dst);
    upload(b);
    drawInOpaqueRuns(b);
}

// glUseProgram comes first because glUniform calls write to the program in use. The sampler is
// pointed at unit 0, the unit the texture is bound to.
void GLRenderer::useProgram(const Program& p, const float* mvp, unsigned texture, float alphaThreshold) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp);
    if (p.sampler >= 0) glUniform1i(p.sampler, 0);
    if (p.threshold >= 0) glUniform1f(p.threshold, alphaThreshold);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Replaces the contents of the two shared buffers, so a batch must be drawn before the next
// upload. The buffers stay bound, and glDrawElements relies on that.
void GLRenderer::upload(const Batch& b) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)), b.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint16_t)),
                 b.indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // With a buffer bound, GL reads the pointer argument as a byte offset into it, not as an
    // address.
    auto offset = [](std::size_t o) { return reinterpret_cast<const void*>(o); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, pos)));
    // GL_TRUE scales the colour bytes to 0 to 1, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offset(offsetof(Vertex, color)));
    // Reads two floats starting at u, so v must directly follow u in Vertex.
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, u)));
}

// Expects the window's framebuffer to be bound. Scissor, stencil test and colour mask left by the
// last batch would cut the picture, so all are reset before drawing.
void GLRenderer::copyToWindow(unsigned texture) {
    // The whole drawable, pixel for pixel: positions straight in clip space, the picture's rows bottom first.
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Batch quad;
    const Color4B white{255, 255, 255, 255};
    quad.vertices = {{{-1, -1}, white, 0, 0}, {{1, -1}, white, 1, 0}, {{-1, 1}, white, 0, 1}, {{1, 1}, white, 1, 1}};
    quad.indices = {0, 1, 2, 2, 1, 3};
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Clip space spans the viewport, so it must cover the whole drawable here, bars included; the
    // design's viewport is put back at the end.
    glViewport(0, 0, drawableW_, drawableH_);
    useProgram(normal_, kIdentity, texture, 1);
    upload(quad);
    // The picture already holds the finished colours; blending it over the window would mix them
    // with what is there.
    setBlending(false);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

// Draws in index order, whatever the runs, because overlapping quads depend on it. Opaque quads on
// both sides of a see-through one are therefore not joined.
void GLRenderer::drawInOpaqueRuns(const Batch& b) {
    // What paints opaque colour replaces what is under it: no need to read and blend the target.
    auto draw = [](std::size_t first, std::size_t count) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(first * sizeof(uint16_t)));
    };
    const std::size_t n = b.indices.size();
    const bool wholly = paintsOpaque(b, 0, n);
    // Quads of a partly see-through picture (a frame's opaque middle, its round corners) go in runs.
    if (wholly || !b.texture || n % 6 != 0 || !blendsOver(b) || b.clip.writingStencil) {
        setBlending(!wholly);
        draw(0, n);
        return;
    }
    std::size_t start = 0;
    bool runOpaque = paintsOpaque(b, 0, 6);
    // Goes one step past the last quad so that the final run is drawn as well. With quads opaque,
    // opaque, see-through, opaque (n = 24), it draws indices 0 to 11 unblended at q = 12, 12 to 17
    // blended at q = 18, and 18 to 23 unblended at q = 24.
    for (std::size_t q = 6; q <= n; q += 6) {
        const bool opaque = q < n && paintsOpaque(b, q, 6);
        if (q < n && opaque == runOpaque) continue;
        setBlending(!runOpaque);
        draw(start, q - start);
        start = q;
        runOpaque = opaque;
    }
}

// Rounds outward like regionPixels() but without its tolerance, so a clip takes in each pixel it
// touches: an edge at 20.0004 reaches to 21 here and to 20 there.
void GLRenderer::scissorPixels(const Rect& r, int out[4]) const {
    float sx = viewport_[2] / designSize_.width, sy = viewport_[3] / designSize_.height;
    float x0 = std::floor(viewport_[0] + r.getMinX() * sx), y0 = std::floor(viewport_[1] + r.getMinY() * sy);
    float x1 = std::ceil(viewport_[0] + r.getMaxX() * sx), y1 = std::ceil(viewport_[1] + r.getMaxY() * sy);
    out[0] = static_cast<int>(x0);
    out[1] = static_cast<int>(y0);
    out[2] = x1 > x0 ? static_cast<int>(x1 - x0) : 0;
    out[3] = y1 > y0 ? static_cast<int>(y1 - y0) : 0;
}

void GLRenderer::applyScissor(bool enabled, const Rect& world) {
    if (!enabled) return setScissor(nullptr);
    int px[4];
    scissorPixels(world, px);
    setScissor(px);
}

// Batches submitted after this mark the mask instead of painting. Each level owns one stencil bit,
// level 0 has bit 1 and level 1 has bit 2, so an 8-bit stencil holds levels 0 to 7.
// applyStencilTest() must follow before content can show again.
void GLRenderer::beginStencilMask(int level) {
    // Must precede the stencil calls: the first begin() of a frame switches framebuffers and sets
    // a stencil mask of its own. Later masks in the frame find the target active and stay on it.
    if (!windowStencil_) stencilTarget_.begin(drawableW_, drawableH_);
    GLuint bit = 1u << level;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClear(GL_STENCIL_BUFFER_BIT);  // this level's bit only (the mask limits the clear)
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
    // Each pixel drawn writes the reference value, and the write mask lets just this level's bit
    // through, so the masks of outer levels survive.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

// Makes colour visible again after a mask and limits it to the levels given; an empty list ends
// stencil clipping.
void GLRenderer::applyStencilTest(const std::vector<StencilLevel>& levels) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (levels.empty()) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        return;
    }
    // Content passes where every level's bit is set (or, for an inverted level, clear).
    GLuint mask = 0, ref = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        GLuint bit = 1u << i;
        mask |= bit;
        // With two levels, the second inverted, mask is 3 and ref is 1: a pixel holding 1 passes,
        // one holding 3 lies in the inverted shape and fails.
        if (!levels[i].inverted) ref |= bit;
    }
    glEnable(GL_STENCIL_TEST);
    // Content must not change the masks it is tested against.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Reads the framebuffer bound now, the design's viewport without the bars. The vectors are sized
// from the viewport, whose sides are at least 1.
bool GLRenderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = viewport_[2];
    height = viewport_[3];
    std::vector<uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport_[0], viewport_[1], width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) {
        logError("GLRenderer: glReadPixels failed");
        return false;
    }
    // GL rows start at the bottom; pictures start at the top. The frame is opaque.
    rgba.resize(raw.size());
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 comes from GL row 2 and row 2 from GL row 0.
        const uint8_t* src = &raw[static_cast<std::size_t>(height - 1 - y) * row];
        uint8_t* dst = &rgba[static_cast<std::size_t>(y) * row];
        for (std::size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    return true;
}

bool GLRenderer::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!readPixels(w, h, rgba)) return false;
    std::string error;
    if (!writePng(path, w, h, rgba.data(), error)) {
        logError("GLRenderer: cannot write the screenshot %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Clearing programsTried_ is what makes ensurePrograms() build everything again. The old names
// must not be deleted here: in a new context the same numbers may belong to other objects.
void GLRenderer::forgetGLObjects() {
    normal_ = Program();
    alphaTest_ = Program();
    solid_ = Program();
    programsTried_ = programsOk_ = false;
    whiteTexture_ = vbo_ = ibo_ = 0;
    stencilTarget_.forget();
    // Texture names die with the context; nothing may delete them later.
    Texture2D::invalidateAllGLNames();
}

void GLRenderer::contextRecreated() {
    forgetGLObjects();
    // Set again because releaseGL() may have removed it when the old context went away.
    Texture2D::setGLDeleter(&deleteTexture);
}

void GLRenderer::releaseGL() {
    // The buffers and the white texture are made after the programs succeed, so this one flag
    // covers them all.
    if (programsOk_) {
        glDeleteProgram(normal_.id);
        glDeleteProgram(alphaTest_.id);
        glDeleteProgram(solid_.id);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteTextures(1, &whiteTexture_);
        stencilTarget_.release();
    }
    forgetGLObjects();
    // Textures may outlive the renderer; without a deleter they have no GL function to call once
    // the context is gone.
    Texture2D::setGLDeleter(nullptr);
}

}  // namespace eng
