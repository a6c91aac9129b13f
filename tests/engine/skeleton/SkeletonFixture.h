/*
 * Supplies the robot's skeleton and atlas texts and a fixture that writes them out and registers
 * their directory for asset lookup. A derived fixture must call this SetUp before its own work,
 * because it fills assetDir, which write() needs, and empties the skeleton and atlas caches.
 * Expected numbers in the tests are worked out from these two texts, so a changed value here
 * changes what they must expect.
 */
#pragma once
// A small skeleton written to a private asset directory, so tests load it by name as the game does.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "support/EngineTest.h"

// root -> arm (at 10,0 turned 90 degrees) -> hand (20 along the arm). "walk" lasts 1 s, "jump" 0.5 s,
// "idle" 2 s (explicit duration, no keys).
inline const char* kTestSkeleton = R"({
  "skeleton": { "name": "robot" },
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90, "length": 20 },
    { "name": "hand", "parent": "arm", "x": 20 }
  ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "arm", "bone": "arm", "attachment": "arm", "color": "ff000080" },
    { "name": "glow", "bone": "hand", "blend": "additive" }
  ],
  "skins": {
    "default": {
      "body": { "body": { "width": 100, "height": 50 } },
      "arm": { "arm": { "x": 30, "width": 20, "height": 4 } },
      "glow": { "glow": {} }
    },
    "gold": { "body": { "body": { "region": "body_gold", "width": 100, "height": 50 } } }
  },
  "animations": {
    "walk": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "jump": { "bones": { "root": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 0, "y": 10 } ] } },
              "slots": { "glow": { "attachment": [ { "time": 0, "name": "glow" }, { "time": 0.25, "name": null } ] } } },
    "step": { "bones": { "root": { "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" },
                                                  { "time": 1, "x": 8, "y": 0 } ] } } },
    "idle": { "duration": 2 }
  },
  "events": { "shot": {} }
})";

// A region line gives x, y, width and height in page pixels, with the size before turning: arm,
// marked rotated, covers 4 x 20 on the page.
inline const char* kTestAtlas = R"(# robot atlas
page robot.png 128 64
region body 0 0 100 50
region arm 100 0 20 4 rotated
region body_gold 0 50 10 10 offset 1 -1 orig 12 12
region glow 110 0 8 8
)";

class SkeletonTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The caches outlive a single test and the file names repeat, so entries are dropped both
        // before and after each test.
        eng::SkeletonData::clearCache();
        eng::Atlas::clearCache();
        assetDir = dataDir + "/assets";
        std::filesystem::create_directories(assetDir);
        addAssetDir(assetDir);
        write("robot.json", kTestSkeleton);
        write("robot.txt", kTestAtlas);
    }
    void TearDown() override {
        eng::SkeletonData::clearCache();
        eng::Atlas::clearCache();
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the caller loads it. An existing file is replaced.
        std::ofstream(assetDir + "/" + name, std::ios::binary) << text;
    }
    std::string assetDir;
};
