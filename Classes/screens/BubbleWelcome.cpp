/*
 * Builds the main menu from a layout and sends its buttons on to other screens. Loading binds
 * nodes and handlers by name, then onNodeLoaded dresses the menu from the UserInfo profile:
 * records for open modes, locks for closed ones. onEnter comes later, when the menu goes on stage;
 * it rereads the level, sorts out the side buttons and acts on the enter tag. A mode tap runs
 * through modelChose, which starts the map, opens the bag or leads to unlockMode. leaveFor hides
 * the menu without removing it, so its state survives behind the screen that was opened.
 */
#include "screens/BubbleWelcome.h"

#include "common/BubbleAnimations.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapLabel.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "profile/UserInfo.h"
#include "screens/BubbleBgScene.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/FrontScreens.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

// Returns null when init fails. The result is autoreleased, so a caller that wants to keep it must
// add it to a parent or retain it.
BubbleWelcome* BubbleWelcome::create() {
    auto* layer = new BubbleWelcome();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// With a null parent the menu is still returned, and adding it to the tree is left to the caller.
BubbleWelcome* BubbleWelcome::createBubbleWelcome(Node* parent) {
    BubbleWelcome* menu = screens::readScreen<BubbleWelcome>(kClassName, "BubblesWelcome.ccbi");
    if (menu && parent) parent->addChild(menu, 0, ScreenTag::kMainMenu);
    return menu;
}

Scene* BubbleWelcome::createMainMenuScene(int enterOtherTag) {
    Scene* scene = Scene::create();
    BubbleBgScene::createBubbleBgScene(scene);
    // The scene is not running yet, so the tag is in place before onEnter reads it. If the layout
    // fails to load, the scene is still returned, without a menu.
    if (BubbleWelcome* menu = createBubbleWelcome(scene)) menu->setEnterOtherTag(enterOtherTag);
    if (BubbleHeadNodeLayer* header = BubbleHeadNodeLayer::createBubbleHeadNodeLayer())
        scene->addChild(header, 10, ScreenTag::kHeader);
    front_links::runMusic(MusicTag::kMenu);
    return scene;
}

// The notification center outlives the menu, so nothing may stay registered under this pointer.
BubbleWelcome::~BubbleWelcome() { NotificationCenter::getInstance()->removeAllObservers(this); }

// Matches the layout's node names to the public pointers. The menu items share one type and fit a
// table of member pointers; the other nodes have mixed types and are bound one by one. A new
// layout node needs a line here, or its pointer stays null. False means that the name is not one
// of the menu's.
bool BubbleWelcome::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    struct Item {
        const char* name;
        MenuItem* BubbleWelcome::*member;
    };
    static const Item kItems[] = {
        {"setMenu", &BubbleWelcome::setMenu},         {"rankMenu", &BubbleWelcome::rankMenu},
        {"shopMenu", &BubbleWelcome::shopMenu},       {"bagMenu", &BubbleWelcome::bagMenu},
        {"firendMenu", &BubbleWelcome::firendMenu},   {"chengjiuMenu", &BubbleWelcome::chengjiuMenu},
        {"maoMenu", &BubbleWelcome::maoMenu},         {"libaoMenu", &BubbleWelcome::libaoMenu},
        {"qianDaoMenu", &BubbleWelcome::qianDaoMenu}, {"choujiangMenu", &BubbleWelcome::choujiangMenu},
        {"lipinmaMenu", &BubbleWelcome::lipinmaMenu}, {"moreGameMenu", &BubbleWelcome::moreGameMenu},
        {"kefuMenu", &BubbleWelcome::kefuMenu},
    };
    for (const Item& item : kItems)
        if (name == item.name) return bindNode(this->*item.member, node);
    if (name == "mainNode") return bindNode(mainNode, node);
    if (name == "middleNode") return bindNode(middleNode, node);
    if (name == "modelChose1") return bindNode(modelChose1, node);
    if (name == "modelChose2") return bindNode(modelChose2, node);
    if (name == "modelChose3") return bindNode(modelChose3, node);
    if (name == "diMenu") return bindNode(diMenu, node);
    if (name == "banMenu") return bindNode(banMenu, node);
    if (name == "tip1") return bindNode(tip1, node);
    if (name == "tip2") return bindNode(tip2, node);
    if (name == "noEndMetersNum") return bindNode(noEndMetersNum, node);
    if (name == "countZoomNum") return bindNode(countZoomNum, node);
    if (name == "noEndNode") return bindNode(noEndNode, node);
    if (name == "countNode") return bindNode(countNode, node);
    return false;
}

// Turns a handler name from the layout into a bound call. The strings must match the layout's
// spelling, and an unknown name gives an empty callback.
MenuCallback BubbleWelcome::onResolveMenuSelector(Ref*, const std::string& name) {
    struct Entry {
        const char* name;
        void (BubbleWelcome::*call)(Ref*);
    };
    static const Entry kCalls[] = {
        {"setMenuCall", &BubbleWelcome::setMenuCall},
        {"rankMenuCall", &BubbleWelcome::rankMenuCall},
        {"shopMenuCall", &BubbleWelcome::shopMenuCall},
        {"bagMenuCall", &BubbleWelcome::bagMenuCall},
        {"friendMenuCall", &BubbleWelcome::friendMenuCall},
        {"chengjiuMenuCall", &BubbleWelcome::chengjiuMenuCall},
        {"liPinMaMenuCall", &BubbleWelcome::liPinMaMenuCall},
        {"maoMenuCall", &BubbleWelcome::maoMenuCall},
        {"libaoMenuCall", &BubbleWelcome::libaoMenuCall},
        {"qianDaoCall", &BubbleWelcome::qianDaoCall},
        {"choujiangMenuCall", &BubbleWelcome::choujiangMenuCall},
        {"moreGameCallback", &BubbleWelcome::moreGameCallback},
        {"kefuMenuCall", &BubbleWelcome::kefuMenuCall},
    };
    for (const Entry& e : kCalls)
        if (name == e.name) return menuSelector(this, e.call);
    return {};
}

ControlCallback BubbleWelcome::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "modelChose") return controlSelector(this, &BubbleWelcome::modelChose);
    return {};
}

void BubbleWelcome::onNodeLoaded(Node*) {
    // Without these nodes the setup is skipped as a whole: no records, no locks and no back key.
    if (!mainNode || !middleNode || !tip1 || !tip2 || !noEndNode || !countNode || !moreGameMenu) return;
    setTouchEnabled(false);
    mainNode->setTag(ScreenTag::kMenuMainNode);
    screens::popIn(mainNode);
    const float k = screens::aspectFactor();
    // Only shrinks: a factor of 0.9 draws the middle part at 90%, while 1.2 leaves the size the
    // layout gave it.
    if (k <= 1) {
        middleNode->setScale(k);
        log("图像出屏幕");
    }
    screens::bobForever(libaoMenu, 3);
    screens::bobForever(maoMenu, 5);
    // Both tips start hidden, and showRecords brings back those of unlocked modes. The order
    // matters, as hiding them afterwards would wipe out its work.
    tip1->setVisible(false);
    tip2->setVisible(false);
    showRecords();
    const int sdk = UserInfo::shardUserInfo()->m_sdkType;
    // The item is disabled as well as hidden for other m_sdkType values.
    const bool moreGames = sdk == 1 || sdk == 2;
    moreGameMenu->setVisible(moreGames);
    moreGameMenu->setEnabled(moreGames);
    setKeypadEnabled(true);
}

// Gives each of the two lockable modes either its record or a lock. The distance is printed
// without decimals, so 1234.6 reads "1235M".
void BubbleWelcome::showRecords() {
    UserInfo* user = UserInfo::shardUserInfo();
    if (user->getNoEndJiesuo()) {
        tip1->setVisible(true);
        noEndMetersNum->setString(format("%.fM", user->getMaxDis()));
    } else {
        showLock(0);
    }
    if (user->getCountJiesuo()) {
        tip2->setVisible(true);
        countZoomNum->setString(format("%d", user->getMaxZoomNum()));
    } else {
        showLock(1);
    }
}

// Hangs a looping lock on the mode's node and keeps the pointer, so that unlockMode can take it
// off again. The animation depends on the star total: with 45 stars the endless lock plays suo3
// (45 is at least 30) and the counter-attack lock suo1 (45 is below 60). Suo3 on the
// counter-attack lock does not mean that the mode can be opened yet, since modelChose asks for 100
// stars.
void BubbleWelcome::showLock(int kind) {
    const int stars = UserInfo::shardUserInfo()->getAllStarts();
    const int glowFrom = kind == 0 ? kEndlessStars : kCounterLockGlow;
    auto* lock = BubbleAnimations::create();
    lock->myInitSpell(BubbleAnimations::kSkeleton, "suo", "suo", BubbleAnimations::kLoop,
                      stars < glowFrom ? "suo1" : "suo3", false);
    lock->setAnchorPoint({0.5f, 0.5f});
    (kind == 0 ? noEndNode : countNode)->addChild(lock);
    (kind == 0 ? m_noEndLock : m_countLock) = lock;
}

void BubbleWelcome::onEnter() {
    Layer::onEnter();
    UserInfo* user = UserInfo::shardUserInfo();
    // Read again on each entry, because showSideButtons and the tutorial check below both rely on
    // m_level.
    m_level = user->getGameLevel();
    showSideButtons();
    // The tutorial is for level 1 only, and looking for the mask's tag keeps a second entry from
    // stacking another mask.
    if (m_level == 1 && modelChose1 && !getChildByTag(ScreenTag::kTutorialMask)) {
        // Where the button rests once the menu has popped in, not where the pop-in has it now.
        const float popping = mainNode->getScale();
        mainNode->setScale(1);
        Vec2 at = modelChose1->getWorldPosition() + Vec2{0, modelChose1->getContentSize().height - 13};
        // Hands the scale back to the running pop-in, which would otherwise jump to full size.
        mainNode->setScale(popping);
        front_links::addTutorialMask(this, at, 1, 11101);
    }
    // Copied and cleared before a handler runs, so entering the menu again does not open the same
    // screen twice.
    const int from = m_enterOtherTag;
    m_enterOtherTag = 0;  // acted on once
    if (from == 4) {
        if (rankMenu && rankMenu->isVisible()) rankMenuCall(rankMenu);
        else log("排行榜不可见！！");
    } else if (from == 18) {
        // Visibility stands for the level rule in showSideButtons: tag 18 opens the upgrade menu
        // from level 8, while at level 7 it only logs.
        if (maoMenu && maoMenu->isVisible()) maoMenuCall(maoMenu);
        else log("升级不可见");
    } else if (from == 31) {
        front_links::showRecommendedPack(ScreenTag::kMainMenu, 1);
    }
}

// Applies the level rules to the side buttons. Level 2 shows neither group, level 3 brings the
// shop, libaoMenu, the bag and the lottery, and level 8 adds maoMenu. Sign-in, ranking and gift
// code are hidden at any level.
void BubbleWelcome::showSideButtons() {
    const bool past2 = m_level > 2, past7 = m_level > 7;
    for (MenuItem* item : {shopMenu, libaoMenu, bagMenu, choujiangMenu})
        if (item) item->setVisible(past2);
    if (maoMenu) maoMenu->setVisible(past7);
    for (MenuItem* item : {qianDaoMenu, rankMenu, lipinmaMenu})
        if (item) item->setVisible(false);
    // The old badge goes first, so repeated entries neither stack badges nor show an outdated
    // ticket count.
    if (m_ticketBadge) {
        m_ticketBadge->removeFromParent();
        m_ticketBadge = nullptr;
    }
    if (!choujiangMenu || !past2) return;
    auto* badge = Sprite::create("jiaobiao.png");
    // The badge is a child of this layer, not of the button, so the button's world position has to
    // be converted before the offset is added.
    badge->setPosition(convertToNodeSpace(choujiangMenu->getWorldPosition()) + Vec2{40, 30});
    Node* count = screens::whiteDigits(format("%d", UserInfo::shardUserInfo()->getGameChoujiangJuan()));
    count->setAnchorPoint({0.5f, 0.5f});
    count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
    badge->addChild(count);
    addChild(badge, kTicketBadgeZ);
    m_ticketBadge = badge;
}

// A negative tag leaves the music as it is, which suits callers that have already switched it or
// want no change.
void BubbleWelcome::leaveFor(int musicTag) {
    setVisible(false);
    if (musicTag >= 0) front_links::runMusic(musicTag);
}

// --- modes ---------------------------------------------------------------------------------------

void BubbleWelcome::modelChose(Ref* sender, ControlEvent) {
    UserInfo* user = UserInfo::shardUserInfo();
    // Stage 2 moves on to 3 here, so the first-choice event is sent once, whichever mode is
    // tapped.
    if (user->getSaveStage() == 2) {
        front_links::sendEvent(12, "首次点击选择模式");
        user->setSaveStage(3);
    }
    const int mode = static_cast<Node*>(sender)->getTag();
    if (mode == kStory) {
        // A second tap while the scene is being replaced would otherwise build another map scene.
        if (m_storyPressed) return;
        m_storyPressed = true;
        front_links::playButton();
        user->m_playModel = 10;
        Director::getInstance()->replaceScene(LevelMapScene::scene());
        front_links::runMusic(MusicTag::kMap);
        return;
    }
    if (mode != kEndless && mode != kCounter) return;
    front_links::playButton();
    // From here on a mode is a kind: 0 for endless, 1 for counter-attack. Locks, star limits and
    // play models (12 and 11) are chosen by it.
    const int kind = mode == kEndless ? 0 : 1;
    const bool unlocked = kind == 0 ? user->getNoEndJiesuo() : user->getCountJiesuo();
    if (unlocked) {
        openModeBag(kind == 0 ? 12 : 11);
        return;
    }
    // Enough stars unlock at once, otherwise the dialog decides. For endless, 30 stars go straight
    // to unlockMode and 29 open the dialog; for counter-attack the limit is 100.
    const int needed = kind == 0 ? kEndlessStars : kCounterStars;
    if (user->getAllStarts() >= needed) {
        unlockMode(kind);
        return;
    }
    // The dialog is the menu's child, so the menu outlives it (holding the menu would be a cycle).
    front_links::openModeUnlock(this, kind, [this, kind] { unlockMode(kind); });
}

void BubbleWelcome::openModeBag(int mode) {
    // Checked before m_playModel is written, so a repeated call cannot change the mode under a bag
    // that is already open.
    if (screens::findScreen(ScreenTag::kBag)) return;
    UserInfo::shardUserInfo()->m_playModel = mode;
    front_links::openBag(ScreenTag::kMainMenu);
    leaveFor(-1);
}

// Reached from modelChose with enough stars, or from the unlock dialog's callback. The profile
// flag is set first, so the mode counts as unlocked even if the animation never finishes.
void BubbleWelcome::unlockMode(int kind) {
    UserInfo* user = UserInfo::shardUserInfo();
    // A reference to the member pointer, so that clearing it below also clears the field and no
    // dangling lock remains.
    BubbleAnimations*& lock = kind == 0 ? m_noEndLock : m_countLock;
    if (kind == 0) user->setNoEndJiesuo(true);
    else user->setCountJiesuo(true);
    if (lock) {
        lock->removeFromParent();
        lock = nullptr;
    }
    // Both lockable modes rest until the animation ends; a tap in between could open a bag before
    // onUnlockAnimationEnd opens its own.
    modelChose2->setEnabled(false);
    modelChose3->setEnabled(false);
    auto* opening = BubbleAnimations::create();
    opening->myInitSpell(BubbleAnimations::kSkeleton, "suo", "suo", BubbleAnimations::kOnceThenEnd, "suo2", false);
    Size win = screens::winSize();
    opening->setPosition(win.width / 2, win.height / 2);
    opening->setCallBack(this, [this, kind](Node*) { onUnlockAnimationEnd(kind); });
    addChild(opening, 20);
    // showRecords ran while this mode was still locked, so its tip and record are filled in here.
    if (kind == 0) {
        tip1->setVisible(true);
        noEndMetersNum->setString(format("%.fM", user->getMaxDis()));
    } else {
        tip2->setVisible(true);
        countZoomNum->setString(format("%d", user->getMaxZoomNum()));
    }
}

// The buttons come back before the bag opens, so that they work when the hidden menu is shown
// again.
void BubbleWelcome::onUnlockAnimationEnd(int kind) {
    modelChose2->setEnabled(true);
    modelChose3->setEnabled(true);
    openModeBag(kind == 0 ? 12 : 11);
}

// --- side buttons ----------------------------------------------------------------------------------

void BubbleWelcome::setMenuCall(Ref*) {
    front_links::playButton();
    // Hides the menu only if the screen did open; otherwise the player would be left with nothing
    // to tap.
    if (screens::openSettings(ScreenTag::kMainMenu)) leaveFor();
}

void BubbleWelcome::rankMenuCall(Ref*) {
    front_links::playButton();
    UserInfo* user = UserInfo::shardUserInfo();
    // A non-zero m_userId skips the getUserId call. When both are 0 the menu stays up behind the
    // message.
    if (user->m_userId == 0 && user->getUserId() == 0) {
        // getUserId has asked the server for a login already.
        showMessageBox("尚未获取id，请检查网络稍后再试！", "提示");
        return;
    }
    if (screens::openRanking(ScreenTag::kMainMenu)) leaveFor(-1);
}

void BubbleWelcome::shopMenuCall(Ref*) {
    front_links::playButton();
    if (screens::findScreen(ScreenTag::kShop)) return;
    // Cleared here because a mode tap may have left 11 or 12 behind; libaoMenuCall opens the same
    // shop but leaves the value alone.
    UserInfo::shardUserInfo()->m_playModel = -1;
    front_links::openShop(ScreenTag::kMainMenu, 0);
    leaveFor();
}

void BubbleWelcome::bagMenuCall(Ref*) {
    front_links::playButton();
    if (screens::findScreen(ScreenTag::kBag)) return;
    // Unlike openModeBag, this passes -1 instead of the menu's tag and does not touch m_playModel.
    front_links::openBag(-1);
    leaveFor();
}

void BubbleWelcome::friendMenuCall(Ref*) { log("好友"); }
void BubbleWelcome::chengjiuMenuCall(Ref*) { log("成就"); }

void BubbleWelcome::liPinMaMenuCall(Ref*) {
    if (screens::findScreen(ScreenTag::kGiftCode)) return;
    front_links::runMusic(MusicTag::kSideScreen);
    front_links::openGiftCode(ScreenTag::kMainMenu);
    leaveFor(-1);
}

void BubbleWelcome::maoMenuCall(Ref*) {
    if (screens::findScreen(ScreenTag::kUpgradeMenu)) return;
    front_links::runMusic(MusicTag::kSideScreen);
    front_links::openUpgradeMenu(ScreenTag::kMainMenu);
    leaveFor(-1);
}

void BubbleWelcome::libaoMenuCall(Ref*) {
    if (screens::findScreen(ScreenTag::kShop)) return;
    front_links::runMusic(MusicTag::kSideScreen);
    // Shares the shop's screen tag with shopMenuCall, so only one of the two can have it open; the
    // last argument, 1 here and 0 there, tells the entries apart.
    front_links::openShop(ScreenTag::kMainMenu, 1);
    leaveFor(-1);
}

void BubbleWelcome::qianDaoCall(Ref*) {
    front_links::runMusic(MusicTag::kSideScreen);
    if (screens::openSignIn(ScreenTag::kMainMenu)) leaveFor(-1);
}

void BubbleWelcome::choujiangMenuCall(Ref*) {
    if (screens::openLottery(ScreenTag::kMainMenu)) leaveFor(-1);
}

void BubbleWelcome::moreGameCallback(Ref*) { front_links::moreGames(); }

void BubbleWelcome::kefuMenuCall(Ref*) {
    if (screens::openAbout(ScreenTag::kMainMenu, getParent())) leaveFor(-1);
}

// A hidden menu is still in the scene with its keypad on, so it has to ignore the key while
// another screen is in front. An open pack popup blocks it too.
void BubbleWelcome::keyBackClicked() {
    if (isVisible() && !UserInfo::shardUserInfo()->m_libaoPopOpen) front_links::leaveGame();
}
