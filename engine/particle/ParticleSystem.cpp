/*
 * Simulates the particles of one emitter from a shared, read-only config. initWithConfig() must
 * succeed before anything else runs, since the other steps dereference that config; it copies out
 * the settings a single system may override. Each update() then handles timed removal, ages and
 * moves the living through advance(), fills free room through emit(), and finally checks whether
 * the system is finished. Positions stay in the emitter's space, and originShift() supplies the
 * world offset that makes a particle follow or ignore the emitter's movement.
 */
#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/core/Director.h"

namespace eng {

namespace {
float varied(float base, float variance) { return base + variance * Random::instance().signedUnit(); }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Each channel varies on its own. Clamping both the start and the end colour keeps the fade
// between them within 0..1 too.
Color4F variedColor(const Color4F& c, const Color4F& v) {
    return {clamp01(varied(c.r, v.r)), clamp01(varied(c.g, v.g)), clamp01(varied(c.b, v.b)), clamp01(varied(c.a, v.a))};
}
}  // namespace

bool ParticleSystem::initWithConfig(std::shared_ptr<const ParticleConfig> config) {
    if (!config) return false;
    config_ = std::move(config);
    positionType_ = config_->positionType;
    duration_ = config_->duration;
    emissionRate_ = config_->emissionRate;
    blend_ = config_->blend;
    // maxParticles must not be negative here, as the cast would turn it into a huge size.
    particles_.reserve(static_cast<std::size_t>(config_->maxParticles));
    setScheduler(Director::getInstance()->getUnpausableScheduler());
    scheduleUpdate();
    return true;
}

// Negative times become 0, because a value below 0 means no timed removal; 0 removes the system at
// its next running update.
void ParticleSystem::removeAfter(float seconds) { removeIn_ = std::max(0.f, seconds); }

// A pending removeAfter() countdown is left running.
void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::emit(int count) {
    const ParticleConfig& c = *config_;
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.timeToLive = varied(c.life, c.lifeVariance);
        // The negated test also rejects NaN. A skipped particle still counts as one of the births
        // update() asked for.
        if (!(p.timeToLive > 0)) continue;  // a particle with no life is never born
        p.pos = {varied(0, c.sourcePositionVariance.x), varied(0, c.sourcePositionVariance.y)};
        if (positionType_ == PositionType::Free) p.origin = convertToWorldSpace({0, 0});
        else if (positionType_ == PositionType::Relative) p.origin = getPosition();

        p.color = variedColor(c.startColor, c.startColorVariance);
        Color4F end = variedColor(c.endColor, c.endColorVariance);
        // Turns differences into rates per second: alpha 1 fading to 0 over a life of 2 gives
        // -0.5.
        float inv = 1 / p.timeToLive;
        p.deltaColor = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                        (end.a - p.color.a) * inv};
        p.size = std::max(0.f, varied(c.startSize, c.startSizeVariance));
        // With the -1 marker the size stays constant and endSizeVariance is ignored.
        float endSize = c.endSize == -1 ? p.size : std::max(0.f, varied(c.endSize, c.endSizeVariance));
        p.deltaSize = (endSize - p.size) * inv;
        p.rotation = varied(c.startSpin, c.startSpinVariance);
        p.deltaRotation = (varied(c.endSpin, c.endSpinVariance) - p.rotation) * inv;

        float angle = degToRad(varied(c.angle, c.angleVariance));
        if (c.mode == EmitterMode::Gravity) {
            float speed = varied(c.speed, c.speedVariance);
            p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
            p.radialAccel = varied(c.radialAccel, c.radialAccelVariance);
            p.tangentialAccel = varied(c.tangentialAccel, c.tangentialAccelVariance);
        } else {
            p.radius = varied(c.maxRadius, c.maxRadiusVariance);
            p.deltaRadius = (varied(c.minRadius, c.minRadiusVariance) - p.radius) * inv;
            p.angle = angle;
            // Holds radians per second despite its name, because advance() adds it to an angle in
            // radians.
            p.degreesPerSecond = degToRad(varied(c.rotatePerSecond, c.rotatePerSecondVariance));
            // Replaces the position chosen above, so sourcePositionVariance has no effect in
            // radial mode.
            p.pos = Vec2{std::cos(angle), std::sin(angle)} * p.radius;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    const ParticleConfig& c = *config_;
    if (c.mode == EmitterMode::Gravity) {
        Vec2 radial = p.pos.normalized();
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
        // Velocity changes before position. With gravity (0,-100), dir (0,60) and dt 0.5, dir
        // becomes (0,10) and the particle rises by 5.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // The unpausable scheduler also calls systems that are out of the tree; they wait.
    if (!isRunning() || !(dt > 0)) return;
    retain();  // removal from the parent below may drop the last owner
    if (removeIn_ >= 0) {
        removeIn_ -= dt;
        if (removeIn_ <= 0) {
            // Disarmed first, so that a system added to a tree again is not removed at once.
            removeIn_ = -1;
            removeFromParent();
            release();
            return;
        }
    }
    // Age first, then give births the room the dead left; newborns start at their birth point.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, which is cheap but does not keep the order. i stays
            // put because the moved particle has not been aged yet.
            p = particles_.back();
            particles_.pop_back();
        }
    }
    if (active_) {
        int room = config_->maxParticles - static_cast<int>(particles_.size());
        if (room > 0) {  // a full system does not save up births
            // The fraction of a birth carries over: at 50 per second and dt 0.016, due is 0.8 and
            // nothing is born, then 1.6 gives one birth and leaves 0.6.
            float due = std::min(emitCounter_ + dt * emissionRate_, static_cast<float>(config_->maxParticles));
            int n = std::min(static_cast<int>(due), room);
            emit(n);
            emitCounter_ = due - n;
        }
        elapsed_ += dt;
        // Checked after emitting, so a duration of 0 still gives one update of births; a negative
        // one never ends.
        if (duration_ >= 0 && elapsed_ >= duration_) active_ = false;
    }
    if (autoRemove_ && isFinished() && getParent()) removeFromParent();
    release();
}

Vec2 ParticleSystem::originShift(const Particle& p, const Affine& nodeToWorld) const {
    switch (positionType_) {
        case PositionType::Free:
            // Cancels the emitter's movement since birth: born at world (100,0) with the emitter
            // now at (130,0), the shift is (-30,0). The node's current rotation and scale still
            // apply to p.pos.
            return p.origin - nodeToWorld.apply({0, 0});
        case PositionType::Relative: {
            Affine parentToWorld = getParent() ? getParent()->nodeToWorldTransform() : Affine::identity();
            // Transformed as a vector, since a difference of two positions must not pick up the
            // parent's translation.
            return parentToWorld.applyVector(p.origin - getPosition());
        }
        case PositionType::Grouped:
            break;
    }
    return {0, 0};
}

Vec2 ParticleSystem::worldPositionOf(const Particle& p) const {
    Affine toWorld = nodeToWorldTransform();
    return toWorld.apply(p.pos) + originShift(p, toWorld);
}

}  // namespace eng
