/*
 * Turns the XML plist of a particle effect into a shared, read-only ParticleConfig. readDict()
 * flattens the top-level dict into a map, ConfigReader reads typed values from it with defaults,
 * and parse() checks and stores them, then unpacks an embedded picture if there is one. All three
 * report into one error string, where empty means success and the first failure stays. load() puts
 * a cache in front of parse() and adds the file's path.
 */
#include "engine/particle/ParticleConfig.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/AssetCache.h"

namespace eng {

namespace {

// Unpacked embedded pictures larger than this are refused (a particle picture is small).
constexpr std::size_t kMaxEmbeddedImage = 16u << 20;

// Numbers keep their source text as well. Other marks a value that is present but has no usable
// content, so reading it as a number or a string is an error.
struct PlistValue {
    enum Kind { Number, String, Other } kind = Other;
    double number = 0;
    std::string text;
};

// The top-level dict of a plist as key -> value (nested containers are kept as Other).
bool readDict(const std::string& xml, std::map<std::string, PlistValue>& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The <plist> wrapper is optional: a document whose root is the <dict> itself is read too.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root || std::strcmp(root->Name(), "dict") != 0) {
        error = "no top-level <dict>";
        return false;
    }
    for (const tinyxml2::XMLElement* k = root->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::strcmp(k->Name(), "key") != 0) {
            error = std::string("<") + k->Name() + "> where a <key> was expected";
            return false;
        }
        // Keys and values are siblings, so the value is the element right after its key. Setting k
        // = v at the end of the body makes the loop step on to the next key.
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v) {
            error = std::string("key \"") + (k->GetText() ? k->GetText() : "") + "\" has no value";
            return false;
        }
        PlistValue value;
        const char* name = v->Name();
        const char* text = v->GetText() ? v->GetText() : "";
        if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
            char* end = nullptr;
            value.number = std::strtod(text, &end);
            while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
            // The text must be used up apart from trailing white space: "12 " is a number, while
            // "12px" and an empty element become strings, which num() then reports.
            value.kind = *text && end && *end == '\0' ? PlistValue::Number : PlistValue::String;
            value.text = text;
        } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            value.kind = PlistValue::Number;
            // Booleans are stored as 1 and 0, so num() can read them.
            value.number = name[0] == 't' ? 1 : 0;
        } else if (std::strcmp(name, "string") == 0) {
            value.kind = PlistValue::String;
            value.text = text;
        }
        // When a key appears twice, the later value wins.
        out[k->GetText() ? k->GetText() : ""] = value;
        k = v;
    }
    return true;
}

// Accepts the two constants and the whole numbers 0x0300 to 0x0308: 770 passes, 770.5 fails the
// floor test and 777 is past the end.
bool validBlendFactor(double f) {
    return f == blend::ZERO || f == blend::ONE || (f >= 0x0300 && f <= 0x0308 && f == std::floor(f));
}

// Reads go on after a failure and return defaults or raw text, so parse() can read many keys in a
// row and test ok() once. It only refers to the map and the error string, which must outlive it.
class ConfigReader {
public:
    ConfigReader(const std::map<std::string, PlistValue>& dict, std::string& error) : dict_(dict), error_(error) {}

    // A number key: its value, or `def` when absent; a non-number or non-finite value is an error.
    float num(const char* key, float def) {
        auto it = dict_.find(key);
        if (it == dict_.end()) return def;
        const PlistValue& v = it->second;
        if (v.kind != PlistValue::Number) {
            fail(std::string("\"") + key + "\" is not a number");
            return def;
        }
        // The bound of 1e9 also keeps the later casts to int within range.
        if (!std::isfinite(v.number) || std::fabs(v.number) > 1e9) {
            fail(std::string("\"") + key + "\" is not a usable number");
            return def;
        }
        return static_cast<float>(v.number);
    }
    bool has(const char* key) const { return dict_.count(key) != 0; }
    std::string str(const char* key) {
        auto it = dict_.find(key);
        if (it == dict_.end()) return {};
        // Records the failure but still returns the text; an absent key gives an empty string and
        // no error.
        if (it->second.kind != PlistValue::String) fail(std::string("\"") + key + "\" is not a string");
        return it->second.text;
    }
    Color4F color(const char* prefix, Color4F def) {
        std::string p = prefix;
        // Each channel is a key of its own, such as "startColorRed", and falls back separately
        // when it is absent.
        return {num((p + "Red").c_str(), def.r), num((p + "Green").c_str(), def.g), num((p + "Blue").c_str(), def.b),
                num((p + "Alpha").c_str(), def.a)};
    }
    void fail(const std::string& why) {
        // Keeps the first reason, so errors that follow from it do not hide the cause.
        if (error_.empty()) error_ = why;
    }
    bool ok() const { return error_.empty(); }

private:
    const std::map<std::string, PlistValue>& dict_;
    std::string& error_;
};

}  // namespace

// Collects 6 bits per character and emits a byte once 8 are there. For "TW", 19 * 64 + 22 = 1238
// holds 12 bits: 1238 >> 4 = 77 is the byte and the low 4 bits, 6, wait for the next character.
// Bits left at the end are dropped, missing padding is accepted, and empty text succeeds with no
// bytes. After a failure, out may hold a partial result.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        } else {
            return false;
        }
        if (padding) return false;  // data after padding
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(buffer >> bits));
            // Clears the bits already emitted, so the next shift yields a value that fits one
            // byte.
            buffer &= (1u << bits) - 1;
        }
    }
    return true;
}

// Unpacks in chunks of 16384 bytes. Any failure, including output above maxSize, returns false and
// leaves out empty; it can pass maxSize by at most one chunk before the check stops it.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::size_t maxSize) {
    out.clear();
    if (in.size() < 2) return false;
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // +32: gzip or zlib header, detected
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (out.size() > maxSize) {
            // Serves only as a code other than Z_STREAM_END, so the end of the function clears the
            // output and reports failure.
            rc = Z_MEM_ERROR;
            break;
        }
        // Room left in the chunk shows that inflate had nothing more to give. A full chunk may
        // hide pending output, so in that case the loop goes round once more.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated input
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

std::shared_ptr<const ParticleConfig> ParticleConfig::parse(const std::string& xml, std::string& error) {
    // Needed because ok() means "error is empty": text left by the caller would count as a
    // failure.
    error.clear();
    std::map<std::string, PlistValue> dict;
    if (!readDict(xml, dict, error)) return nullptr;
    ConfigReader r(dict, error);
    auto c = std::make_shared<ParticleConfig>();
    // The only key that must be present; the others have defaults.
    if (!r.has("maxParticles")) {
        error = "no \"maxParticles\"";
        return nullptr;
    }
    float maxParticles = r.num("maxParticles", 0);
    if (r.ok() && !(maxParticles >= 1 && maxParticles <= kMaxParticles))
        r.fail("\"maxParticles\" must be 1.." + std::to_string(kMaxParticles));
    // Cuts off a fraction: 12.7 passes the range check and becomes 12. After a failure the value
    // is meaningless, but the config is then dropped at the ok() test below.
    c->maxParticles = static_cast<int>(maxParticles);
    c->duration = r.num("duration", -1);
    float mode = r.num("emitterType", 0);
    if (r.ok() && mode != 0 && mode != 1) r.fail("\"emitterType\" must be 0 (gravity) or 1 (radial)");
    c->mode = mode == 1 ? EmitterMode::Radial : EmitterMode::Gravity;
    float positionType = r.num("positionType", 0);
    if (r.ok() && positionType != 0 && positionType != 1 && positionType != 2)
        r.fail("\"positionType\" must be 0, 1 or 2");
    c->positionType = static_cast<PositionType>(static_cast<int>(positionType));
    c->sourcePositionVariance = {r.num("sourcePositionVariancex", 0), r.num("sourcePositionVariancey", 0)};
    c->life = r.num("particleLifespan", 1);
    c->lifeVariance = r.num("particleLifespanVariance", 0);
    c->angle = r.num("angle", 0);
    c->angleVariance = r.num("angleVariance", 0);
    c->startSize = r.num("startParticleSize", 10);
    c->startSizeVariance = r.num("startParticleSizeVariance", 0);
    c->endSize = r.num("finishParticleSize", -1);
    c->endSizeVariance = r.num("finishParticleSizeVariance", 0);
    c->startColor = r.color("startColor", {1, 1, 1, 1});
    c->startColorVariance = r.color("startColorVariance", {0, 0, 0, 0});
    c->endColor = r.color("finishColor", {1, 1, 1, 1});
    c->endColorVariance = r.color("finishColorVariance", {0, 0, 0, 0});
    c->startSpin = r.num("rotationStart", 0);
    c->startSpinVariance = r.num("rotationStartVariance", 0);
    c->endSpin = r.num("rotationEnd", 0);
    c->endSpinVariance = r.num("rotationEndVariance", 0);
    c->speed = r.num("speed", 0);
    c->speedVariance = r.num("speedVariance", 0);
    c->gravity = {r.num("gravityx", 0), r.num("gravityy", 0)};
    c->radialAccel = r.num("radialAcceleration", 0);
    c->radialAccelVariance = r.num("radialAccelVariance", 0);
    c->tangentialAccel = r.num("tangentialAcceleration", 0);
    c->tangentialAccelVariance = r.num("tangentialAccelVariance", 0);
    c->maxRadius = r.num("maxRadius", 0);
    c->maxRadiusVariance = r.num("maxRadiusVariance", 0);
    c->minRadius = r.num("minRadius", 0);
    c->minRadiusVariance = r.num("minRadiusVariance", 0);
    c->rotatePerSecond = r.num("rotatePerSecond", 0);
    c->rotatePerSecondVariance = r.num("rotatePerSecondVariance", 0);
    float src = r.num("blendFuncSource", blend::SRC_ALPHA);
    float dst = r.num("blendFuncDestination", blend::ONE_MINUS_SRC_ALPHA);
    // Converted only once known to be one of the factors: a negative or huge float has no unsigned value.
    if (validBlendFactor(src) && validBlendFactor(dst)) c->blend = {static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
    else if (r.ok()) r.fail("a blend factor is not an OpenGL blend factor");
    c->emissionRate = r.num("emissionRate", 0);
    // Without a positive rate, picks the one that fills the pool over one lifespan: 200 particles
    // living 2 seconds give 200 / 2 = 100 per second. The floor of 0.001 avoids dividing by a zero
    // or negative lifespan.
    if (!(c->emissionRate > 0)) c->emissionRate = c->maxParticles / std::max(c->life, 1e-3f);
    // Only the file name counts: the picture sits next to the plist (tools often write the full path
    // of the author's machine, and a path must not lead the engine elsewhere).
    c->textureFileName = r.str("textureFileName");
    // Both separators count, so "art\fx/star.png" becomes "star.png". A name that ends in a
    // separator becomes empty.
    if (auto slash = c->textureFileName.find_last_of("/\\"); slash != std::string::npos)
        c->textureFileName = c->textureFileName.substr(slash + 1);
    // These two name directories, so they are treated as no picture name.
    if (c->textureFileName == "." || c->textureFileName == "..") c->textureFileName.clear();
    std::string embedded = r.str("textureImageData");
    // Failures recorded by the reads above take effect here. From this point on, a bad picture
    // only logs a warning and the config is still returned.
    if (!r.ok()) return nullptr;
    if (!embedded.empty()) {
        std::vector<uint8_t> packed;
        if (!decodeBase64(embedded, packed)) {
            logWarn("particles: \"textureImageData\" is not base64; ignored");
        } else if (packed.size() >= 2 && (packed[0] == 0x1f || packed[0] == 0x78)) {
            // On failure inflateData leaves embeddedImage empty, as if the plist had no embedded
            // picture.
            if (!inflateData(packed, c->embeddedImage, kMaxEmbeddedImage))
                logWarn("particles: \"textureImageData\" cannot be unpacked; ignored");
        } else {
            c->embeddedImage = std::move(packed);  // a plain picture
        }
    }
    return c;
}

namespace {
AssetCache<ParticleConfig>& configCache() {
    static AssetCache<ParticleConfig> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& file) {
    return loadCachedAsset(configCache(), file, "particles",
                           [](const std::string& text, const std::string& full,
                              std::string& error) -> std::shared_ptr<const ParticleConfig> {
                               auto parsed = parse(text, error);
                               if (!parsed) return nullptr;
                               // parse() returns a const config that knows nothing of files, so a
                               // copy is made to fill in the path and directory.
                               auto config = std::make_shared<ParticleConfig>(*parsed);
                               config->path = full;
                               config->directory = directoryOf(full);
                               return config;
                           });
}

// Configs already handed out stay valid, since their holders share ownership.
void ParticleConfig::clearCache() { configCache().clear(); }

}  // namespace eng
