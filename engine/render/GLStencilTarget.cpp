/*
 * Keeps an offscreen framebuffer with a colour texture and a stencil, and moves a frame onto it.
 * begin() makes the target if needed, copies the window's picture in and redirects drawing; end()
 * binds the window again and hands out the texture. The target is kept between frames and made
 * anew when the size changes.
 */
#include "engine/render/GLStencilTarget.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"

namespace eng {

bool GLStencilTarget::make(int width, int height) {
    if (framebuffer_ && width == width_ && height == height_) return true;
    release();
    // Remembered so that the caller's framebuffer is bound again on success and failure alike.
    GLint window = 0, alphaBits = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    // The window's kind of pixels: blending that reads the target's alpha must find what it finds there.
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // Drawn back pixel for pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    if (!complete) {
        release();
        return false;
    }
    // Recorded after success alone, because release() resets the size and the next call compares
    // with it.
    width_ = width;
    height_ = height;
    return true;
}

bool GLStencilTarget::begin(int width, int height) {
    if (active_) return true;
    if (failed_) return false;
    if (!make(width, height)) {
        // Must be set after make(), whose release() clears it. It stops each later frame from
        // trying and logging again.
        failed_ = true;
        logError("GLRenderer: the window has no stencil and no offscreen picture with one can be made; "
                 "stencil clips draw unclipped");
        return false;
    }
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window_);
    // The frame so far, then a clear stencil.
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Copies from the framebuffer bound for reading, still the window, so it has to come before
    // the switch.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // A scissor would leave old stencil values outside it. The former state is put back because
    // the renderer caches it.
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    active_ = true;
    return true;
}

unsigned GLStencilTarget::end() {
    if (!active_) return 0;
    active_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window_));
    return texture_;
}

void GLStencilTarget::forget() {
    framebuffer_ = texture_ = stencil_ = 0;
    width_ = height_ = 0;
    active_ = failed_ = false;
}

void GLStencilTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    if (texture_) glDeleteTextures(1, &texture_);
    // Zeroed names make a second release() harmless and let make() start over.
    forget();
}

}  // namespace eng
