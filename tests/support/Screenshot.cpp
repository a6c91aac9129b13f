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
    const uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

eng::Color3B Frame::rgbAt(int x, int y) const {
    eng::Color4B c = at(x, y);
    return {c.r, c.g, c.b};
}

bool readFrame(eng::SdlHost& host, Frame& out) { return host.renderer()->readPixels(out.w, out.h, out.rgba); }

}  // namespace testing_support
