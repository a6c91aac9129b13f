#pragma once
// The frame the one- and two-button dialogs share: a dim full-screen layer that swallows every touch
// at -129, the frame picture centred on it and the message over the frame's middle. The buttons sit
// at -130, so only controls registered earlier at -129 or below (the header's) still work.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Control.h"

namespace eng {
class ControlButton;
class Sprite;
}  // namespace eng

class MessageDialog : public eng::ColorLayer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kButtonPriority = -130;

    using Callback = std::function<void(eng::Node*)>;
    // The opener and its callback. The target is retained until the callback ran or the dialog went,
    // so an opener removed while the dialog is up is never called after it was freed.
    void setCallbackFunc(eng::Ref* target, Callback callback);
    template <class T>
    void setCallbackFunc(T* target, void (T::*selector)(eng::Node*)) {
        setCallbackFunc(target, [target, selector](eng::Node* n) { (target->*selector)(n); });
    }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void registerWithTouchDispatcher() override;

    eng::Node* getFrame() const { return m_frame; }
    const std::string& getText() const { return m_text; }

protected:
    bool initWithText(const std::string& text);
    // The button hands the opener `arg`, or the button itself when arg is null.
    eng::ControlButton* addButton(const std::string& image, eng::Vec2 centre, int tag, eng::Node* arg = nullptr);
    // Calls the opener once with `arg`, forgets it and removes the dialog.
    void finish(eng::Node* arg);

    eng::RefPtr<eng::Ref> m_target;
    Callback m_selector;
    eng::Sprite* m_frame = nullptr;
    std::string m_text;
};
