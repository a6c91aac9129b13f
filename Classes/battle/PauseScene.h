#pragma once
// The pause dialog over a battle: continue, restart (the bag), exit to the main menu, the music and
// sound switches and the 60-diamond gift pack. The battle is paused by whoever opens it; continue
// posts "RESUME_ALL".
#include "battle/LayoutScreen.h"

namespace eng {
class MenuItemToggle;
}

class PauseScene : public LayoutScreen {
public:
    static constexpr int kTag = 13;
    static constexpr int kTagMusicToggle = 3001, kTagSoundToggle = 3002;
    static constexpr int kTagPackNote = 1000056;
    static constexpr int kPackPrice = 60;

    // Loads the layout and adds the dialog to parent (z-order 0, tag 13); null when it cannot load.
    static PauseScene* createPauseScene(eng::Node* parent);
    static PauseScene* create();
    bool init() override;

    void gameContinue();
    void gameRestart();
    void gameOver();
    void libaoCallback();
    void switchMusicOrSound(eng::Ref* sender);
    void okCallBack();
    void goNewBuyLayer();

    eng::Node* m_mainNode = nullptr;
    eng::Node* m_musicSp = nullptr;
    eng::Node* m_soundSp = nullptr;
    eng::Node* m_continueMenu = nullptr;
    eng::Node* m_restartMenu = nullptr;
    eng::Node* m_exitMenu = nullptr;
    eng::Node* m_libaoMenu = nullptr;
    bool m_exiting = false;

private:
    void onLayoutLoaded() override;
    eng::MenuItemToggle* makeToggle(int tag, bool on);
};
