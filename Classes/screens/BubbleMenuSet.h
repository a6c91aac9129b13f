#pragma once
// The settings: music and sound switches, the about screen, the nickname (a tap on the field opens
// the keyboard) and the head icon (a tap on the head opens the picker).
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/TextField.h"

namespace eng {
class ControlButton;
class Sprite;
class Menu;
class MenuItem;
}  // namespace eng

class BubbleMenuSet : public eng::Layer,
                      public eng::MemberBinder,
                      public eng::SelectorResolver,
                      public eng::NodeLoadedListener,
                      public eng::TextFieldDelegate {
public:
    static constexpr const char* kClassName = "BubbleMenuSet";
    static constexpr int kMusicSwitch = 3001, kSoundSwitch = 3002, kGlyphSwitch = 3003;
    static constexpr float kKeyboardLift = 120;

    // 1 to 10 ASCII letters, digits or underscores.
    static bool isValidNickname(const std::string& name);

    static BubbleMenuSet* create();
    static BubbleMenuSet* createBubbleMenuSet();
    ~BubbleMenuSet() override;

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void onTouchEnded(eng::Touch* touch) override;
    void keyBackClicked() override;
    bool onTextFieldAttachWithIME(eng::TextField* sender) override;
    bool onTextFieldDetachWithIME(eng::TextField* sender) override;

    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void switchMenuCall(eng::Ref* sender);
    void addGlyphSwitch(eng::Menu* menu, eng::MenuItem* item);
    void guanyuBtnCall();
    void backBtnCall(eng::Ref*, eng::ControlEvent);
    // Shows the profile's head icon (after the picker chose one).
    void showHeadIcon();

    eng::TextField* getNameField() const { return m_nameField; }

    eng::Node* mainNode = nullptr;
    eng::Node* musicNode = nullptr;
    eng::Node* soundNode = nullptr;
    eng::Node* nameNode = nullptr;
    eng::Sprite* touxiangSp = nullptr;
    eng::Node* nameSp = nullptr;
    eng::Node* idSp = nullptr;
    eng::Node* back = nullptr;
    eng::ControlButton* backBtn = nullptr;

private:
    void commitNickname(const std::string& name);

    int m_enterLayer = 0;
    eng::TextField* m_nameField = nullptr;
    eng::Node* m_idLabel = nullptr;
    bool m_keyboardRaised = false;
};
