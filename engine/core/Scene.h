#pragma once
#include "engine/core/Node.h"

namespace eng {

// The root of a running tree; as large as the window, its origin at the bottom left.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
