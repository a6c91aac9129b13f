#pragma once
// Particle systems from .plist emitter files (docs/particles.md). A system simulates on the director's
// unpausable scheduler, so it keeps emitting while its screen is paused; it can remove itself when it
// has finished or after a fixed time. Simulation works headless; QuadParticleSystem draws the
// particles as one batch of textured quads.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/Node.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct Particle {
    Vec2 pos;     // from the emitter's origin, in the emitter's space
    Vec2 origin;  // where the emitter was at birth: world (free) or parent space (relative)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees clockwise
    float timeToLive = 0;
    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // Radial mode.
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleSystem : public Node {
public:
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    // Removes the system from its parent once the emission is over and the last particle has died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Removes the system from its parent `seconds` after now (counting while it is in the tree).
    void removeAfter(float seconds);

    // Emitting now.
    bool isActive() const { return active_; }
    // Emission over and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    void stopSystem() { active_ = false; }
    // Kills every particle and starts emitting again from the beginning.
    void resetSystem();

    std::size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return config_->maxParticles; }
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float r) { emissionRate_ = r > 0 ? r : 0; }
    const ParticleConfig& getConfig() const { return *config_; }
    const std::vector<Particle>& getParticles() const { return particles_; }

    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    Texture2D* getTexture() const { return texture_.get(); }
    // Null draws solid squares of the particles' colours.
    void setTexture(Texture2D* t) { texture_ = t; }

    // Where a particle is now, in world coordinates, following the position type.
    Vec2 worldPositionOf(const Particle& p) const;

    // Simulation restarts with the system entering a tree, also after a removal that cleaned it up.
    void onEnter() override;
    void update(float dt) override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(std::shared_ptr<const ParticleConfig> config);
    // World offset added to a particle drawn through the node's transform (its position type).
    Vec2 originShift(const Particle& p, const Affine& nodeToWorld) const;

private:
    void emit(int count);
    void advance(Particle& p, float dt) const;

    std::shared_ptr<const ParticleConfig> config_;
    std::vector<Particle> particles_;
    PositionType positionType_ = PositionType::Free;
    bool active_ = true;
    bool autoRemove_ = false;
    float duration_ = -1;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    float removeIn_ = -1;  // < 0: no timed removal
    BlendFunc blend_;
    RefPtr<Texture2D> texture_;
};

class QuadParticleSystem : public ParticleSystem {
public:
    // Null (with a log line) when the plist cannot be read. A missing picture is only logged.
    static QuadParticleSystem* create(const std::string& plistFile);
    static QuadParticleSystem* createWithConfig(std::shared_ptr<const ParticleConfig> config);

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

protected:  // the game derives its own effect class
    QuadParticleSystem() = default;
    void loadTexture();
};

}  // namespace eng
