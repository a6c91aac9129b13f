#pragma once
// Real GL through the offscreen SDL driver: a window the size of the design and the drawn frame read
// back, so that screenshot tests look at pixels in design points.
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

}  // namespace testing_support
