/*
 * Builds particle systems from an effect file and, when asked, places them under a parent node.
 * Both create overloads end in one path: a lifetime above 0 takes the timed setup, 0 or less the
 * setup whose system goes when it finishes. A failed setup releases the object and gives null.
 */
#include "common/ParticleMaker.h"

#include "engine/base/Log.h"

ParticleMaker* ParticleMaker::create(const std::string& file) { return create(file, 0.f); }

ParticleMaker* ParticleMaker::create(const std::string& file, float lifetime) {
    auto* p = new ParticleMaker();
    if (!(lifetime > 0 ? p->myInit(file, lifetime) : p->myInit(file))) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleMaker::myInit(const std::string& file) {
    auto config = eng::ParticleConfig::load(file);
    if (!config || !initWithConfig(std::move(config))) {
        eng::logError("ParticleMaker: cannot build the effect %s", file.c_str());
        return false;
    }
    loadTexture();
    setAutoRemoveOnFinish(true);
    return true;
}

bool ParticleMaker::myInit(const std::string& file, float lifetime) {
    if (!myInit(file)) return false;
    // Must follow the plain setup, which switched this removal on; left on, an effect that
    // finishes early would go before its lifetime is up.
    setAutoRemoveOnFinish(false);
    removeAfter(lifetime);
    m_timed = true;
    return true;
}

ParticleMaker* ParticleMaker::makeParParticle(eng::Node* parent, const std::string& file, eng::Vec2 position, int zOrder,
                                              eng::PositionType type) {
    return makeParParticle(parent, file, position, zOrder, 0.f, type);
}

ParticleMaker* ParticleMaker::makeParParticle(eng::Node* parent, const std::string& file, eng::Vec2 position, int zOrder,
                                              float lifetime, eng::PositionType type) {
    ParticleMaker* p = create(file, lifetime);
    if (!p) return nullptr;
    p->setPosition(position);
    p->setPositionType(type);
    if (parent) parent->addChild(p, zOrder);
    return p;
}
