#pragma once
// A dark veil with a looping "waiting" animation over the screen while a server request is out. It
// goes on "GotMessage" (one notice removes every veil on show) or, should no reply ever be handled,
// once the request's time-out has passed, so it can never swallow the touches for good.
#include "engine/core/Layer.h"

class WaitingLayer : public eng::ColorLayer {
public:
    static constexpr int kTouchPriority = -138;

    static WaitingLayer* create();
    bool init() override;
    ~WaitingLayer() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void registerWithTouchDispatcher() override;

    // How long a veil waits for its reply at most: the HTTP client's overall time-out and a second.
    static float maxWaitSeconds();

private:
    void gotMessage(eng::Ref*);
    eng::Node* m_animation = nullptr;
};
