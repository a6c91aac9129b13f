#pragma once
// A bubble in a grid cell of the battle board, with the state of the living obstacles.
#include "common/AllBubbles.h"

class BoardBubbles : public AllBubbles {
public:
    static constexpr int kInnerBubbleTag = 111;  // the colour shown inside a colour-changing bubble
    static constexpr float kMubanPeriod = 3.f;
    static constexpr float kBiansePeriod = 5.f;
    static constexpr float kCiliOnPeriod = 4.f, kCiliOffPeriod = 3.f;
    static constexpr int kShihuaHits = 3;

    // Kind TYPE_BULLET with SKILL_BIANSE, SKILL_MUBAN_CHANGE, SKILL_SHIHUA or SKILL_CILI builds the
    // living obstacle; every other pair is created as it stands. Null when the frame cannot be made.
    static BoardBubbles* create(BubleType type, BubbleSkill skill);

    virtual bool getIsMagnetic() { return m_isMagnetic; }
    virtual void setIsMagnetic(bool magnetic) { m_isMagnetic = magnetic; }

    int getRowIndex() const { return m_rowIndex; }
    void setRowIndex(int row) { m_rowIndex = row; }
    int getColumnIndex() const { return m_columnIndex; }
    void setColumnIndex(int col) { m_columnIndex = col; }
    void setRowColIndex(int row, int col) { m_rowIndex = row; m_columnIndex = col; }
    bool getLinkHead() const { return m_linkHead; }
    void setLinkHead(bool linked) { m_linkHead = linked; }
    bool gethasChose() const { return m_hasChose; }
    void setHasChose(bool chosen) { m_hasChose = chosen; }

    bool isShihua() const { return m_isShihua; }
    int getShihuaCount() const { return m_shihuaCount; }
    bool isMubanChange() const { return m_isMubanChange; }
    bool isMubanRunning() const { return m_mubanRunning; }
    bool isBianse() const { return m_isBianse; }
    bool isBianseRunning() const { return m_bianseRunning; }
    bool isCiliRunning() const { return m_ciliRunning; }
    bool isCiliOn() const { return m_ciliOn; }
    BubleType getBottleType() const { return m_bottleType; }
    // Tag of this bubble's attachment (field, highlight or effect) in the board node.
    int attachmentTag() const { return 1000 + 10 * m_rowIndex + m_columnIndex; }

    // Alternates every 3 s between the bubble's own pair and a barrel (once started).
    void runChangeMuban();
    void stopChangeMuban();
    // Changes to a random colour every 5 s (once started).
    void runBianse();
    void stopBianse();
    // Switches the magnetic field on and off (once started) and plays the field's animation.
    void runBianCiChang();
    // Stops every obstacle timer: the bubble has left the board.
    void stopObstacleTimers();
    // One hit on a stone: after three it turns into a coin bubble.
    void atkShihua();

    // The cell and obstacle state; the battle reads these directly.
    bool m_isMagnetic = false;
    BubleType m_bottleType = TYPE_YELLOW;
    bool m_isShihua = false;
    int m_shihuaCount = -1;
    bool m_isMubanChange = false;
    bool m_mubanRunning = false;
    int m_savedSkill = SKILL_NONE, m_savedType = TYPE_NO;
    bool m_isBianse = false;
    bool m_bianseRunning = false;
    bool m_ciliRunning = false;
    bool m_ciliOn = false;
    bool m_hasChose = false;
    bool m_linkHead = false;
    int m_rowIndex = 0, m_columnIndex = 0;

protected:
    BoardBubbles() = default;
    bool initBoardBubble(BubleType type, BubbleSkill skill);
    void mubanTick();
    void bianseTick();
    void ciliTick();
    void playChangeFade(eng::Node* target, float fadeOut, float fadeIn);
};
