#pragma once
// The level's goal, shown before every battle over the dimmed board: the mode's explanation and the
// targets (the key, the colour targets, a star), which then fly to the header.
#include <functional>
#include <string>
#include <vector>

#include "battle/MainGameLayer.h"
#include "engine/core/Node.h"

class CtargetDescription : public eng::Node {
public:
    static constexpr int kTagFrame = 101, kTagInner = 102, kTagClock = 103;
    static constexpr int kTagKey = 207, kTagStar = 208, kTagTargetBase = 200;

    // Endless and counter-attack; key levels; step, time and chase levels with their targets.
    static CtargetDescription* createTarget(const std::string& text);
    static CtargetDescription* createTarget(int gameModel, const std::string& text);
    static CtargetDescription* createTarget(int gameModel, const std::string& text, const std::vector<STEPMAP>& targets,
                                            float unused);
    // The text of a mode, model and target list.
    static std::string textFor(int playModel, int gameModel, bool hasTargets);

    // Runs once, on the first close the panel accepts.
    void setCallbackFunc(std::function<void()> callback) { m_callback = std::move(callback); }
    // A touch on the panel: ignored until its entrance has shown every target.
    void closeBtnCallback();
    bool acceptsClose() const { return m_closable; }
    bool isStory() const { return m_story; }

private:
    bool myInit(bool story, int gameModel, const std::string& text, const std::vector<STEPMAP>& targets);
    void addContents(eng::Node* inner, int gameModel, const std::vector<STEPMAP>& targets);
    void myAction();
    bool m_story = false;
    bool m_closable = false;
    std::vector<eng::Node*> m_pulsing;
    std::function<void()> m_callback;
};
