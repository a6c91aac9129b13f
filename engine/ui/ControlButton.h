#pragma once
// A push button: a background (nine-slice, stretched to the button's size, or any node, centred) per
// state, an optional title label, a preferred size, and a zoom while held. Fires touch-up-inside when
// released over itself.
#include <map>
#include <string>

#include "engine/ui/Control.h"

namespace eng {

class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(Node* background);
    // The title is a label node (system-font or bitmap-font label).
    static ControlButton* create(Node* title, Node* background);
    // A system-font title over no background.
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    bool initWithTitleAndBackground(Node* title, Node* background);

    // The state falls back to the normal background when it has none of its own.
    void setBackgroundForState(Node* background, ControlState state);
    Node* getBackgroundForState(ControlState state) const;
    Node* getBackground() const { return shownBackground_; }

    void setTitleLabel(Node* label);
    Node* getTitleLabel() const { return title_; }
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(Color3B color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;

    // A zero size (the default) fits the button to its background and title.
    void setPreferredSize(Size size);
    Size getPreferredSize() const { return preferredSize_; }
    // Inner margins around the title when the button sizes itself.
    void setMargins(float horizontal, float vertical);
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

    // Sizing a button from outside fixes its size, like a preferred size.
    void setContentSize(Size size) override;
    void setHighlighted(bool highlighted) override;
    void setOpacity(uint8_t o) override;

protected:
    void needsLayout() override;

private:
    template <class T>
    static const T* forState(const std::map<ControlState, T>& table, ControlState state);

    struct Background {
        RefPtr<Node> node;
        Size naturalSize;
    };
    std::map<ControlState, Background> backgrounds_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color3B> titleColors_;
    Node* shownBackground_ = nullptr;
    Node* title_ = nullptr;
    Size preferredSize_;
    float marginH_ = 12, marginV_ = 2;
    bool zoomOnTouchDown_ = true;
    bool zoomed_ = false;
    float scaleBeforeZoom_ = 1;
    bool inLayout_ = false;
};

}  // namespace eng
