/*
 * Plays a battle by running the director's frames itself and reports each shot as numbers and
 * text. The start call has to come first, because the methods that play or describe the battle use
 * its pointer unchecked. Shots by angle, by touch point and by the bot end in one routine that
 * empties the event list, taps, runs frames until the launcher is ready or the battle ends, and
 * adds up the events the listener gathered meanwhile. Queued items are loaded into the ready
 * bubble before the aim is chosen, so the bot scores the special shot it will really fire.
 */
#include "sim/BattleSimulation.h"

#include <cmath>

#include "sim/BattleBot.h"
#include "battle/AllZoombies.h"
#include "battle/BoardBubbles.h"
#include "battle/MyHeros.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using eng::Vec2;

namespace {
constexpr int kFramesToReady = 60 * 30;  // half a minute of game time at most per shot
}

bool BattleSimulation::start(const BattleStart& s) {
    eng::Director* d = eng::Director::getInstance();
    // Works on a copy, so the caller's settings keep their own intro and lesson choices.
    BattleStart st = s;
    st.skipIntro = true;
    st.lessons = false;
    eng::Scene* scene = createBattleScene(st, &m_battle);
    if (!scene) return false;
    // The listener captures this, so the simulation must stay at the same address while the battle
    // can send events. It is set before the scene runs so that the first frames are heard too.
    m_battle->setEventListener([this](const BattleEvent& e) { m_events.push_back(e); });
    d->runWithScene(scene);
    return waitReady(kFramesToReady);
}

// Tests before it runs a frame, so a battle that is ready already costs none. False covers both a
// finished battle and a wait that ran out; callers tell them apart with isOver.
bool BattleSimulation::waitReady(int maxFrames) {
    eng::Director* d = eng::Director::getInstance();
    for (int i = 0; i < maxFrames; ++i) {
        if (m_battle->isOver()) return false;
        BattleBot(m_battle).closeHint();  // a player reads the hint and goes on
        // After the key or during a win count the battle is decided; wait for its outcome.
        if (m_battle->isReadyToShoot() && !outcomePending()) return true;
        d->runFrames(1);
    }
    return false;
}

// In these states the result is on its way although isOver may still be false. waitReady then
// allows no further shot, and isFinished does not yet take an empty board as the end.
bool BattleSimulation::outcomePending() const {
    return m_battle->m_hasKey || m_battle->m_winCountStarted || m_battle->m_colorWinStarted;
}

std::string BattleSimulation::outcomeText() const {
    const MainGameLayer& b = *m_battle;
    // Won is asked first, so a battle that is both won and over is not described as lost.
    if (b.isWon()) return eng::format("won with %d star%s", b.m_starNum, b.m_starNum == 1 ? "" : "s");
    if (b.isOver()) return eng::format("lost: %s", MainGameLayer::lossReasonText(b.m_lossReason));
    return isCleared() ? "cleared" : "unfinished";
}

BattleSimulation::ShotReport BattleSimulation::fire(Vec2 world, const std::string& how) {
    ShotReport r;
    r.index = ++m_shots;
    r.how = how;
    // Read before the tap, because the shot changes which bubble is ready.
    if (const BoardBubbles* ready = m_battle->m_readyBubble; ready && !bubble::isPlainSkill(ready->getBubbleSkill()))
        r.fired = eng::format(", special %c", cellChar(ready->getBubbleType(), ready->getBubbleSkill()));
    m_events.clear();
    auto* touch = eng::Director::getInstance()->getTouchDispatcher();
    touch->touchBegan(world);
    touch->touchEnded(world);
    // Let the shot fly and the board settle (or the battle end).
    eng::Director::getInstance()->runFrames(1);
    waitReady(kFramesToReady);
    // Most values add up over the shot while the combo keeps the last one: clears of 3 and 4 give
    // 7, combos 1 and 2 give 2.
    for (const BattleEvent& e : m_events) {
        switch (e.kind) {
            case BattleEvent::Cleared: r.cleared += e.value; break;
            case BattleEvent::Fallen: r.fallen += e.value; break;
            case BattleEvent::Combo: r.combo = e.value; break;
            case BattleEvent::Scored: r.points += e.value; break;
            case BattleEvent::RowsAdded: r.rowsAdded += e.value; break;
            case BattleEvent::Lost: r.lost = true; break;
            case BattleEvent::Won: r.won = true; break;
            default: break;
        }
    }
    r.score = m_battle->m_score;
    r.keyTaken = m_battle->m_hasKey;
    r.board = boardText();
    r.road = roadText();
    return r;
}

namespace {

struct ItemName {
    const char* name;
    BubbleSkill skill;
};
// itemNames repeats these fourteen names in the same order as plain text, so a new entry has to be
// added in both places.
constexpr ItemName kItems[] = {
    {"magnet", SKILL_MAGNETIC}, {"bomb", SKILL_BOMB},       {"line", SKILL_LINECLEAR},   {"rainbow", SKILL_RAINBOW},
    {"steel", SKILL_GANGQIU},   {"coin", SKILL_GOLD},       {"health", SKILL_BLOOD},     {"fuel", SKILL_YOULIAO},
    {"colour", SKILL_COLORCHANGE}, {"lift", SKILL_NITROGEN}, {"nitrogen", SKILL_NITROGENBLT},
    {"grenade", SKILL_BOMBBLT}, {"wrench", SKILL_BANZI},     {"fist", SKILL_QUANJI},
};

}  // namespace

BubbleSkill BattleSimulation::itemSkill(const std::string& name) {
    // The match is exact, including case; an unknown name gives SKILL_NONE.
    for (const ItemName& i : kItems)
        if (name == i.name) return i.skill;
    return SKILL_NONE;
}

const char* BattleSimulation::itemNames() {
    return "magnet bomb line rainbow steel coin health fuel colour lift nitrogen grenade wrench fist";
}

void BattleSimulation::loadNextItem() {
    BoardBubbles* ready = m_battle->m_readyBubble;
    // Without a ready bubble the item stays queued for a later shot. Otherwise one item is used up
    // per call.
    if (m_nextItem >= m_items.size() || !ready) return;
    const BubbleSkill s = m_items[m_nextItem++];
    // This depends on the numeric order of the skill enum: values above 19 become ammunition, the
    // others have no colour type. Renumbering the skills would change what is loaded.
    const BubleType kind = s > 19 ? TYPE_BULLET : TYPE_NO;
    ready->changeSkillImage(kind, s);
    ready->setBubbleType(kind);
    ready->setBubbleSkill(s);
}

BattleSimulation::ShotReport BattleSimulation::shootAngle(float degrees) {
    loadNextItem();
    BattleBot bot(m_battle);
    return fire(bot.touchPointFor(degrees), eng::format("angle %.1f", degrees));
}

BattleSimulation::ShotReport BattleSimulation::shootTouch(Vec2 world) {
    loadNextItem();
    return fire(world, eng::format("touch (%.0f, %.0f)", world.x, world.y));
}

BattleSimulation::ShotReport BattleSimulation::shootBot() {
    loadNextItem();
    BattleBot bot(m_battle);
    // The generator belongs to the simulation, so its draws continue from shot to shot although
    // the bot is made anew each time.
    bot.setStrength(m_botStrength, &m_botRng);
    BattleBot::Choice c = bot.choose();
    if (c.swapFirst) {
        Vec2 ready = m_battle->m_diNode->convertToWorldSpace(m_battle->m_readyBubble->getPosition());
        auto* touch = eng::Director::getInstance()->getTouchDispatcher();
        touch->touchBegan(ready);
        touch->touchEnded(ready);
        eng::Director::getInstance()->runFrames(1);
        // The swap has to settle before the bubbles are looked at again.
        waitReady(kFramesToReady);
        // The aim is chosen afresh for the swapped bubbles with swapping refused, so one call
        // swaps at most once.
        c = bot.choose(false);
    }
    return fire(bot.touchPointFor(c.angleDeg), eng::format("bot %.1f%s", c.angleDeg, c.swapFirst ? " (swapped)" : ""));
}

void BattleSimulation::setBotStrength(double strength, uint64_t seed) {
    m_botStrength = strength;
    // The generator uses the low 32 bits of a seed, so 1 and 2^32 + 1 give the same play. Seeding
    // again restarts the sequence.
    m_botRng.seed(static_cast<std::mt19937::result_type>(seed));
}

// The end is tested before each shot, so a finished battle or a limit of 0 gives an empty list.
std::vector<BattleSimulation::ShotReport> BattleSimulation::playBot(int maxShots) {
    std::vector<ShotReport> out;
    while (static_cast<int>(out.size()) < maxShots && !isFinished()) out.push_back(shootBot());
    return out;
}

bool BattleSimulation::isFinished() const {
    return m_battle->isOver() || (!outcomePending() && m_battle->bubblesOnBoard() == 0);
}

bool BattleSimulation::isCleared() const {
    // Unlike isFinished, this accepts an empty board while the outcome is still pending, but not
    // once the battle is over without a win.
    return m_battle->isWon() || (!m_battle->isOver() && m_battle->bubblesOnBoard() == 0);
}

char BattleSimulation::cellChar(int type, int skill) {
    static const char kColours[] = ".YPBRGW";
    // The type is an index into the string, so 1 gives Y and 6 gives W; a colour type above 6
    // would need another letter. A coloured bubble with a special skill goes on to the switch and
    // shows the skill's sign.
    if (bubble::isColor(type) && bubble::isPlainSkill(skill)) return kColours[type];
    switch (skill) {
        case SKILL_KEY: return 'K';
        case SKILL_MUBAN: return 'm';
        case SKILL_CILI: return 'c';
        case SKILL_SHIHUA: return 's';
        case SKILL_FANZHI: return 'f';
        case SKILL_MOPING: return 'o';
        case SKILL_GOLD_BOARD: return '$';
        case SKILL_KONG: return 'a';
        case SKILL_X2: return 'x';
        case SKILL_BANZI: return 'w';
        case SKILL_YOULIAO_BOARD: return 'u';
        case SKILL_BOMBBLT: return '*';
        case SKILL_NITROGENBLT: return 'n';
        case SKILL_COLORCHANGE_BOARD: return '?';
        case SKILL_BLOOD_BOARD: return '+';
        // Shots: what the launcher holds, or a special shot still on the board.
        case SKILL_MAGNETIC: return '&';
        case SKILL_BOMB: return '#';
        case SKILL_LINECLEAR: return '=';
        case SKILL_RAINBOW: return '~';
        case SKILL_GANGQIU: return '0';
        case SKILL_GOLD: return 'g';
        case SKILL_BLOOD: return 'h';
        case SKILL_YOULIAO: return 'e';
        case SKILL_COLORCHANGE: return '!';
        case SKILL_NITROGEN: return '^';
        case SKILL_QUANJI: return 'q';
        default: return '@';
    }
}

std::string BattleSimulation::launcherText() const {
    auto one = [](const BoardBubbles* b) { return b ? cellChar(b->getBubbleType(), b->getBubbleSkill()) : '-'; };
    return eng::format("ready %c, waiting %c", one(m_battle->m_readyBubble), one(m_battle->m_waitBubble));
}

std::string BattleSimulation::boardText() const {
    std::string out;
    const MainGameLayer& b = *m_battle;
    for (int r = b.m_linkRow; r <= std::min(b.m_allRow, grid::kRows - 1); ++r) {
        out += eng::format("%3d ", r);
        // Each cell takes two characters, so one extra space shifts odd rows by half a cell, as on
        // the hexagonal board.
        if (r % 2) out += ' ';
        for (int c = 0; c < grid::kCols; ++c) {
            BoardBubbles* x = b.m_board[r][c];
            out += x ? cellChar(x->getBubbleType(), x->getBubbleSkill()) : '.';
            if (c + 1 < grid::kCols) out += ' ';
        }
        out += '\n';
    }
    return out;
}

std::string BattleSimulation::roadText() const {
    const MainGameLayer& b = *m_battle;
    std::string out;
    if (MyHeros* hero = b.getHero()) {
        // The car's position is converted into the space of m_zoomNode so that it can be compared
        // with the zombies' x values printed after it.
        const float carX = b.m_zoomNode ? b.m_zoomNode->convertToNodeSpace(hero->getWorldPosition()).x : 0;
        out = eng::format("car@%.0f HP %.0f/%.0f fuel %.0f ammo %d", carX, hero->getCurHp(), hero->gethp(),
                          hero->getPower(), hero->getBulletNum());
    } else {
        out = "no car";
    }
    out += " | zombies:";
    if (b.m_zoomVec.empty()) out += " none";
    // Each entry is type@x, with an exclamation mark while attacking: 2@400! is a type 2 zombie at
    // 400 in its attack state.
    for (const AllZoombies* z : b.m_zoomVec)
        out += eng::format(" %d@%.0f%s", static_cast<int>(z->getZoomType()), z->getPositionX(),
                           z->getState() == ZOOM_ATTACK ? "!" : "");
    return out + "\n";
}
