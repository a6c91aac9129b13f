#pragma once
// What the engine draws through. Implemented with OpenGL ES 2 for real output and by a recording
// renderer for tests.
#include "engine/base/Color.h"

namespace eng {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4F clear) = 0;
    virtual void endFrame() = 0;
};

}  // namespace eng
