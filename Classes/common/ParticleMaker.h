#pragma once
// Particle effects of the game: systems that keep emitting while their screen is paused and that
// remove themselves when finished or after a given lifetime.
#include <string>

#include "engine/particle/ParticleSystem.h"

class ParticleMaker : public eng::QuadParticleSystem {
public:
    // Null (logged) when the file cannot be read. The system removes itself when finished.
    static ParticleMaker* create(const std::string& file);
    // The same, removed `lifetime` seconds after it starts.
    static ParticleMaker* create(const std::string& file, float lifetime);

    bool myInit(const std::string& file);
    bool myInit(const std::string& file, float lifetime);

    // Adds a system to parent at the z-order with the position and position type; null when the file
    // cannot be read (nothing is added).
    static ParticleMaker* makeParParticle(eng::Node* parent, const std::string& file, eng::Vec2 position, int zOrder,
                                          eng::PositionType type);
    // With a lifetime above 0 the system is timed, otherwise it goes when finished.
    static ParticleMaker* makeParParticle(eng::Node* parent, const std::string& file, eng::Vec2 position, int zOrder,
                                          float lifetime, eng::PositionType type);

    bool isTimed() const { return m_timed; }

private:
    ParticleMaker() = default;
    bool m_timed = false;
};
