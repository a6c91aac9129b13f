// Every skeleton, atlas and particle file the asset generator wrote must load: a fault in the generator
// or in a hand-written file shows here rather than as a missing animation in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/particle/ParticleConfig.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> assetFiles(const std::string& extension) {
    std::vector<fs::path> out;
    for (const char* root : {BUBBLE_BUILD_ASSETS, BUBBLE_SOURCE_ASSETS}) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && it->path().extension() == extension) out.push_back(it->path());
    }
    return out;
}

TEST(AssetFiles, EverySkeletonAtlasAndParticleFileLoads) {
    int skeletons = 0, atlases = 0, particles = 0;
    for (const auto& p : assetFiles(".json")) {
        std::string text = readFile(p);
        if (text.find("\"bones\"") == std::string::npos) continue;  // layouts and other JSON
        std::string error;
        auto data = eng::SkeletonData::parse(text, error);
        EXPECT_TRUE(data) << p << ": " << error;
        ++skeletons;
        // The atlas of the same name, when there is one, must hold every picture the skeleton names.
        fs::path atlasPath = fs::path(p).replace_extension(".txt");
        if (!data || !fs::exists(atlasPath)) continue;
        auto atlas = eng::Atlas::parse(readFile(atlasPath), error);
        if (!atlas) continue;  // reported below
        for (const auto& a : data->attachments)
            EXPECT_NE(atlas->findRegion(a.region), nullptr) << p << ": region " << a.region << " not in " << atlasPath;
    }
    for (const auto& p : assetFiles(".txt")) {
        std::string text = readFile(p);
        if (text.rfind("page ", 0) != 0 && text.find("\npage ") == std::string::npos) continue;
        std::string error;
        EXPECT_TRUE(eng::Atlas::parse(text, error)) << p << ": " << error;
        ++atlases;
    }
    for (const auto& p : assetFiles(".plist")) {
        std::string text = readFile(p);
        if (text.find("<key>maxParticles</key>") == std::string::npos) continue;  // sprite sheets
        std::string error;
        EXPECT_TRUE(eng::ParticleConfig::parse(text, error)) << p << ": " << error;
        ++particles;
    }
    if (skeletons + atlases + particles == 0) GTEST_SKIP() << "no generated skeleton or particle assets yet";
    RecordProperty("skeletons", skeletons);
    RecordProperty("atlases", atlases);
    RecordProperty("particles", particles);
}

}  // namespace
