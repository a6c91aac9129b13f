/*
 * Fetches a window's picture through SDL's native X11 handles and XGetImage, then unpacks each
 * pixel by the image's own colour masks into RGBA bytes; without BUBBLE_TEST_X11 a stub returns
 * false.
 */
#include "WindowPicture.h"

#ifdef BUBBLE_TEST_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// One channel of an X pixel, scaled to 8 bits.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    // For mask 0xF800 the shift is 11 and max 31: a field of 31 gives 255, one of 15 gives 123.
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

bool readWindowPicture(SDL_Window* window, testing_support::Frame& out) {
    SDL_SysWMinfo info;
    // SDL refuses the query unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, info.info.x11.window, &a)) return false;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    out.w = a.width;
    out.h = a.height;
    // The 255 stays as alpha, since the loop writes only the three colours.
    out.rgba.assign(static_cast<std::size_t>(out.w) * out.h * 4, 255);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * out.w + x) * 4];
            q[0] = channel(p, image->red_mask);
            q[1] = channel(p, image->green_mask);
            q[2] = channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}

#else

bool readWindowPicture(SDL_Window*, testing_support::Frame&) { return false; }

#endif
