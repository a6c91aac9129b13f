#pragma once
// The dotted sight line: a copy of the predicted points, drawn as green dots with a white centre
// while its show flag is set.
#include <vector>

#include "engine/core/Node.h"

namespace eng {
class DrawNode;
}

class SlingShot : public eng::Node {
public:
    static constexpr int kTagDots = 10;
    static SlingShot* create();
    bool init() override;

    void setSightPointVec(const std::vector<eng::Vec2>& points, bool show);
    const std::vector<eng::Vec2>& getSightPoints() const { return m_sightPoints; }
    bool isShowing() const { return m_show; }

private:
    void redraw();

    std::vector<eng::Vec2> m_sightPoints;
    bool m_show = false;
    eng::DrawNode* m_dots = nullptr;
};
