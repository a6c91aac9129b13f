#pragma once
// The main menu: the three play modes (story, endless, counter-attack), the records of the open
// modes with their locks, and the side buttons that open every other screen.
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class BitmapLabel;
class ControlButton;
class Menu;
class MenuItem;
class Scene;
class Sprite;
}  // namespace eng
class BubbleAnimations;

class BubbleWelcome : public eng::Layer,
                      public eng::MemberBinder,
                      public eng::SelectorResolver,
                      public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleWelcome";
    static constexpr int kStory = 1, kEndless = 2, kCounter = 3;
    static constexpr int kEndlessStars = 30, kCounterStars = 100, kCounterLockGlow = 60;
    static constexpr int kTicketBadgeZ = 110;

    static BubbleWelcome* create();
    // Loads the layout and adds the menu to parent under the main-menu tag.
    static BubbleWelcome* createBubbleWelcome(eng::Node* parent);
    // A new scene: background (1), menu (2), header (7); music tag 0 plays. enterOtherTag as below.
    static eng::Scene* createMainMenuScene(int enterOtherTag = 0);
    ~BubbleWelcome() override;

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::MenuCallback onResolveMenuSelector(eng::Ref* target, const std::string& name) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void keyBackClicked() override;

    // Where the menu was entered from: 4 opens the ranking, 18 the upgrade menu, 31 the pack offer.
    void setEnterOtherTag(int tag) { m_enterOtherTag = tag; }

    void modelChose(eng::Ref* sender, eng::ControlEvent event);
    void setMenuCall(eng::Ref*);
    void rankMenuCall(eng::Ref*);
    void shopMenuCall(eng::Ref*);
    void bagMenuCall(eng::Ref*);
    void friendMenuCall(eng::Ref*);
    void chengjiuMenuCall(eng::Ref*);
    void liPinMaMenuCall(eng::Ref*);
    void maoMenuCall(eng::Ref*);
    void libaoMenuCall(eng::Ref*);
    void qianDaoCall(eng::Ref*);
    void choujiangMenuCall(eng::Ref*);
    void moreGameCallback(eng::Ref*);
    void kefuMenuCall(eng::Ref*);

    // Unlocks endless (kind 0) or counter-attack (kind 1) and plays the opening lock.
    void unlockMode(int kind);
    bool isStoryPressed() const { return m_storyPressed; }

    eng::Node* mainNode = nullptr;
    eng::Node* middleNode = nullptr;
    eng::ControlButton* modelChose1 = nullptr;
    eng::ControlButton* modelChose2 = nullptr;
    eng::ControlButton* modelChose3 = nullptr;
    eng::MenuItem* setMenu = nullptr;
    eng::MenuItem* rankMenu = nullptr;
    eng::MenuItem* shopMenu = nullptr;
    eng::MenuItem* bagMenu = nullptr;
    eng::MenuItem* firendMenu = nullptr;
    eng::MenuItem* chengjiuMenu = nullptr;
    eng::MenuItem* maoMenu = nullptr;
    eng::MenuItem* libaoMenu = nullptr;
    eng::MenuItem* qianDaoMenu = nullptr;
    eng::MenuItem* choujiangMenu = nullptr;
    eng::MenuItem* lipinmaMenu = nullptr;
    eng::MenuItem* moreGameMenu = nullptr;
    eng::MenuItem* kefuMenu = nullptr;
    eng::Menu* diMenu = nullptr;
    eng::Menu* banMenu = nullptr;
    eng::Sprite* tip1 = nullptr;
    eng::Sprite* tip2 = nullptr;
    eng::BitmapLabel* noEndMetersNum = nullptr;
    eng::BitmapLabel* countZoomNum = nullptr;
    eng::Node* noEndNode = nullptr;
    eng::Node* countNode = nullptr;

private:
    void showRecords();
    void showLock(int kind);
    void showSideButtons();
    void onUnlockAnimationEnd(int kind);
    // Hides the menu and plays the side-screen music.
    void leaveFor(int musicTag = 10);
    void openModeBag(int mode);

    int m_level = 1;
    int m_enterOtherTag = 0;
    bool m_storyPressed = false;
    BubbleAnimations* m_noEndLock = nullptr;
    BubbleAnimations* m_countLock = nullptr;
    eng::Node* m_ticketBadge = nullptr;
};
