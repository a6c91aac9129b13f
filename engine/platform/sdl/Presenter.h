#pragma once
// How a drawn frame reaches the window. A plain swap hands the whole back buffer to the window system
// and, unless the surface preserves it, leaves the back buffer undefined. Where the platform offers
// more, only the rectangles a partial frame redrew are handed over:
// - GLX_MESA_copy_sub_buffer copies rectangles of the back buffer to the window and leaves the back
//   buffer as it was, so it always holds the last drawn frame;
// - EGL_KHR_swap_buffers_with_damage (or the EXT form) swaps, telling the window system which pixels
//   changed.
// Anything else (a pixel buffer, another driver, a phone) swaps.
#include <vector>

struct SDL_Window;

namespace eng {

// A rectangle of the drawable in pixels, origin bottom left (as GL and both extensions count).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Presenter {
public:
    enum class Method { Swap, SwapWithDamage, CopySubBuffer };

    // Picks the method for `window`, whose GL context is current. With `wantKeptPicture` the surface
    // is asked to keep its picture across presents (partial redraws need it); otherwise it is left as
    // the driver made it.
    void attach(SDL_Window* window, bool wantKeptPicture);
    void detach() { *this = Presenter(); }

    Method method() const { return method_; }
    const char* methodName() const;
    // Whether the target still shows the last presented frame when the next frame starts.
    bool keepsPicture() const { return keepsPicture_; }

    // Shows the frame just drawn in a drawable of w x h pixels: only `changed` where the method can
    // (and the list is not empty), all of it otherwise. Returns the share of the drawable handed over.
    double present(const std::vector<PixelRect>& changed, int w, int h);

private:
    SDL_Window* window_ = nullptr;
    Method method_ = Method::Swap;
    bool keepsPicture_ = false;
    // GLX_MESA_copy_sub_buffer: the display, the drawable and glXCopySubBufferMESA.
    void* glxDisplay_ = nullptr;
    unsigned long glxDrawable_ = 0;
    void* copySubBuffer_ = nullptr;
    // eglSwapBuffersWithDamageKHR (or EXT).
    void* swapWithDamage_ = nullptr;

    bool attachGlx();
    void attachEgl(bool wantKeptPicture);
};

// The rectangles clipped to a drawable of w x h pixels; empty ones dropped.
std::vector<PixelRect> clipToDrawable(const std::vector<PixelRect>& rects, int w, int h);

}  // namespace eng
