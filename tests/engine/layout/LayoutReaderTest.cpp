// Reading layout files: creation by class, member binding and selector resolution in order, the
// loaded callbacks, owners, nesting, and every kind of bad input reported as an error.
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/label/TextLabel.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

// Reads layouts through LayoutReader and checks the nodes built, the errors collected and the
// order of the calls made on the way. The reader creates the test classes through loaders
// registered in SetUp, offers members and selectors to a Receiver, and tells listeners when a node
// is loaded. Those steps are written as strings to one list reached through this pointer, which is
// set for the length of a test. The widgets' callbacks write to the same list, so taps can be
// checked in the same way.
std::vector<std::string>* g_events = nullptr;
// Does nothing while the pointer is null, so calls outside a test's set-up and tear-down are
// ignored.
void record(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

// Keeps a table of member slots and answers the selectors it knows.
class Receiver : public MemberBinder, public SelectorResolver {
public:
    // Plain pointers that hold no reference: the tree must stay alive while a test uses them.
    std::map<std::string, Node*> members;
    std::set<std::string> known;
    std::set<std::string> menuSelectors, controlSelectors;

    // Records the name before deciding, so refused names show up in the list too. Returning false
    // is what makes the reader report an unbound member.
    bool onAssignMember(Ref*, const std::string& name, Node* node) override {
        record("member:" + name);
        if (!known.count(name)) return false;
        members[name] = node;
        return true;
    }
    // An empty callback means the selector is unknown, which the reader turns into an error. The
    // lambda copies the name, because it is called long after this function has returned.
    MenuCallback onResolveMenuSelector(Ref*, const std::string& name) override {
        record("menu:" + name);
        if (!menuSelectors.count(name)) return {};
        return [name](Ref*) { record("called:" + name); };
    }
    // Follows the same rule as the menu version, but the callback also takes the control event,
    // which is ignored here.
    ControlCallback onResolveControlSelector(Ref*, const std::string& name) override {
        record("control:" + name);
        if (!controlSelectors.count(name)) return {};
        return [name](Ref*, ControlEvent) { record("called:" + name); };
    }
};

class LayoutTestScreen : public Layer, public Receiver, public NodeLoadedListener {
public:
    // Registration names just the class, and the recorded event proves that the loader comes
    // through here. The accepted names are filled in before returning, since the reader starts
    // binding right afterwards.
    static LayoutTestScreen* create() {
        record("create:LayoutTestScreen");
        auto* s = new LayoutTestScreen();
        s->init();
        s->known = {"shade", "panel", "menu", "soundToggle", "buyButton"};
        s->menuSelectors = {"soundCall"};
        s->controlSelectors = {"buyCall"};
        s->autorelease();
        return s;
    }
    void onNodeLoaded(Node*) override { record("loaded:LayoutTestScreen"); }
};

// Listens for loading but binds nothing itself, so it shows that a nested custom class does not
// take over binding: its member goes to the screen at the root.
class LayoutTestPanel : public Node, public NodeLoadedListener {
public:
    static LayoutTestPanel* create() {
        record("create:LayoutTestPanel");
        auto* p = new LayoutTestPanel();
        p->autorelease();
        return p;
    }
    // Keeps the child count as it was at the moment of the call, so a test can prove that the
    // children were attached before the listener was told.
    void onNodeLoaded(Node* node) override { record("loaded:LayoutTestPanel"); childrenAtLoad = node->getChildrenCount(); }
    std::size_t childrenAtLoad = 0;
};

// A screen that owns a layout read for it (its members and selectors land here).
class OwnerScreen : public Ref, public Receiver {};

}  // namespace

class LayoutReaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layoutErrorsFailTest = false;  // these tests read faulty layouts on purpose
        // Must be set before the first read, or the events of that read would be lost.
        g_events = &events;
        addAssetDir(std::string(BUBBLE_TEST_SOURCE_DIR) + "/engine/layout/data");
        auto* lib = LoaderRegistry::getInstance();
        // The registry is shared by the whole process, so TearDown takes both classes out again.
        lib->registerClass<LayoutTestScreen>("LayoutTestScreen");
        lib->registerClass<LayoutTestPanel>("LayoutTestPanel");
        scene = runScene();
    }
    void TearDown() override {
        LoaderRegistry::getInstance()->unregisterNodeLoader("LayoutTestScreen");
        LoaderRegistry::getInstance()->unregisterNodeLoader("LayoutTestPanel");
        // Cleared before the base tears the engine down, so nothing records into the list during
        // or after that.
        g_events = nullptr;
        EngineTest::TearDown();
    }
    std::vector<std::string> events;
    Scene* scene = nullptr;
};

TEST_F(LayoutReaderTest, BindsMembersAndResolvesBothSelectorKindsInOrder) {
    LayoutReader reader;
    // In strict mode a single error makes the read return null, so the check on the root below
    // also shows that the file was read without errors.
    reader.setStrict(true);
    Node* root = reader.readNodeGraphFromFile("LayoutTestScreen.ccbi");
    ASSERT_NE(root, nullptr) << (reader.hasErrors() ? reader.getErrors().front() : "");
    auto* screen = dynamic_cast<LayoutTestScreen*>(root);
    ASSERT_NE(screen, nullptr) << "the root is made by the class's loader";

    // The walk goes depth first. A node is created, its selector is resolved, then its member is
    // bound, and only then do its children follow. The loaded call comes after the children, so
    // the panel's arrives before the menu is bound and the root's comes last of all.
    const std::vector<std::string> expected = {
        "create:LayoutTestScreen", "member:shade",
        "create:LayoutTestPanel",  "member:panel",
        "loaded:LayoutTestPanel",  "member:menu",
        "menu:soundCall",          "member:soundToggle",
        "control:buyCall",         "member:buyButton",
        "loaded:LayoutTestScreen",
    };
    EXPECT_EQ(events, expected);

    // Properties: percentages of the parent, anchor, tag, z, names, colours.
    Node* shade = screen->members["shade"];
    EXPECT_EQ(shade->getContentSize(), Size(640, 480));
    EXPECT_EQ(shade->getOpacity(), 128);
    auto* panel = dynamic_cast<LayoutTestPanel*>(screen->members["panel"]);
    ASSERT_NE(panel, nullptr);
    // Half of the 640 by 480 area that the shade fills.
    EXPECT_EQ(panel->getPosition(), Vec2(320, 240));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_EQ(panel->getZOrder(), 3);
    // The one child is the pin checked below, and it was already in place when the panel's loaded
    // call came.
    EXPECT_EQ(panel->childrenAtLoad, 1u);
    EXPECT_EQ(panel->getChildByName("pin")->getPosition(), Vec2(100, 100));

    auto* toggle = dynamic_cast<MenuItemToggle*>(screen->members["soundToggle"]);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 60));
    auto* button = dynamic_cast<ControlButton*>(screen->members["buyButton"]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 4);
    EXPECT_EQ(button->getContentSize(), Size(160, 80));
    EXPECT_EQ(button->getBackground()->getContentSize(), Size(160, 80)) << "nine-slice background stretched";

    // The resolved selectors are what the widgets call, only inside their areas.
    scene->addChild(root);
    frames(1);
    // Drops the events of the read, leaving just what the taps cause.
    events.clear();
    tap({100, 800});
    tap({131, 800});  // just right of the 60-wide toggle
    tap({320, 200});
    // The button is 80 high around y 200, so its top edge is at 240 and this tap misses by one.
    tap({320, 241});  // above the button
    EXPECT_EQ(events, (std::vector<std::string>{"called:soundCall", "called:buyCall"}));
    // The toggle began at index 1 and one tap moved it to 0; if the near miss had counted, it
    // would have moved again.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(LayoutReaderTest, UnboundMemberIsAnErrorAndStrictReadsFail) {
    // The same faulty file is read both ways: the error list is the same, and strictness decides
    // only whether the tree is returned.
    for (bool strict : {false, true}) {
        LayoutReader reader;
        reader.setStrict(strict);
        Node* root = reader.readNodeGraphFromFile("LayoutTestUnknownMember.ccbi");
        ASSERT_EQ(reader.getErrors().size(), 1u) << "strict=" << strict;
        EXPECT_NE(reader.getErrors()[0].find("member 'noSuchMember'"), std::string::npos) << reader.getErrors()[0];
        // The message also gives the file and the place in the tree, so a faulty node can be found
        // in a large layout.
        EXPECT_NE(reader.getErrors()[0].find("layouts/LayoutTestUnknownMember.json: root/1"), std::string::npos)
            << reader.getErrors()[0];
        EXPECT_EQ(root == nullptr, strict);
    }
    EXPECT_TRUE(logged("noSuchMember"));

    // The default is static and picked up when a reader is constructed. It has to be put back to
    // false, or readers made later in the same process would be strict.
    LayoutReader::setStrictByDefault(true);
    EXPECT_TRUE(LayoutReader().isStrict());
    LayoutReader::setStrictByDefault(false);

    std::vector<std::string> hooked;
    // The hook is shared by all readers and writes to a local vector. It must be removed before
    // that vector goes out of scope, which is why it is reset right after the read.
    LayoutReader::setErrorHook([&](const std::string& line) { hooked.push_back(line); });
    LayoutReader().readNodeGraphFromFile("LayoutTestUnknownMember.ccbi");
    LayoutReader::setErrorHook({});
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_NE(hooked[0].find("noSuchMember"), std::string::npos);
}

TEST_F(LayoutReaderTest, OwnerReceivesMembersOfALayoutReadIntoAScrollView) {
    OwnerScreen owner;
    owner.known = {"paoSC", "rowButton", "caption"};
    owner.controlSelectors = {"rowCall"};
    LayoutReader reader;
    reader.setStrict(true);
    // With an owner passed in, the names bound for it go there, including those from the layout
    // nested inside the scroll view.
    Node* root = reader.readNodeGraphFromFile("LayoutTestCannon.ccbi", &owner);
    ASSERT_NE(root, nullptr) << (reader.hasErrors() ? reader.getErrors().front() : "");
    auto* view = dynamic_cast<ScrollView*>(owner.members["paoSC"]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize(), Size(300, 200));
    EXPECT_EQ(view->getDirection(), ScrollDirection::Vertical);
    EXPECT_EQ(view->getTouchPriority(), -128);
    // The content is 600 high in a view of 200, so there are 400 points to scroll, which the taps
    // below depend on.
    EXPECT_EQ(view->getContentSize(), Size(300, 600)) << "the nested root's size becomes the content size";
    auto* rowButton = dynamic_cast<ControlButton*>(owner.members["rowButton"]);
    ASSERT_NE(rowButton, nullptr);
    EXPECT_EQ(rowButton->getPositionX(), 150);
    auto* caption = dynamic_cast<TextLabel*>(owner.members["caption"]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "升级");

    // The row button answers only while scrolled into the view.
    scene->addChild(root);
    frames(1);
    // The lowest offset is 200 - 600 = -400. Going from there to offset 0 moves the button up by
    // 400, from y 190 to y 590.
    view->setContentOffset(view->minContainerOffset());  // top of the list: the button at (170, 190)
    events.clear();
    tap({170, 190});
    view->setContentOffset({0, 0});  // button now at (170, 590), outside the 30..230 view
    tap({170, 590});
    // One call for two taps on the button: the second hit it where it stands, but outside the
    // visible part of the view.
    EXPECT_EQ(events, std::vector<std::string>{"called:rowCall"});
}

// The .ccbi ending is replaced, .json is kept, and a bare name gets .json added; all three end up
// under layouts/.
TEST_F(LayoutReaderTest, LayoutNamesMapToJsonFiles) {
    EXPECT_EQ(LayoutReader::layoutFileFor("BubbleGameScene.ccbi"), "layouts/BubbleGameScene.json");
    EXPECT_EQ(LayoutReader::layoutFileFor("PaotaiSC.json"), "layouts/PaotaiSC.json");
    EXPECT_EQ(LayoutReader::layoutFileFor("update"), "layouts/update.json");
}

TEST_F(LayoutReaderTest, MalformedInputIsReportedNeverFatal) {
    // The error field is a fragment that some reported message must contain, so wording around it
    // may change freely.
    struct Case { const char* what; std::string json; const char* error; };
    // Puts the fault in a child of a valid root, so the test can also ask whether the root
    // survives it.
    auto wrap = [](const std::string& child) {
        return R"({"root": {"kind": "node", "class": "LayoutTestScreen", "children": [)" + child + "]}}";
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"root\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "one JSON object"},
        {"no root", "{}", "no 'root'"},
        {"future format", R"({"format": 2, "root": {}})", "unsupported format"},
        {"unknown kind", wrap(R"({"kind": "button"})"), "unknown kind 'button'"},
        {"unknown class", wrap(R"({"class": "Nobody"})"), "no loader is registered for class 'Nobody'"},
        {"class of another kind", wrap(R"({"kind": "menu", "class": "LayoutTestPanel"})"), "is not a menu"},
        {"typo in a key", wrap(R"({"postion": [1, 2]})"), "unknown key 'postion'"},
        {"bad percentage", wrap(R"({"position": ["half", 3]})"), "bad percentage"},
        {"position not a pair", wrap(R"({"position": 5})"), "pair"},
        {"huge number", wrap(R"({"rotation": 1e300})"), "out of range"},
        {"colour out of range", wrap(R"({"color": [0, 300, 0]})"), "0..255"},
        {"tag not an integer", wrap(R"({"tag": 1.5})"), "'tag' must be an integer"},
        {"children not an array", wrap(R"({"children": {}})"), "'children' must be an array"},
        {"child not an object", wrap("3"), "must be a JSON object"},
        {"unresolved menu selector", wrap(R"({"kind": "menu", "children": [{"kind": "menuItemSprite", "menuSelector": "nope"}]})"),
         "menu selector 'nope'"},
        {"unresolved control selector", wrap(R"({"kind": "controlButton", "controlSelector": "nope"})"), "control selector 'nope'"},
        {"member for a missing owner", wrap(R"({"member": "shade", "memberOf": "owner"})"), "without an owner"},
        {"missing picture", wrap(R"({"kind": "sprite", "file": "no_such_picture.png"})"), "no_such_picture.png"},
        {"missing nested layout", wrap(R"({"kind": "layout", "file": "NoSuchLayout.ccbi"})"), "no such layout file"},
        {"layout including itself", wrap(R"({"kind": "layout", "file": "LayoutTestLoop.ccbi"})"), "includes itself"},
        {"empty toggle", wrap(R"({"kind": "menuItemToggle"})"), "non-empty 'items'"},
        {"bad atlas label", wrap(R"({"kind": "label", "font": "atlas", "charMap": "d.png", "itemWidth": 0, "itemHeight": 9})"),
         "itemWidth"},
        {"bad direction", wrap(R"({"kind": "scrollView", "direction": "diagonal"})"), "'direction'"},
    };
    for (const Case& c : cases) {
        LayoutReader reader;
        // No owner is passed, which the "member for a missing owner" row relies on.
        Node* root = reader.readNodeGraphFromString(c.json, nullptr, {}, "case.json");
        // Stops the test here if there is no error, because the failure message below reads the
        // first one.
        ASSERT_TRUE(reader.hasErrors()) << c.what;
        bool found = false;
        // Any of the errors may match, since one fault can lead to more than one message.
        for (auto& e : reader.getErrors()) found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": got " << reader.getErrors().front();
        // Whatever could be built still comes back when not strict (the root survives bad children).
        if (c.json.find("LayoutTestScreen") != std::string::npos) EXPECT_NE(root, nullptr) << c.what;
        // The same reader and input are used again, so strictness is the one setting that differs,
        // and now even a fault in a child costs the whole tree.
        reader.setStrict(true);
        EXPECT_EQ(reader.readNodeGraphFromString(c.json), nullptr) << c.what;
    }
}

TEST_F(LayoutReaderTest, ImageReferencesPreferSheetFramesThenFiles) {
    Texture2D* texture = TextureCache::getInstance()->addImage("layout_test_on.png");
    ASSERT_NE(texture, nullptr);
    // The frame is a 30 by 20 piece of the picture under a name of its own, so the sizes below
    // reveal which source was used.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 30, 20)), "sheet_frame.png");
    const std::string json = R"({"root": {"kind": "node", "children": [
        {"kind": "sprite", "frame": "sheet_frame.png"},
        {"kind": "sprite", "file": "layout_test_off.png"},
        {"kind": "nineSliceSprite", "frame": "sheet_frame.png", "preferredSize": [90, 50]},
        {"kind": "menu", "children": [{"kind": "menuItemImage", "normal": "sheet_frame.png", "selected": "layout_test_off.png"}]}
    ]}})";
    LayoutReader reader;
    Node* root = reader.readNodeGraphFromString(json);
    ASSERT_NE(root, nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_FALSE(reader.hasErrors()) << reader.getErrors().front();
    const auto& c = root->getChildren();
    EXPECT_EQ(c[0]->getContentSize(), Size(30, 20)) << "the frame, not the picture";
    EXPECT_EQ(c[1]->getContentSize(), Size(60, 60));
    // The preferred size wins over the frame's own 30 by 20.
    EXPECT_EQ(c[2]->getContentSize(), Size(90, 50));
    auto* item = dynamic_cast<MenuItemSprite*>(c[3]->getChildren().at(0));
    ASSERT_NE(item, nullptr);
    // The item takes the size of its normal image, which came from the sheet. Its selected image
    // names no frame, so it was loaded as a file and is 60 by 60.
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    EXPECT_EQ(item->getSelectedImage()->getContentSize(), Size(60, 60));

    // Saying "file" explicitly does not fall back to the sheet.
    reader.readNodeGraphFromString(R"({"root": {"kind": "sprite", "file": "sheet_frame.png"}})");
    // The reader is reused after a read without errors, so the first error belongs to this read.
    ASSERT_TRUE(reader.hasErrors());
    EXPECT_NE(reader.getErrors()[0].find("sheet_frame.png"), std::string::npos);
    // The frame cache is shared too; a frame left behind could answer for this name in later
    // tests.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("sheet_frame.png");
}
