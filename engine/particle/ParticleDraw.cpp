// The renderer side of particle systems: pictures and quads.
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"

namespace eng {

ParticleSystem::~ParticleSystem() { setTexture(nullptr); }

void ParticleSystem::setTexture(Texture2D* t) { texture_ = t; }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto config = ParticleConfig::load(plistFile);
    return config ? createWithConfig(std::move(config)) : nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithConfig(std::move(config))) {
        delete p;
        return nullptr;
    }
    p->loadTexture();
    p->autorelease();
    return p;
}

void ParticleSystemQuad::loadTexture() {}

void ParticleSystemQuad::draw(Renderer& renderer, const Affine& nodeToWorld) {}

}  // namespace eng
