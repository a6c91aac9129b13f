#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"

namespace eng {

void ColorLayer::draw(Renderer& renderer, const Affine& nodeToWorld) {}

}  // namespace eng
