#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    for (auto& [t, e] : entries_)
        for (auto& a : e.actions)
            if (a) a->stop();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = entries_.find(target);
    if (it == entries_.end()) {
        order_.push_back(target);
        it = entries_.emplace(target, Entry{}).first;
        it->second.paused = paused;
    }
    it->second.actions.emplace_back(action);
    action->setOriginalTarget(target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& [t, e] : entries_) {
        for (auto& a : e.actions) {
            if (a.get() == action) {
                a->stop();
                a.reset();  // the slot is purged after the frame
                if (!updating_) purge();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& a : it->second.actions) {
        if (a) {
            RefPtr<Action> keep = a;
            a.reset();
            keep->stop();
        }
    }
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& a : it->second.actions) {
        if (a && a->getTag() == tag) {
            RefPtr<Action> keep = a;
            a.reset();
            keep->stop();
            break;
        }
    }
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return nullptr;
    for (auto& a : it->second.actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return 0;
    return std::count_if(it->second.actions.begin(), it->second.actions.end(), [](auto& a) { return bool(a); });
}

void ActionManager::setTargetPaused(Node* target, bool paused) {
    auto it = entries_.find(target);
    if (it != entries_.end()) it->second.paused = paused;
}

std::size_t ActionManager::actionCount() const {
    std::size_t n = 0;
    for (auto& [t, e] : entries_) n += getNumberOfRunningActionsInTarget(t);
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    std::vector<const Node*> targets = order_;
    for (const Node* target : targets) {
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused) continue;
        // Keep the target alive while its actions run: a callback may remove it from its parent.
        RefPtr<Node> keepTarget(const_cast<Node*>(target));
        for (std::size_t i = 0; i < it->second.actions.size(); ++i) {
            it = entries_.find(target);
            if (it == entries_.end() || it->second.paused) break;
            RefPtr<Action> action = it->second.actions[i];
            if (!action) continue;
            action->step(dt);
            it = entries_.find(target);
            if (it == entries_.end()) break;
            if (action->isDone() && i < it->second.actions.size() && it->second.actions[i] == action) {
                action->stop();
                it->second.actions[i].reset();
            }
        }
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& v = it->second.actions;
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& a) { return !a; }), v.end());
        if (v.empty()) {
            order_.erase(std::find(order_.begin(), order_.end(), it->first));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
