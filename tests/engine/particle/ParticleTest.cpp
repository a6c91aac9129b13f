/*
 * Checks the particle system from plist text to draw calls, without a window. Small helpers turn a
 * map of keys into a plist, which is either parsed directly for its fields and errors or written
 * to a per-test asset directory and loaded as a QuadParticleSystem. The system is then added to a
 * layer of a running scene, time is advanced frame by frame, and the tests read back the particle
 * count, particle state, log lines or recorded quads. The config cache is cleared around tests and
 * before reloads, because file names are reused with different contents.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Layer.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RecordingRenderer.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

using Keys = std::map<std::string, std::string>;  // key -> value element, e.g. "<real>1</real>"

// Packs data as one gzip stream, the form in which the test embeds a picture. The output buffer
// must hold the whole result, since deflate is called once with Z_FINISH and there is no loop to
// supply more space.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
    // compressBound is sized for the zlib wrapper; the extra 32 bytes cover the longer gzip header
    // and trailer.
    std::vector<uint8_t> out(compressBound(data.size()) + 32);
    z_stream z{};
    // Window bits of 15 plus 16 tell zlib to write a gzip wrapper instead of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string base64(const std::vector<uint8_t>& d) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < d.size(); i += 3) {
        // Three bytes become one 24-bit group, with missing bytes counted as zero and their digits
        // replaced by '=' below. A single byte 0x4D gives 0x4D0000, whose first two digits are 19
        // and 16, so the output is "TQ==".
        uint32_t n = d[i] << 16 | (i + 1 < d.size() ? d[i + 1] << 8 : 0) | (i + 2 < d.size() ? d[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < d.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < d.size() ? digits[n & 63] : '=';
        // i advances by 3, so this holds at every 19th group: 19 groups of 4 digits make lines of
        // 76 characters. The decoder therefore has to skip line breaks.
        if (i % 57 == 54) out += "\n";  // wrapped lines, as tools write them
    }
    return out;
}

std::string real(float v) { return "<real>" + std::to_string(v) + "</real>"; }

// A plist with a steady, variance-free emitter, overridden by `keys`.
std::string plist(const Keys& keys) {
    // emissionRate is left out on purpose of these base keys: it then follows from the others as
    // 10 particles / 1 s = 10 per second.
    Keys all = {{"maxParticles", "<integer>10</integer>"}, {"particleLifespan", real(1)},
                {"duration", real(-1)}, {"textureFileName", "<string>spark.png</string>"}};
    // An override can replace a base key but not remove it, which is why the case without
    // maxParticles spells out its own XML.
    for (auto& [k, v] : keys) all[k] = v;
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& [k, v] : all) s += "  <key>" + k + "</key>" + v + "\n";
    return s + "</dict>\n</plist>\n";
}

// Fixture with a running scene and a layer inside it. The layer can be paused or have its children
// counted without touching the scene.
class ParticleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ParticleConfig::clearCache();
        assetDir = dataDir + "/assets";
        std::filesystem::create_directories(assetDir);
        addAssetDir(assetDir);
        scene = runScene();
        screen = Layer::create();
        scene->addChild(screen);
    }
    void TearDown() override {
        ParticleConfig::clearCache();
        EngineTest::TearDown();
    }
    // Writes the plist and loads a system from it. The temporary stream closes at the end of its
    // statement, so the file is complete before create() reads it. The cache is cleared because
    // most callers reuse the same name. A failed load is reported but still returned as null,
    // since ASSERT cannot be used in a function that returns a value.
    QuadParticleSystem* make(const Keys& keys, const char* name = "fx.plist") {
        std::ofstream(assetDir + "/" + name) << plist(keys);
        ParticleConfig::clearCache();
        auto* p = QuadParticleSystem::create(name);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void writeSpark(const std::string& name) {
        std::vector<uint8_t> pixels(8 * 8 * 4, 255);
        std::string error;
        ASSERT_TRUE(writePng(assetDir + "/" + name, 8, 8, pixels.data(), error)) << error;
    }
    std::string assetDir;
    Scene* scene = nullptr;
    Layer* screen = nullptr;
};

TEST_F(ParticleTest, ReadsTheEmitterKeysWithTheirDefaults) {
    std::string error;
    auto c = ParticleConfig::parse(plist({{"emitterType", "<integer>1</integer>"},
                                          {"maxRadius", real(80)},
                                          {"startColorRed", real(0.5f)},
                                          {"blendFuncDestination", "<integer>1</integer>"},
                                          {"positionType", "<integer>2</integer>"},
                                          {"yCoordFlipped", "<true/>"}}),
                                   error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 10);
    EXPECT_EQ(c->mode, EmitterMode::Radial);
    EXPECT_EQ(c->positionType, PositionType::Grouped);
    EXPECT_FLOAT_EQ(c->maxRadius, 80);
    // The rate is not in the plist, so it is derived: 10 / 1 = 10.
    EXPECT_FLOAT_EQ(c->emissionRate, 10);  // maxParticles / particleLifespan
    EXPECT_FLOAT_EQ(c->startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c->startColor.g, 1);
    EXPECT_FLOAT_EQ(c->endSize, -1);
    // Only the destination factor was given, so SRC_ALPHA is the default source.
    EXPECT_EQ(c->blend, (BlendFunc{blend::SRC_ALPHA, blend::ONE}));
    EXPECT_EQ(c->textureFileName, "spark.png");

    // A directory written by the authoring tool is dropped: the picture sits next to the plist.
    for (const char* path : {"/Users/artist/fx/spark.png", "../../spark.png", "C:\\fx\\spark.png"}) {
        auto d = ParticleConfig::parse(plist({{"textureFileName", std::string("<string>") + path + "</string>"}}), error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->textureFileName, "spark.png") << path;
    }
}

// Runs every bad plist down two paths: parse() must return null with a reason containing the
// expected words, and create() must return null and log the file name.
TEST_F(ParticleTest, MalformedPlistsFailWithAReason) {
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    };
    const Case cases[] = {
        {"not XML", "<plist><dict>", "not XML"},
        {"empty", "", "not XML"},
        {"no dict", "<plist><array/></plist>", "<dict>"},
        {"no maxParticles", "<plist><dict><key>duration</key><real>1</real></dict></plist>", "maxParticles"},
        {"zero particles", plist({{"maxParticles", "<integer>0</integer>"}}), "1..10000"},
        {"too many particles", plist({{"maxParticles", "<integer>20000</integer>"}}), "1..10000"},
        {"unknown emitter type", plist({{"emitterType", "<integer>3</integer>"}}), "emitterType"},
        {"unknown position type", plist({{"positionType", "<integer>7</integer>"}}), "positionType"},
        {"number as string", plist({{"speed", "<string>fast</string>"}}), "not a number"},
        {"garbled number", plist({{"angle", "<real>12abc</real>"}}), "not a number"},
        {"infinite number", plist({{"gravityx", "<real>1e999</real>"}}), "usable number"},
        {"bad blend factor", plist({{"blendFuncSource", "<integer>5</integer>"}}), "blend factor"},
        {"negative blend factor", plist({{"blendFuncDestination", "<integer>-1</integer>"}}), "blend factor"},
        {"key without value", "<plist><dict><key>maxParticles</key></dict></plist>", "no value"},
        {"value without key", "<plist><dict><real>1</real></dict></plist>", "<key>"},
        {"texture name not a string", plist({{"textureFileName", "<real>1</real>"}}), "not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(ParticleConfig::parse(c.xml, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        // Each case rewrites bad.plist, so the cached config must go, and so must the log lines,
        // or a message from the previous case would satisfy the check.
        ParticleConfig::clearCache();
        logLines.clear();
        std::ofstream(assetDir + "/bad.plist") << c.xml;
        EXPECT_EQ(QuadParticleSystem::create("bad.plist"), nullptr);
        EXPECT_TRUE(logged("bad.plist"));
    }
    EXPECT_EQ(QuadParticleSystem::create("absent.plist"), nullptr);
    EXPECT_TRUE(logged("absent.plist"));
}

TEST_F(ParticleTest, EmitsAtTheRateUpToTheMaximum) {
    auto* fx = make({});  // 10 particles living 1 s: 10 per second
    screen->addChild(fx);
    seconds(0.5f);
    // 10 per second for 0.5 s is 5; one more or less is allowed for where the births fall between
    // frames.
    EXPECT_NEAR(static_cast<int>(fx->getParticleCount()), 5, 1);
    // A far higher rate fills the system but never beyond its maximum.
    fx->setEmissionRate(1000);
    // The count is checked after each single frame, so a particle that dies must be replaced
    // within that same frame.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_EQ(fx->getParticleCount(), 10u);
    }
    EXPECT_TRUE(fx->isActive());
}

// Emission ends at 0.5 s and a particle lives 0.5 s, so the last ones die at about 1 s. The checks
// fall at 0.4 s (emitting), 0.6 s (no longer active, particles left) and 1.2 s (empty and
// removed). Both pauses are in force throughout, so the simulation must not depend on the node's
// paused state.
TEST_F(ParticleTest, AFinishedSystemRemovesItselfWhileItsScreenIsPaused) {
    auto* fx = make({{"duration", real(0.5f)}, {"particleLifespan", real(0.5f)}, {"maxParticles", "<integer>20</integer>"}});
    fx->setAutoRemoveOnFinish(true);
    screen->addChild(fx);
    // The screen and (as a recursive pause would) the system itself are paused.
    screen->pause();
    fx->pause();
    seconds(0.4f);
    EXPECT_GT(fx->getParticleCount(), 0u);
    seconds(0.2f);
    EXPECT_FALSE(fx->isActive());
    EXPECT_EQ(screen->getChildrenCount(), 1u);  // the last particles still live
    seconds(0.6f);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, TimedRemovalEndsAnEndlessSystem) {
    auto* fx = make({});
    // Set before the system has a parent. The checks at 0.25 s and 0.35 s bracket the 0.3 s limit,
    // still with the screen paused.
    fx->removeAfter(0.3f);
    screen->addChild(fx);
    screen->pause();
    seconds(0.25f);
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    seconds(0.1f);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, ASystemOutOfTheTreeWaitsAndResumesInANewParent) {
    // The reference keeps the system alive while it has no parent to hold it.
    RefPtr<QuadParticleSystem> fx(make({}));
    frames(30);
    EXPECT_EQ(fx->getParticleCount(), 0u);
    screen->addChild(fx.get());
    frames(30);
    EXPECT_GT(fx->getParticleCount(), 0u);
    // Moved to another parent (a removal with cleanup first): it keeps simulating there.
    fx->removeFromParent();
    frames(30);
    // Read after the frames spent outside the tree, so the growth checked below can only come from
    // the new parent. The count must still be under the maximum of 10 here, or it could not grow.
    std::size_t before = fx->getParticleCount();
    scene->addChild(fx.get());
    frames(30);
    EXPECT_GT(fx->getParticleCount(), before);
}

// The particle is born at world (100, 100). The emitter then moves by 30 inside its holder, and
// the holder by 50. Free follows neither, Relative follows the holder only (150), Grouped follows
// both (130, then 180).
TEST_F(ParticleTest, PositionTypesDecideWhatParticlesFollow) {
    struct Case {
        PositionType type;
        Vec2 afterEmitterMoves, afterParentMoves;  // world position of the first particle
    };
    const Case cases[] = {
        {PositionType::Free, {100, 100}, {100, 100}},
        {PositionType::Relative, {100, 100}, {150, 100}},
        {PositionType::Grouped, {130, 100}, {180, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* holder = Node::create();
        holder->setPosition(100, 100);
        screen->addChild(holder);
        // One particle with a long life, so the particle at index 0 is the same one in each check.
        auto* fx = make({{"maxParticles", "<integer>1</integer>"}, {"particleLifespan", real(10)},
                         {"emissionRate", real(1000)}});
        fx->setPositionType(c.type);
        holder->addChild(fx);
        frames(2);
        ASSERT_EQ(fx->getParticleCount(), 1u);
        fx->setPosition(30, 0);
        // No frame runs between the move and this read, so worldPositionOf has to work from the
        // current transforms.
        EXPECT_NEAR(fx->worldPositionOf(fx->getParticles()[0]).x, c.afterEmitterMoves.x, 1e-3);
        holder->setPosition(150, 100);
        EXPECT_NEAR(fx->worldPositionOf(fx->getParticles()[0]).x, c.afterParentMoves.x, 1e-3);
        EXPECT_NEAR(fx->worldPositionOf(fx->getParticles()[0]).y, c.afterParentMoves.y, 1e-3);
        holder->removeFromParent();
    }
}

TEST_F(ParticleTest, GravityAndRadialMotionWithChangingLook) {
    auto* thrown = make({{"maxParticles", "<integer>1</integer>"}, {"particleLifespan", real(2)}, {"emissionRate", real(1000)},
                         {"angle", real(90)}, {"speed", real(100)}, {"gravityy", real(-100)},
                         {"startParticleSize", real(20)}, {"finishParticleSize", real(0)},
                         {"finishColorAlpha", real(0)}, {"rotationEnd", real(180)}});
    // A second file name keeps this plist apart from the one just written for the other system.
    auto* circling = make({{"maxParticles", "<integer>1</integer>"}, {"particleLifespan", real(1)}, {"emissionRate", real(1000)},
                           {"emitterType", "<integer>1</integer>"}, {"maxRadius", real(100)},
                           {"minRadius", real(0)}, {"rotatePerSecond", real(90)}},
                          "radial.plist");
    screen->addChild(thrown);
    screen->addChild(circling);
    frames(1);  // both are born in this frame
    seconds(0.5f);
    ASSERT_EQ(thrown->getParticleCount(), 1u);
    ASSERT_EQ(circling->getParticleCount(), 1u);
    const Particle& p = thrown->getParticles()[0];
    // y = v t - g t^2 / 2 = 50 - 12.5 after 0.5 s (the integration step costs a little).
    EXPECT_NEAR(p.pos.y, 37.5f, 1.5f);
    EXPECT_NEAR(p.pos.x, 0, 1e-3);
    // A quarter of the 2 s life has passed: size 20 to 0 gives 15, alpha 1 to 0 gives 0.75,
    // rotation 0 to 180 gives 45.
    EXPECT_NEAR(p.size, 15, 0.3f);
    EXPECT_NEAR(p.color.a, 0.75f, 0.02f);
    EXPECT_NEAR(p.rotation, 45, 1);

    const Particle& q = circling->getParticles()[0];
    // Half of the 1 s life has passed: the radius shrinks from 100 to 50, and 90 degrees per
    // second turns it by 45.
    EXPECT_NEAR(q.radius, 50, 2);
    EXPECT_NEAR(radToDeg(q.pos.angle()), 45, 1.5f);
}

TEST_F(ParticleTest, EmbeddedPicturesAreUnpackedAndShown) {
    writeSpark("embedded.png");
    std::ifstream in(assetDir + "/embedded.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Built in the reverse order of unpacking: the PNG bytes are gzipped, then written as wrapped
    // base64.
    std::string embedded = "<string>" + base64(gzip(png)) + "</string>";

    std::string error;
    auto c = ParticleConfig::parse(plist({{"textureImageData", embedded}}), error);
    ASSERT_TRUE(c) << error;
    // The unpacked bytes must equal the PNG file itself, still encoded; decoding to pixels comes
    // later.
    EXPECT_EQ(c->embeddedImage, png);

    // Without the named file the embedded picture is the texture.
    auto* fx = make({{"textureImageData", embedded}, {"textureFileName", "<string>gone.png</string>"}});
    ASSERT_NE(fx->getTexture(), nullptr);
    EXPECT_EQ(fx->getTexture()->getPixelsWide(), 8);

    // Damaged embedded data is only logged: the effect still loads.
    auto damaged = ParticleConfig::parse(plist({{"textureImageData", "<string>H4sI!!</string>"}}), error);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->embeddedImage.empty());
    EXPECT_TRUE(logged("textureImageData"));
}

TEST_F(ParticleTest, DrawsLiveParticlesAsOneBatchOfQuads) {
    writeSpark("spark.png");
    auto* fx = make({{"maxParticles", "<integer>5</integer>"}, {"emissionRate", real(1000)},
                     {"particleLifespan", real(10)}, {"startParticleSize", real(10)},
                     {"blendFuncDestination", "<integer>1</integer>"}, {"startColorAlpha", real(0.5f)}});
    ASSERT_NE(fx->getTexture(), nullptr);
    fx->setPosition(100, 200);
    screen->addChild(fx);
    frames(1);
    ASSERT_EQ(fx->getParticleCount(), 5u);
    // The plist has no positionType, so this move also shows that Free is the default: the quads
    // must stay around x = 100.
    fx->setPosition(300, 200);  // free particles stay where they were born

    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    director()->drawScene();
    // The recorder is a local object, so the director must drop its pointer before the test ends.
    director()->setRenderer(nullptr);
    auto calls = renderer.colorCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Five particles at 4 vertices and 2 triangles each, in a single call.
    EXPECT_EQ(calls[0]->vertices.size(), 20u);
    EXPECT_EQ(calls[0]->triangles(), 10u);
    EXPECT_EQ(calls[0]->texture.get(), fx->getTexture());
    // A straight-alpha additive pair drawn with premultiplied colours.
    EXPECT_EQ(calls[0]->blend, (BlendFunc{blend::ONE, blend::ONE}));
    // The alpha of 0.5 is already multiplied into the colour, 0.5 * 255 rounded to 128 in all four
    // channels. That is why the source factor above is ONE; SRC_ALPHA would apply the alpha twice.
    EXPECT_EQ(calls[0]->vertices[0].color, (Color4B{128, 128, 128, 128}));
    const Vertex* v = calls[0]->vertices.data();
    // Vertices 0 and 3 are opposite corners, so their midpoint is the particle's centre and their
    // x distance its size.
    EXPECT_NEAR((v[0].pos.x + v[3].pos.x) / 2, 100, 1e-3);
    EXPECT_NEAR(v[3].pos.x - v[0].pos.x, 10, 1e-3);
    EXPECT_FLOAT_EQ(v[0].v, 1);
    EXPECT_FLOAT_EQ(v[3].u, 1);
}

// A missing picture is not a load error: make() still expects a system, which has a null texture,
// and the log names the file.
TEST_F(ParticleTest, AMissingPictureDrawsPlainSquares) {
    auto* fx = make({{"textureFileName", "<string>nowhere.png</string>"}});
    EXPECT_EQ(fx->getTexture(), nullptr);
    EXPECT_TRUE(logged("nowhere.png"));
}

}  // namespace
