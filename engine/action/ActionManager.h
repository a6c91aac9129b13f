#pragma once
// Runs actions on their targets each frame. Actions are retained while they run; a target's
// actions pause and resume with it.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void setTargetPaused(Node* target, bool paused);

    void update(float dt);
    std::size_t actionCount() const;

private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    void purge();

    std::unordered_map<const Node*, Entry> entries_;
    std::vector<const Node*> order_;
    bool updating_ = false;
};

}  // namespace eng
