/*
 * Holds one entry of actions per target and steps them each frame. index_ finds a target's live
 * entry, while entries_ owns the entries and fixes the stepping order. Actions can add or remove
 * others while they step, so removal only empties a slot or detaches an entry and sets dirty_;
 * purge() does the erasing once update() has finished its loops.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // stop() clears the target, so a target still set means the action is running somewhere.
    if (action->getTarget()) {
        logError("ActionManager: the action is already running; run a clone() instead");
        return;
    }
    // paused counts only for a new entry; a target that already has one keeps its state.
    Entry* e = find(target);
    if (!e) {
        auto fresh = std::make_unique<Entry>();
        fresh->target = target;
        fresh->paused = paused;
        e = fresh.get();
        entries_.push_back(std::move(fresh));
        index_[target] = e;
    }
    // Stored before it starts, so code run from startWithTarget() can already find or remove it.
    e->actions.emplace_back(action);
    action->setOriginalTarget(target);
    action->startWithTarget(target);
}

void ActionManager::stopSlot(Entry& e, std::size_t index) {
    // The slot is emptied before stop() runs, so a nested removal cannot stop the action twice;
    // keep holds the action until stop() returns.
    RefPtr<Action> keep = std::move(e.actions[index]);  // leaves the slot null until purge()
    dirty_ = true;
    keep->stop();
}

void ActionManager::detach(Entry& e) {
    index_.erase(e.target);
    e.detached = true;
    dirty_ = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto stopIn = [&](Entry& e) {
        for (std::size_t i = 0; i < e.actions.size(); ++i) {
            if (e.actions[i].get() == action) {
                stopSlot(e, i);
                return true;
            }
        }
        return false;
    };
    // The original target leads straight to the entry. The scan covers an action whose original
    // target was set to another node. A container's child sits in no slot, so nothing happens to
    // it.
    if (Entry* e = find(action->getOriginalTarget()); e && stopIn(*e)) return;
    for (auto& e : entries_)
        if (!e->detached && stopIn(*e)) return;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    detach(*e);
    // Taking the list out first keeps the loop valid when a stop() changes this target's actions.
    std::vector<RefPtr<Action>> actions;
    actions.swap(e->actions);
    for (auto& a : actions)
        if (a) a->stop();
}

void ActionManager::removeAllActions() {
    // The targets are copied because stopping an action may add entries and so invalidate a walk
    // over entries_.
    std::vector<Node*> targets;
    for (auto& e : entries_)
        if (!e->detached) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        // Stops the first match only; others with the same tag go on running.
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            stopSlot(*e, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](auto& a) { return bool(a); });
}

void ActionManager::setTargetPaused(Node* target, bool paused) {
    if (Entry* e = find(target)) e->paused = paused;
}

std::size_t ActionManager::actionCount() const {
    std::size_t n = 0;
    for (auto& e : entries_)
        if (!e->detached) n += std::count_if(e->actions.begin(), e->actions.end(), [](auto& a) { return bool(a); });
    return n;
}

void ActionManager::update(float dt) {
    // Indexes stay valid: nothing is erased until purge(), and entries are held by pointer.
    const std::size_t targets = entries_.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Entry* e = entries_[i].get();
        if (e->detached || e->paused) continue;
        // A callback may remove the target from its parent; it goes after its actions have stepped.
        RefPtr<Node> keepTarget(e->target);
        // Actions added to this target during the loop lie beyond count and take their first step
        // next frame.
        const std::size_t count = e->actions.size();
        for (std::size_t j = 0; j < count && !e->detached && !e->paused; ++j) {
            RefPtr<Action> action = e->actions[j];
            if (!action) continue;
            action->step(dt);
            // The step may have removed this action or detached the entry. Detaching is tested
            // first, as a detached entry's list is empty and j would be out of range.
            if (!e->detached && e->actions[j] == action && action->isDone()) stopSlot(*e, j);
        }
    }
    // Removals made between frames also wait for this point.
    if (dirty_) purge();
}

void ActionManager::purge() {
    for (auto& e : entries_) {
        if (e->detached) continue;
        auto& v = e->actions;
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& a) { return !a; }), v.end());
        if (v.empty()) detach(*e);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->detached; }),
                   entries_.end());
    // Cleared last, because detach() sets it again for entries found empty above.
    dirty_ = false;
}

}  // namespace eng
