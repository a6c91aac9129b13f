/*
 * Arranges a push button from per-state backgrounds, titles and colours. Setters store their value
 * and call needsLayout(), which picks the entries for the current state, works out the size and
 * centres the parts. inLayout_ is the shared guard: it blocks nested layouts and tells
 * setContentSize() whether a size comes from the layout or from outside. Highlighting also zooms
 * the button, apart from the layout.
 */
#include "engine/ui/ControlButton.h"

#include <algorithm>

#include "engine/ui/LabelText.h"

namespace eng {

namespace {
constexpr float kZoom = 1.1f;
}

ControlButton* ControlButton::create() { return create(nullptr, nullptr); }
ControlButton* ControlButton::create(Node* background) { return create(nullptr, background); }

ControlButton* ControlButton::create(Node* title, Node* background) {
    return autoreleaseInitialized(new ControlButton(),
                                  [&](ControlButton* b) { return b->initWithTitleAndBackground(title, background); });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return create(createTextLabel(title, fontName, fontSize), nullptr);
}

bool ControlButton::initWithTitleAndBackground(Node* title, Node* background) {
    // This calls setContentSize({}), which lands in the override below and stores an empty
    // preferred size, so the button starts out fitting its content.
    Control::init();
    inLayout_ = true;  // one layout at the end
    if (background) setBackgroundForState(background, ControlState::Normal);
    setTitleLabel(title);
    inLayout_ = false;
    needsLayout();
    return true;
}

// Looks up the state, then Normal; null means that neither has an entry. The pointer leads into
// the table and dies with its entry.
template <class T>
const T* ControlButton::forState(const std::map<ControlState, T>& table, ControlState state) {
    auto it = table.find(state);
    if (it == table.end()) it = table.find(ControlState::Normal);
    return it == table.end() ? nullptr : &it->second;
}

// Passing null only removes the state's own background, after which the state falls back to the
// normal one.
void ControlButton::setBackgroundForState(Node* background, ControlState state) {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end() && it->second.node) {
        // Cleared before the node goes, so getBackground() cannot return a removed node.
        if (it->second.node.get() == shownBackground_) shownBackground_ = nullptr;
        removeChild(it->second.node.get(), true);
        backgrounds_.erase(it);
    }
    if (background) {
        // The size is saved before any layout stretches the node. Read later, it would give the
        // stretched size, and a self-sizing button could not shrink back.
        backgrounds_[state] = {RefPtr<Node>(background), background->getContentSize()};
        background->setAnchorPoint({0.5f, 0.5f});
        background->setVisible(false);
        addChild(background, -1);
    }
    needsLayout();
}

Node* ControlButton::getBackgroundForState(ControlState state) const {
    const Background* b = forState(backgrounds_, state);
    return b ? b->node.get() : nullptr;
}

void ControlButton::setTitleLabel(Node* label) {
    if (title_) removeChild(title_, true);
    title_ = label;
    if (title_) {
        title_->setAnchorPoint({0.5f, 0.5f});
        addChild(title_, 1);
        // Only the first label seeds the normal text and colour. A replacement label takes on the
        // stored ones in needsLayout(), so its own text is overwritten.
        if (!titles_.count(ControlState::Normal)) titles_[ControlState::Normal] = labelText(title_);
        if (!titleColors_.count(ControlState::Normal)) titleColors_[ControlState::Normal] = title_->getColor();
    }
    needsLayout();
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    titles_[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    const std::string* t = forState(titles_, state);
    return t ? *t : std::string();
}

void ControlButton::setTitleColorForState(Color3B color, ControlState state) {
    titleColors_[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    const Color3B* c = forState(titleColors_, state);
    return c ? *c : Color3B::white();
}

void ControlButton::setPreferredSize(Size size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setContentSize(Size size) {
    // During a layout the size is applied as it is. From outside it becomes the preferred size,
    // and the layout that follows applies it.
    if (inLayout_) {
        Control::setContentSize(size);
        return;
    }
    setPreferredSize(size);
}

void ControlButton::setMargins(float horizontal, float vertical) {
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    bool zoom = highlighted && zoomOnTouchDown_ && enabled_;
    if (zoom == zoomed_) return;
    // The scale is saved only when the zoom starts, so repeated highlighting does not compound: 1
    // becomes 1.1 and never 1.21. Releasing puts back the saved scale.
    if (zoom) scaleBeforeZoom_ = getScaleX();
    zoomed_ = zoom;
    setScale(zoom ? scaleBeforeZoom_ * kZoom : scaleBeforeZoom_);
}

void ControlButton::setOpacity(uint8_t o) {
    Control::setOpacity(o);
    // Hidden backgrounds get the opacity too, so a change of state does not change it.
    for (auto& [state, b] : backgrounds_) b.node->setOpacity(o);
    if (title_) title_->setOpacity(o);
}

void ControlButton::needsLayout() {
    if (inLayout_) return;
    // Without this guard, setContentSize() below would store the computed size as the preferred
    // one and start another layout, without end.
    inLayout_ = true;
    ControlState state = getState();

    if (title_) {
        // The text is set before the title is measured below, since a new text can change its
        // size. Equal text is not set again.
        if (const std::string* t = forState(titles_, state); t && *t != labelText(title_)) setLabelText(title_, *t);
        if (const Color3B* c = forState(titleColors_, state)) title_->setColor(*c);
    }

    const Background* bg = forState(backgrounds_, state);
    shownBackground_ = bg ? bg->node.get() : nullptr;
    for (auto& [s, b] : backgrounds_) b.node->setVisible(b.node.get() == shownBackground_);

    Size size = preferredSize_;
    // One missing dimension makes the whole size automatic: a preferred 200x0 ignores the 200 as
    // well.
    if (size.width <= 0 || size.height <= 0) {
        Size titleSize = title_ ? title_->getContentSize() : Size();
        Size fit{titleSize.width + 2 * marginH_, titleSize.height + 2 * marginV_};
        if (!title_) fit = {};
        Size natural = bg ? bg->naturalSize : Size();
        // Takes the larger of title plus margins and background, per axis. With margins 12 and 2,
        // an 80x20 title needs 104x24; over a 100x40 background the button becomes 104x40.
        size = {std::max(fit.width, natural.width), std::max(fit.height, natural.height)};
    }
    setContentSize(size);
    Vec2 centre{size.width / 2, size.height / 2};
    if (shownBackground_) {
        // Other backgrounds keep their own size and are just centred.
        if (isStretchable(shownBackground_)) shownBackground_->setContentSize(size);
        shownBackground_->setPosition(centre);
    }
    if (title_) title_->setPosition(centre);
    inLayout_ = false;
}

}  // namespace eng
