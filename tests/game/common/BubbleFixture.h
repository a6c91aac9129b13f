/*
 * Gives each test its own bubble sheet, skeleton and particle effect as real files, which the
 * engine finds by name through a search path put in front of the others. SetUp writes the files,
 * empties the animation caches and recreates the shared user, so a test does not depend on what
 * ran before it. The sheet stays unloaded until the test itself causes the load. TearDown undoes
 * this, since the caches, the search paths and the user outlive a single test.
 */
#pragma once
// A private bubble sheet, skeleton and particle effect written to this test's directory, so the
// bubble and animation classes load them by name exactly as in the game.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profile/UserInfo.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"

class BubbleTest : public testing_support::EngineTest {
protected:
    // Frames of the test sheet; everything else is missing on purpose.
    static std::vector<std::string> frameNames() {
        // The position in this list fixes a frame's place on the sheet. Names left out matter too:
        // yellow_no.png has no glyph twin and yellow.png is absent, and tests rely on both.
        return {"red_no.png",         "red_no2.png",         "yellow_no.png",   "yellow_no2.png",  "blue_no.png",
                "purple_no.png",      "green_no.png",        "white_no.png",    "no_bomb.png",     "no_gold.png",
                "bullet_kong.png",    "bullet_shihua.png",   "bullet_shihua2.png", "bullet_shihua1.png",
                "bullet_muban.png",   "bullet_cili.png",     "bullet_timeblt.png", "red_bullet.png", "bullet_key.png",
                "bullet_muban2.png",  "red_no_glyph.png",    "red_bullet_glyph.png", "red_no2_glyph.png"};
    }

    void SetUp() override {
        EngineTest::SetUp();
        assetDir = dataDir + "/assets";
        std::filesystem::create_directories(assetDir);
        // Copied before the test directory goes in front, or TearDown would restore a list that
        // still holds it.
        savedPaths_ = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->addSearchPath(assetDir, true);
        writeSheet("allBubbles01.plist");
        write("field.json", kFieldSkeleton);
        write("field.txt", "page field.png 8 8\n");
        write("spark.plist", kShortSpark);
        // Cleared once the files are written, so the first load by name reads them and not an
        // entry kept under the same name.
        clearCaches();
        UserInfo::resetShared();
        UserInfo::shardUserInfo();
        // Start every test with the bubble sheet out of the cache, to see the lazy load.
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("allBubbles01.plist");
    }
    void TearDown() override {
        UserInfo::resetShared();
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("allBubbles01.plist");
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        clearCaches();
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // write returns; binary mode keeps line feeds as they are.
        std::ofstream(assetDir + "/" + name, std::ios::binary) << text;
    }
    void writeSheet(const std::string& plist) {
        std::string frames;
        int i = 0;
        for (const auto& name : frameNames()) {
            // Eight cells of 64 to a row, each with a 60 x 60 frame: index 10, bullet_kong.png,
            // gets x = 2 * 64 = 128 and y = 1 * 64 = 64. The 512 x 256 size given below has room
            // for 32 names; more would need a taller sheet.
            int x = (i % 8) * 64, y = (i / 8) * 64;
            ++i;
            frames += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + "," +
                      std::to_string(y) +
                      "},{60,60}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceSize</key><string>{60,60}</string></dict>";
        }
        write(plist,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                  frames +
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
                  "<string>testBubbles.png</string><key>size</key><string>{512,256}</string></dict></dict></plist>\n");
    }
    static void clearCaches() {
        eng::SkeletonData::clearCache();
        eng::Atlas::clearCache();
        eng::ParticleConfig::clearCache();
    }

    // "cili" 1 s, cili1..cili4 0.5 s each, "walk" 1 s; no pictures.
    static constexpr const char* kFieldSkeleton = R"({
      "skeleton": { "name": "field" },
      "bones": [ { "name": "root" }, { "name": "tip", "parent": "root", "x": 5 } ],
      "slots": [],
      "skins": { "default": {} },
      "animations": {
        "field": { "duration": 1 }, "cili": { "duration": 1 }, "walk": { "duration": 1 },
        "cili1": { "duration": 0.5 }, "cili2": { "duration": 0.5 },
        "cili3": { "duration": 0.5 }, "cili4": { "duration": 0.5 }
      }
    })";
    // Emits for 0.1 s; every particle lives 0.2 s.
    static constexpr const char* kShortSpark = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>10</integer>
  <key>duration</key><real>0.1</real>
  <key>particleLifespan</key><real>0.2</real>
</dict></plist>
)";

    std::string assetDir;

private:
    std::vector<std::string> savedPaths_;
};
