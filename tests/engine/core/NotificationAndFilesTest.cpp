// Notifications (removal during a post, payloads) and file access (search paths, refusals,
// the writable directory).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Boxed.h"
#include "engine/core/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

// Tests two shared services, the notification center and the file access layer, on the engine
// fixture. Both are singletons that outlive a test, so each fixture undoes what its tests changed:
// observers are removed by target, and search paths and the writable directory are set back. The
// notification tests change the observer list from inside callbacks and count the calls. The file
// tests build a small asset tree under the test's data directory and look names up in it.
class NotificationTest : public EngineTest {
protected:
    NotificationCenter* center() { return NotificationCenter::getInstance(); }
    void TearDown() override {
        // Runs after the test body, when the locals captured by the callbacks are gone, so no
        // notification may reach those observers any more. The targets serve only as keys here and
        // are not dereferenced.
        for (const void* t : targets) center()->removeAllObservers(t);
        EngineTest::TearDown();
    }
    std::vector<const void*> targets;
};

TEST_F(NotificationTest, ObserversThatRemoveThemselvesOrOthersDuringAPostAreHandledOnce) {
    int a = 0, b = 0, c = 0, late = 0;
    // Only the addresses matter: each variable stands for one observer, and its value is never
    // read.
    int ta, tb, tc, tl;
    targets = {&ta, &tb, &tc, &tl};
    // Two waiting screens both go on one message: each removes itself while the post runs.
    center()->addObserver(&ta, [&](Ref*) { ++a; center()->removeObserver(&ta, "GotMessage"); }, "GotMessage");
    center()->addObserver(&tb, [&](Ref*) {
        ++b;
        center()->removeAllObservers(&tb);
        center()->removeObserver(&tc, "GotMessage");  // a later observer removed: skipped in this post
        center()->addObserver(&tl, [&](Ref*) { ++late; }, "GotMessage");  // added: next post only
    }, "GotMessage");
    center()->addObserver(&tc, [&](Ref*) { ++c; }, "GotMessage");
    center()->postNotification("GotMessage");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(late, 0);
    center()->postNotification("GotMessage");
    // Still the 1 + 1 from the first post, so the second post reached none of the three removed
    // observers.
    EXPECT_EQ(a + b + c, 2);
    EXPECT_EQ(late, 1);
}

TEST_F(NotificationTest, APayloadArrivesAndAnObserverLayerMayCloseItselfInItsCallback) {
    struct Waiting : Layer {
        float seen = -1;
        void onHp(Ref* payload) {
            // Comes before removeFromParent() so that the center does not keep a registration for
            // a layer that is about to die.
            NotificationCenter::getInstance()->removeAllObservers(this);
            removeFromParent();                                  // its last owner lets go
            if (auto* box = dynamic_cast<BoxedFloat*>(payload)) seen = box->value;  // still alive
            log("hp %g", seen);
        }
    };
    Scene* scene = runScene();
    auto* w = makeAutoreleased<Waiting>();
    w->init();
    scene->addChild(w);
    // Drains the pool, which leaves the scene as the layer's only owner; without it the layer
    // would outlive the callback anyway and the test would prove nothing.
    frames(1);
    targets = {w};
    center()->addObserver(w, &Waiting::onHp, "HERO_HP");
    EXPECT_TRUE(center()->hasObserver(w, "HERO_HP"));
    center()->postNotification("HERO_HP", BoxedFloat::create(100.f));
    EXPECT_TRUE(logged("hp 100"));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The layer has removed its own observers and has left the scene, so TearDown has nothing to
    // undo for it.
    targets.clear();
}

TEST_F(NotificationTest, APostToOneTargetReachesOnlyThatTargetsObserver) {
    int shop = 0, dialog = 0, shopHeard = 0, dialogHeard = 0;
    targets = {&shop, &dialog};
    center()->addObserver(&shop, [&](Ref*) { ++shopHeard; }, "BuySuccess");
    center()->addObserver(&dialog, [&](Ref*) { ++dialogHeard; }, "BuySuccess");
    // Both targets observe this name, so dialogHeard staying at 0 shows that the post is matched
    // by target as well as by name.
    center()->postNotificationTo(&shop, "BuySuccess", BoxedInt::create(7));
    center()->postNotificationTo(&dialog, "BuyFailed");  // it does not observe that name
    center()->postNotificationTo(nullptr, "BuySuccess");  // nobody
    EXPECT_EQ(shopHeard, 1);
    EXPECT_EQ(dialogHeard, 0);
}

class FileUtilsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = files()->getSearchPaths();
        root = dataDir + "/assets";
        std::filesystem::create_directories(root + "/sub");
        std::ofstream(root + "/zoomModel.csv") << "1,2,3\n";
        std::ofstream(root + "/sub/inner.txt") << "x";
        // The first path does not exist, so every successful lookup also shows that the search
        // moves on to the next one.
        files()->setSearchPaths({dataDir + "/missing", root});
    }
    void TearDown() override {
        files()->setSearchPaths(saved);
        // Needed after the test that moves the writable directory; other tests expect it at
        // dataDir.
        files()->setWritablePath(dataDir);
        EngineTest::TearDown();
    }
    FileUtils* files() { return FileUtils::getInstance(); }
    std::vector<std::string> saved;
    std::string root;
};

TEST_F(FileUtilsTest, NamesResolveAlongTheSearchPathsAndNothingLeavesThem) {
    EXPECT_EQ(files()->fullPathForFilename("zoomModel.csv"), root + "/zoomModel.csv");
    EXPECT_EQ(files()->getStringFromFile("zoomModel.csv"), "1,2,3\n");
    EXPECT_EQ(files()->getDataFromFile("sub/inner.txt").size(), 1u);
    EXPECT_TRUE(files()->isFileExist("sub/inner.txt"));
    EXPECT_FALSE(files()->isFileExist("sub"));  // a directory is not a file

    // Both names with ".." lead back to a file that does exist, so the empty results come from the
    // refusal and not from a missing file.
    const char* refused[] = {"nothing.csv", "../assets/zoomModel.csv", "sub/../../assets/zoomModel.csv", ""};
    for (const char* name : refused) {
        EXPECT_TRUE(files()->getDataFromFile(name).empty()) << name;
        EXPECT_EQ(files()->fullPathForFilename(name), "") << name;
    }
    EXPECT_TRUE(logged("file not found: nothing.csv"));
    EXPECT_TRUE(logged("refusing"));
}

TEST_F(FileUtilsTest, ANewFrontPathWinsAndAFileWrittenLaterIsFound) {
    // Looked up once before the new path is added, so a remembered result would show up as the old
    // path below.
    EXPECT_EQ(files()->fullPathForFilename("zoomModel.csv"), root + "/zoomModel.csv");
    std::string front = dataDir + "/front";
    std::filesystem::create_directories(front);
    std::ofstream(front + "/zoomModel.csv") << "9\n";
    files()->addSearchPath(front, true);
    EXPECT_EQ(files()->fullPathForFilename("zoomModel.csv"), front + "/zoomModel.csv");

    // The same check for a miss: a failed lookup must not be remembered once the file has been
    // created.
    EXPECT_FALSE(files()->isFileExist("later.csv"));
    std::ofstream(root + "/later.csv") << "1\n";
    EXPECT_TRUE(files()->isFileExist("later.csv"));
}

TEST_F(FileUtilsTest, TheWritableDirectoryCanBeMovedAndFilesAreReplacedWhole) {
    std::string dir = dataDir + "/profile";
    files()->setWritablePath(dir);
    // The directory was set without a trailing slash, but getWritablePath() ends in one, so
    // callers can append a file name directly.
    EXPECT_EQ(files()->getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::string path = files()->getWritablePath() + "save.json";
    ASSERT_TRUE(files()->writeFileAtomically(path, "{\"a\":1}"));
    ASSERT_TRUE(files()->writeFileAtomically(path, "{\"a\":2}"));
    EXPECT_EQ(files()->getStringFromFile(path), "{\"a\":2}");
    // The temporary file beside the target must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Missing parent directories are not created by a write; it reports failure instead.
    EXPECT_FALSE(files()->writeFileAtomically(dataDir + "/no/such/dir/x", "y"));
}
