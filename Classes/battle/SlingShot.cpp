/*
 * Keeps the sight points and the show flag, and repaints a single child draw node from them
 * whenever they are set.
 */
#include "battle/SlingShot.h"

#include "engine/sprite/DrawNode.h"

SlingShot* SlingShot::create() {
    auto* s = new SlingShot();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool SlingShot::init() {
    if (!eng::Node::init()) return false;
    m_dots = eng::DrawNode::create();
    addChild(m_dots, 10, kTagDots);
    return true;
}

void SlingShot::setSightPointVec(const std::vector<eng::Vec2>& points, bool show) {
    m_sightPoints = points;
    m_show = show;
    redraw();
}

// Clears first, so hiding leaves nothing behind. White goes over green, leaving a ring from radius
// 3 to 5.
void SlingShot::redraw() {
    m_dots->clear();
    if (!m_show) return;
    for (const eng::Vec2& p : m_sightPoints) {
        m_dots->drawDot(p, 5, eng::Color4F{0, 1, 0, 1});
        m_dots->drawDot(p, 3, eng::Color4F{1, 1, 1, 1});
    }
}
