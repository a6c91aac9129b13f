#pragma once
// Runs actions on their targets each frame. Actions are retained while they run; a target's
// actions pause and resume with it. Targets are not retained (a node stops its actions when it is
// destroyed), but a target is kept alive while its own actions step, so an action may remove it.
#include <cstddef>
#include <memory>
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
    // Stops every action of every target (director reset between tests).
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void setTargetPaused(Node* target, bool paused);

    // Steps every action that was running when the frame began.
    void update(float dt);
    std::size_t actionCount() const;

private:
    // The actions of one target. An entry whose target stopped all its actions is detached at once
    // (a new node at the same address gets a fresh entry) and freed after the frame.
    struct Entry {
        Node* target = nullptr;
        bool paused = false, detached = false;
        std::vector<RefPtr<Action>> actions;  // null slots are stopped actions, freed after the frame
    };
    Entry* find(const Node* target) const;
    void detach(Entry& e);
    void stopSlot(Entry& e, std::size_t index);
    void purge();

    std::unordered_map<const Node*, Entry*> index_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in the order targets first ran an action
    bool dirty_ = false;
};

}  // namespace eng
