// The first-sight hint: the first time a battle on a hint level shows one of the special board
// bubbles below the ceiling row, the battle pauses and the mask points at it with the cat's words.
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "common/AllBubbles.h"
#include "common/zhezhaoLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "profile/UserInfo.h"

namespace {

// The hint code of a bubble (its mask type), 0 when it has no hint.
int hintCode(const BoardBubbles* b) {
    if (b->m_isBianse) return SKILL_BIANSE;
    if (b->m_isMubanChange) return SKILL_MUBAN_CHANGE;
    switch (b->getBubbleSkill()) {
        case SKILL_X2: case SKILL_COLORCHANGE_BOARD: case SKILL_BOMBBLT: case SKILL_CILI: case SKILL_SHIHUA:
        case SKILL_MOPING: case SKILL_FANZHI: case SKILL_NITROGENBLT: case SKILL_BANZI: case SKILL_BLOOD_BOARD:
            return b->getBubbleSkill();
        default: return 0;
    }
}

}  // namespace

bool MainGameLayer::isHintLevel(int level) {
    static constexpr int kHintLevels[] = {6, 7, 9, 11, 13, 19, 22, 24, 39, 45, 48, 56};
    for (int lv : kHintLevels)
        if (lv == level) return true;
    return false;
}

void MainGameLayer::armFirstSightHint() {
    UserInfo* user = UserInfo::shardUserInfo();
    m_tishiArmed = m_playModel == kModeStory && isHintLevel(m_level) && user->getTishi() < m_level &&
                   user->getTishiShown() < m_level;
}

void MainGameLayer::firstSightHint(BoardBubbles* b) {
    if (!m_canTouch || !m_tishiArmed || m_tishiShown || m_isOver) return;
    if (b->getRowIndex() == m_linkRow) return;
    const int code = hintCode(b);
    if (code == 0) return;
    m_tishiShown = true;
    TishiHandle(code, b->getRowIndex(), b->getColumnIndex());
}

void MainGameLayer::scanFirstSightHints() {
    if (!m_tishiArmed || m_tishiShown) return;
    for (BoardBubbles* b : m_listBubble) {
        firstSightHint(b);
        if (m_tishiShown) return;
    }
}

eng::Node* MainGameLayer::hintHost() { return getParent() ? getParent() : this; }

void MainGameLayer::TishiHandle(int code, int row, int column) {
    setPassEnabled(false);
    pauseAll();
    setTouchEnabled(true);
    const eng::Vec2 at = m_allBubbleNode->convertToWorldSpace(getPosByRowAndColByNode({row, column}));
    zhezhaoLayer* mask = zhezhaoLayer::createZheZhaoLayer(at, 0.6f, code);
    eng::SpriteFrame* frame = AllBubbles::getSpriteFrame("tiaoguo.png", "loginUI.plist");
    eng::Sprite* skip = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create("tiaoguo.png");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    skip->setPosition({win.width - 80, 240});
    mask->addButton(skip, [this]() { clearTishi(); });
    eng::Node* host = hintHost();
    host->addChild(mask, 1, kTagHintMask);
    host->addChild(skip, 500, kTagHintSkip);
    eng::log("first-sight hint %d at (%d, %d)", code, row, column);
}

void MainGameLayer::clearTishi() {
    if (!m_tishiShown) return;
    eng::Node* host = hintHost();
    host->removeChildByTag(kTagHintSkip);
    host->removeChildByTag(kTagHintMask);
    m_tishiShown = false;
    m_tishiArmed = false;
    UserInfo::shardUserInfo()->setTishiShown(m_level);
    // One resume for the one pause of the hint; an overlay that paused the battle too keeps it paused.
    resumeAll();
    setPassEnabled(true);
}
