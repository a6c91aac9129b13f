/*
 * Builds the dialog from its layout and turns button presses into calls on the battle, the
 * player's profile and the audio engine. init ties the layout's names to fields and handlers, and
 * onLayoutLoaded uses those fields to add the two switches and the shine on the gift pack. The
 * switches and the pack write to the shared UserInfo, while other screens are reached through
 * battle_links. Button sounds read the same sound flag that the switch changes.
 */
#include "battle/PauseScene.h"

#include "battle/BattleLinks.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/services/Audio.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/LabelText.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "profile/UserInfo.h"

namespace {
void playButton() {
    if (UserInfo::shardUserInfo()->m_soundOn) eng::AudioEngine::getInstance()->playEffect("button.mp3");
}
}  // namespace

PauseScene* PauseScene::create() {
    auto* p = new PauseScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool PauseScene::init() {
    if (!LayoutScreen::init()) return false;
    bindMember("mainNode", &m_mainNode);
    bindMember("musicSp", &m_musicSp);
    bindMember("soundSp", &m_soundSp);
    bindMember("continueMenu", &m_continueMenu);
    bindMember("restartMenu", &m_restartMenu);
    bindMember("exitMenu", &m_exitMenu);
    bindMember("libaoMenu", &m_libaoMenu);
    bindControl("gameContinue", [this](eng::Ref*) { gameContinue(); });
    bindControl("gameRestart", [this](eng::Ref*) { gameRestart(); });
    bindControl("gameExit", [this](eng::Ref*) { gameOver(); });
    bindControl("libaoCallback", [this](eng::Ref*) { libaoCallback(); });
    return true;
}

PauseScene* PauseScene::createPauseScene(eng::Node* parent) {
    PauseScene* dialog = load<PauseScene>("BubblePause", "BubblePause.ccbi");
    if (!dialog || !parent) return nullptr;
    if (dialog->m_mainNode) {
        // The dialog pops up from 0.3 of its size, overshoots to 1.2 in 0.17 s and settles at 1.0
        // after another 0.13 s, 0.3 s in all.
        dialog->m_mainNode->setScale(0.3f);
        dialog->m_mainNode->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.17f, 1.2f), eng::ScaleTo::create(0.13f, 1.0f)));
    }
    parent->addChild(dialog, 0, kTag);
    dialog->swallowTouches(-127);
    return dialog;
}

eng::MenuItemToggle* PauseScene::makeToggle(int tag, bool on) {
    auto* off = eng::MenuItemImage::create("office.png");
    auto* onItem = eng::MenuItemImage::create("on.png");
    if (!off || !onItem) return nullptr;
    // The order of the items fixes the meaning of the index: 0 shows the off picture and 1 the on
    // picture, which the next line relies on.
    auto* toggle = eng::MenuItemToggle::create({off, onItem}, [this](eng::Ref* s) { switchMusicOrSound(s); });
    toggle->setSelectedIndex(on ? 1 : 0);
    toggle->setTag(tag);
    return toggle;
}

void PauseScene::onLayoutLoaded() {
    if (!m_mainNode) return;
    UserInfo* user = UserInfo::shardUserInfo();
    auto* menu = eng::Menu::create();
    menu->setPosition({0, 0});
    // The dialog itself swallows touches at -127. The lower number puts the switches ahead of it,
    // otherwise their taps would be swallowed first.
    menu->setTouchPriority(-128);
    if (auto* music = makeToggle(kTagMusicToggle, user->m_musicOn)) {
        music->setPosition(m_musicSp->getPosition() + eng::Vec2{90, 0});
        menu->addChild(music);
    }
    if (auto* sound = makeToggle(kTagSoundToggle, user->m_soundOn)) {
        sound->setPosition(m_soundSp->getPosition() + eng::Vec2{90, 0});
        menu->addChild(sound);
    }
    m_mainNode->addChild(menu, 5);
    ensureFrame("zanting_libao.png", "loginUI.plist");
    if (eng::Node* shine = addShiningPicture(m_mainNode, "zanting_libao.png", m_libaoMenu->getPosition(), 10))
        shine->setScale(m_libaoMenu->getScale());
}

// The tag set in makeToggle tells the two switches apart. The new state comes from flipping the
// profile's flag, not from the toggle's index, so picture and flag agree because onLayoutLoaded
// started the toggle from that same flag.
void PauseScene::switchMusicOrSound(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    UserInfo* user = UserInfo::shardUserInfo();
    auto* audio = eng::AudioEngine::getInstance();
    if (node->getTag() == kTagMusicToggle) {
        user->m_musicOn = !user->m_musicOn;
        user->setMusicSwitch(user->m_musicOn);
        if (user->m_musicOn) audio->resumeBackgroundMusic();
        else audio->pauseBackgroundMusic();
    } else if (node->getTag() == kTagSoundToggle) {
        user->m_soundOn = !user->m_soundOn;
        user->setSoundSwitch(user->m_soundOn);
        // Effects are played only while the switch is on.
        if (user->m_soundOn) playButton();
    }
}

void PauseScene::gameContinue() {
    playButton();
    eng::NotificationCenter::getInstance()->postNotification("RESUME_ALL");
    // Comes last because leaving the parent can free this dialog.
    removeFromParent();
}

void PauseScene::gameRestart() {
    playButton();
    battle_links::openBagLayer(UserInfo::shardUserInfo()->m_playModel);
}

void PauseScene::gameOver() {
    // A second tap finds the flag set and returns, so one dialog opens the main menu once.
    if (m_exiting) return;
    m_exiting = true;
    playButton();
    battle_links::openMainMenu();
    battle_links::playMusicByTag(0);
}

void PauseScene::libaoCallback() {
    playButton();
    // One purchase per note on show: a second tap before the note goes must not buy again.
    if (getChildByTag(kTagPackNote)) return;
    UserInfo* user = UserInfo::shardUserInfo();
    // With 59 diamonds the player is sent to the buy layer and nothing is charged; exactly 60 is
    // enough.
    if (user->getGameZuan() < kPackPrice) {
        okCallBack();
        return;
    }
    {
        UserInfo::WriteBatch batch;
        // The charge comes before the goods, so a refusal returns with nothing added. The
        // enclosing braces end the batch before the purchase is reported.
        if (!user->addGameZuan(-kPackPrice)) return;
        for (int goods : {19, 2, 1, 16, 17}) user->addGoodData(goods, 1);
    }
    battle_links::reportEvent(6, "ZuanShiConsume", "60", "SD2030", "1");
    if (eng::Node* note = eng::createTextLabel("购买成功！", "", 36)) {
        note->setPosition({getContentSize().width / 2, getContentSize().height / 2});
        addChild(note, 10, kTagPackNote);
        // The note removes itself after 1.5 s, and with it goes the tag that blocks another
        // purchase at the top of this method.
        note->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::RemoveSelf::create()));
    }
}

void PauseScene::okCallBack() {
    playButton();
    goNewBuyLayer();
}

void PauseScene::goNewBuyLayer() { battle_links::openNewBuyLayer(getParent(), kTag, 58, nullptr); }
