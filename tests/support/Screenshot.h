#pragma once
// Real GL through the offscreen SDL driver: a window the size of the design and the drawn frame read
// back, so that screenshot tests look at pixels in design points.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/platform/sdl/SdlHost.h"

namespace testing_support {

// Opens `host` as a fixed 640 x 960 window without vsync, so design points map 1:1 to pixels.
// False where no offscreen GLES2 window can be made (the caller skips).
bool openDesignWindow(eng::SdlHost& host);

// A frame as the renderer read it back.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows top first
    // The pixel at (x, y) with y up, as design coordinates run.
    eng::Color4B at(int x, int y) const;
    eng::Color3B rgbAt(int x, int y) const;
};

// The host's last drawn frame; false when it cannot be read (the renderer logged why).
bool readFrame(eng::SdlHost& host, Frame& out);

// Whether a picture built up from partial redraws shows the frame drawn whole, within the software
// renderer's rounding: without a depth or stencil buffer it rounds some blends one step differently
// depending on what else a tile holds, so a region drawn alone can differ by one from the same pixels
// drawn in a whole frame; a missed or misplaced redraw differs by far more. Else how many pixels
// differ by more, and the first of them.
::testing::AssertionResult samePicture(const Frame& shown, const Frame& whole);

}  // namespace testing_support
