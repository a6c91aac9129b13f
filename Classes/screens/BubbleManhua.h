#pragma once
// The intro comic: three panels with their music, a skip button, then a white-out into the title.
#include "engine/core/Layer.h"

class BubbleManhua : public eng::Layer {
public:
    static constexpr int kTagPanelA = 100, kTagPanelB = 101, kTagPanelC = 102;
    static BubbleManhua* create();
    bool init() override;
    void keyBackClicked() override;

    // Goes on to the title screen (once, whether skipped or at the end of the white-out).
    void goLogin();
    bool hasLeft() const { return m_left; }

private:
    void panelA();
    void panelB();
    void panelC();
    void whiteOut();
    // Adds a panel animation centred on the window; returns its duration.
    float addPanel(const char* name, int mode, int tag);

    float m_k = 1;
    bool m_left = false;
};
