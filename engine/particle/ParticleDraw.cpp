// The renderer side of particle systems: the picture and one batch of quads.
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// Pictures embedded in plists, decoded once per plist.
std::map<std::string, RefPtr<Texture2D>>& embeddedTextures() {
    static std::map<std::string, RefPtr<Texture2D>> textures;
    return textures;
}

// Keyed by the plist path, or by the picture's file name for a config parsed from text. With both
// empty nothing is cached and each call decodes again. A failed decode is not remembered either,
// so the next system tries and logs anew.
Texture2D* embeddedTexture(const ParticleConfig& c) {
    std::string key = c.path.empty() ? c.textureFileName : c.path;
    auto& cache = embeddedTextures();
    if (auto it = cache.find(key); !key.empty() && it != cache.end()) return it->second.get();
    Image image;
    std::string error;
    if (!decodeImage(c.embeddedImage, ImageFormat::Png, image, error)) {
        logWarn("particles: %s: embedded picture unreadable: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithImage(std::move(image));
    if (!key.empty()) cache[key] = RefPtr<Texture2D>(t);
    return t;
}
}  // namespace

QuadParticleSystem* QuadParticleSystem::create(const std::string& plistFile) {
    auto config = ParticleConfig::load(plistFile);
    return config ? createWithConfig(std::move(config)) : nullptr;
}

QuadParticleSystem* QuadParticleSystem::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    return autoreleaseInitialized(new QuadParticleSystem(), [&](QuadParticleSystem* p) {
        // initWithConfig() has to come first: loadTexture() reads getConfig(), which dereferences
        // a pointer that is null until then.
        if (!p->initWithConfig(std::move(config))) return false;
        p->loadTexture();
        return true;
    });
}

// Tries the file beside the plist, then the same name through the search paths, then the embedded
// picture, which also steps in when a found file yields no texture.
void QuadParticleSystem::loadTexture() {
    const ParticleConfig& c = getConfig();
    Texture2D* t = nullptr;
    if (!c.textureFileName.empty()) {
        std::string nextToPlist = c.directory.empty() ? std::string() : c.directory + c.textureFileName;
        auto* files = FileUtils::getInstance();
        if (!nextToPlist.empty() && files->isFileExist(nextToPlist)) t = TextureCache::getInstance()->addImage(nextToPlist);
        else if (files->isFileExist(c.textureFileName)) t = TextureCache::getInstance()->addImage(c.textureFileName);
    }
    if (!t && !c.embeddedImage.empty()) t = embeddedTexture(c);
    if (!t && !c.textureFileName.empty())
        logWarn("particles: picture %s not found; particles are drawn as plain squares", c.textureFileName.c_str());
    setTexture(t);
}

void QuadParticleSystem::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const auto& particles = getParticles();
    if (particles.empty()) return;
    // Shared by all systems and kept between calls to reuse their memory, so the arrays passed to
    // drawTriangles() hold this batch only until the next draw().
    static std::vector<Vertex> vertices;
    static std::vector<uint16_t> indices;
    vertices.clear();
    indices.clear();
    Color4F tint{color_.r / 255.f, color_.g / 255.f, color_.b / 255.f, opacity_ / 255.f};
    for (const Particle& p : particles) {
        if (p.size <= 0) continue;
        Vec2 shift = originShift(p, nodeToWorld);
        float half = p.size * 0.5f;
        float r = -degToRad(p.rotation);  // clockwise
        // The half size is folded into cs and sn. Size 10 turned by 90 degrees gives cs 0 and sn
        // -5, so the corner at (-5,-5) moves to (-5,5), which is clockwise with y up.
        float cs = std::cos(r) * half, sn = std::sin(r) * half;
        // Corners (-1,-1), (1,-1), (-1,1), (1,1) turned by the particle's rotation.
        const Vec2 corners[4] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        Color4B color = premultiplied(Color4F{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a});
        // Indices are 16 bits wide. kMaxParticles (10000) needs 40000 vertices, which fits; above
        // 16384 particles the base would wrap around.
        auto base = static_cast<uint16_t>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vertex v;
            // The shift is in world units, so it is added after the transform.
            v.pos = nodeToWorld.apply(p.pos + corners[i]) + shift;
            v.color = color;
            v.u = uv[i][0];
            v.v = uv[i][1];
            vertices.push_back(v);
        }
        for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + i));
    }
    if (vertices.empty()) return;
    // Colours and pictures are premultiplied, so a straight-alpha source factor becomes ONE.
    BlendFunc b = getBlendFunc();
    // Left at SRC_ALPHA, a half transparent pixel would be multiplied by alpha twice and weigh
    // 0.25 instead of 0.5. Only the local copy changes.
    if (b.src == blend::SRC_ALPHA) b.src = blend::ONE;
    renderer.drawTriangles(getTexture(), vertices.data(), vertices.size(), indices.data(), indices.size(), b);
}

}  // namespace eng
