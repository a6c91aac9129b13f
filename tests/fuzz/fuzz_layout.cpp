// Layout files are outside input: whatever the bytes, reading must report errors and never crash,
// and what it builds must survive being shown and touched. The owner binds every member and
// resolves every selector, so the deepest paths of the reader run.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/layout/LayoutReader.h"
#include "FuzzQuiet.h"

namespace {

class AcceptingOwner : public eng::Ref, public eng::MemberBinder, public eng::SelectorResolver {
public:
    bool onAssignMember(eng::Ref*, const std::string&, eng::Node*) override { return true; }
    eng::MenuCallback onResolveMenuSelector(eng::Ref*, const std::string&) override {
        return [](eng::Ref*) {};
    }
    eng::ControlCallback onResolveControlSelector(eng::Ref*, const std::string&) override {
        return [](eng::Ref*, eng::ControlEvent) {};
    }
};

eng::Scene* stage() {
    static eng::Scene* scene = [] {
        fuzzing::quietLogsOnce();
        eng::Scene* s = eng::Scene::create();
        s->retain();
        eng::Director::getInstance()->runWithScene(s);
        eng::Director::getInstance()->runFrames(1);
        return s;
    }();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Scene* scene = stage();
    std::string text(reinterpret_cast<const char*>(data), size);
    AcceptingOwner owner;
    for (bool withOwner : {false, true}) {
        eng::LayoutReader reader;
        reader.setStrict(withOwner);
        eng::Node* root = reader.readNodeGraphFromString(text, withOwner ? &owner : nullptr);
        if (withOwner && (root != nullptr) == reader.hasErrors()) std::abort();  // strict: null exactly on errors
        if (root) {
            scene->addChild(root);
            auto* touch = eng::Director::getInstance()->getTouchDispatcher();
            touch->touchBegan({320, 480});
            touch->touchMoved({300, 400});
            touch->touchEnded({300, 400});
            eng::Director::getInstance()->runFrames(1);
            root->removeFromParent();
        }
        eng::AutoreleasePool::instance().drain();
    }
    return 0;
}
