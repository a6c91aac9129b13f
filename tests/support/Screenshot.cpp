/*
 * Opens the window for screenshot tests, reads the drawn frame back and compares two frames pixel
 * by pixel. Lookups take y upwards while the stored rows run from the top down, so at() does the
 * flip for all the other code here.
 */
#include "support/Screenshot.h"

#include "engine/render/GLRenderer.h"

namespace testing_support {

bool openDesignWindow(eng::SdlHost& host) {
    eng::HostOptions o;
    o.width = 640;
    o.height = 960;
    o.resizable = false;
    o.vsync = false;
    return host.open(o);
}

eng::Color4B Frame::at(int x, int y) const {
    // In a 640 x 960 frame, (0, 0) is in stored row 959, at byte 959 * 640 * 4 = 2455040. The
    // coordinates are not checked and must lie inside the frame.
    const uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

eng::Color3B Frame::rgbAt(int x, int y) const {
    eng::Color4B c = at(x, y);
    return {c.r, c.g, c.b};
}

bool readFrame(eng::SdlHost& host, Frame& out) { return host.renderer()->readPixels(out.w, out.h, out.rgba); }

::testing::AssertionResult samePicture(const Frame& shown, const Frame& whole) {
    if (shown.w != whole.w || shown.h != whole.h)
        return ::testing::AssertionFailure() << "the picture is " << shown.w << "x" << shown.h << ", the frame " << whole.w
                                             << "x" << whole.h;
    // The bytes are promoted to int, so the differences can go negative without wrapping: 10 and
    // 11 are near, 10 and 12 are not.
    auto near = [](uint8_t a, uint8_t b) { return a - b <= 1 && b - a <= 1; };
    int differing = 0, fx = 0, fy = 0;
    for (int y = 0; y < whole.h; ++y)
        for (int x = 0; x < whole.w; ++x) {
            const eng::Color3B p = shown.rgbAt(x, y), q = whole.rgbAt(x, y);
            if (near(p.r, q.r) && near(p.g, q.g) && near(p.b, q.b)) continue;
            // The position is kept only for the first difference, counting from the bottom row up.
            // Alpha is not compared.
            if (!differing++) fx = x, fy = y;
        }
    if (!differing) return ::testing::AssertionSuccess();
    const eng::Color3B p = shown.rgbAt(fx, fy), q = whole.rgbAt(fx, fy);
    return ::testing::AssertionFailure() << differing << " pixels differ; first " << fx << "," << fy << " shows (" << int(p.r)
                                         << "," << int(p.g) << "," << int(p.b) << "), drawn whole (" << int(q.r) << ","
                                         << int(q.g) << "," << int(q.b) << ")";
}

}  // namespace testing_support
