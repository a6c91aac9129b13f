#pragma once
// Emitter settings read from a particle .plist (docs/particles.md). Loaded once per file and shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

enum class EmitterMode { Gravity = 0, Radial = 1 };
enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleConfig {
    static constexpr int kMaxParticles = 10000;

    int maxParticles = 0;
    float duration = -1;  // -1 = forever
    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;
    float emissionRate = 0;  // particles per second
    Vec2 sourcePositionVariance;
    float life = 1, lifeVariance = 0;
    float angle = 0, angleVariance = 0;

    float startSize = 10, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1 = the start size
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVariance{0, 0, 0, 0};
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;

    // Gravity mode.
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    // Radial mode.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    BlendFunc blend{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};  // as written in the file (straight alpha)
    std::string textureFileName;
    std::vector<uint8_t> embeddedImage;  // the decoded (unpacked) bytes of textureImageData, if any
    std::string path;                    // full path of the plist ("" for parsed text)
    std::string directory;               // where the plist was found (ends in '/'), for the texture

    // Parses the plist text; on failure returns null and says why in `error`.
    static std::shared_ptr<const ParticleConfig> parse(const std::string& xml, std::string& error);
    // An asset file, parsed once and cached; null (and one log line) on failure.
    static std::shared_ptr<const ParticleConfig> load(const std::string& file);
    static void clearCache();
};

// Base64 text to bytes (whitespace skipped); false on any other character.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
// Unpacks gzip or zlib data (detected from the header); false when the data is neither or damaged.
// Output beyond maxSize is refused.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::size_t maxSize);

}  // namespace eng
