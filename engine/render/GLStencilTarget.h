#pragma once
// An offscreen picture with a stencil buffer, the size of the drawable, for frames that clip with
// stencil masks when the window's framebuffer has no stencil. A window without depth and stencil
// buffers costs the software renderer about a fifth less per frame (it can throw away a tile's earlier
// work under an opaque picture), and few frames clip with stencil masks.
//
// A frame switches to it at its first mask: what the window shows so far is copied in, the frame goes
// on there, and at its end the renderer draws the picture back into the window.
namespace eng {

class GLStencilTarget {
public:
    // Copies the window's pixels (the framebuffer bound now) and binds the target for drawing; false
    // when the driver cannot make one (logged once; the frame then goes on in the window unclipped).
    bool begin(int width, int height);
    bool active() const { return active_; }
    // Binds the window's framebuffer again; the target's colour texture (its rows bottom first) holds
    // the frame's picture for the caller to draw there.
    unsigned end();

    // The context was lost: its names are gone.
    void forget();
    // Deletes what it made (the context is current).
    void release();

private:
    bool make(int width, int height);

    unsigned framebuffer_ = 0, texture_ = 0, stencil_ = 0;
    int window_ = 0;  // the framebuffer the frame began in
    int width_ = 0, height_ = 0;
    bool active_ = false, failed_ = false;
};

}  // namespace eng
