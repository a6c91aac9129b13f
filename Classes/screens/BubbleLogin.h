#pragma once
// The title screen: the logo, then a start button that leads to the main menu.
#include "engine/core/Layer.h"

namespace eng {
class ControlButton;
class Scene;
}  // namespace eng

class BubbleLogin : public eng::Layer {
public:
    static BubbleLogin* create();
    static eng::Scene* scene();
    bool init() override;
    void onEnter() override;
    void keyBackClicked() override;

    // Builds the main menu and replaces the scene (once).
    void startGame();
    eng::ControlButton* getStartButton() const { return m_start; }
    bool hasStarted() const { return m_started; }

private:
    void showStartButton();

    eng::ControlButton* m_start = nullptr;
    bool m_started = false;
};
