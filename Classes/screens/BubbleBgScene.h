#pragma once
// The main menu's backdrop: sky, title and the grass strip with zombies wandering over it.
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class Sprite;
}

class BubbleBgScene : public eng::Layer, public eng::MemberBinder, public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleBgScene";
    static BubbleBgScene* create();
    // Loads the layout and adds it to parent under the background tag.
    static BubbleBgScene* createBubbleBgScene(eng::Node* parent);

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node) override;

    eng::Node* titleNode = nullptr;
    eng::Sprite* caodiSp = nullptr;
    eng::Sprite* bgSprite1 = nullptr;
};
