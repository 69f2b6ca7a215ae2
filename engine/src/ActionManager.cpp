// The per-frame runner of every node's actions.
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// Takes a reference to the action and starts it on the target. An action may run on one target at
// a time, so the whole entry list is searched first. The paused argument counts only when this
// call makes the target's entry; an existing entry keeps its own state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target");
        return;
    }
    for (Entry* e : entries_) {
        if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
            log("ActionManager: action is already running");
            return;
        }
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry();
        e->target = target;
        e->paused = paused;
        // One reference per entry, however many actions it holds; compact() gives it back.
        target->retain();
        entries_.push_back(e);
        byTarget_[target] = e;
    }
    action->retain();
    // In the list before start() runs, so a call from inside start() can already find or remove
    // it.
    e->actions.push_back(action);
    action->start(target);
}

// Detaches one action, then stops and releases it. During a walk the slot is only set to null, so
// the indexes held by the loops further up the stack stay valid; otherwise it is erased at once.
// Outside a walk the closing compact() may delete the entry, so callers must not touch e
// afterwards.
void ActionManager::removeAt(Entry* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    if (walking_ > 0) {
        e->actions[index] = nullptr;
        needsCompact_ = true;
    } else {
        e->actions.erase(e->actions.begin() + long(index));
    }
    if (a->getTarget()) a->stop();
    a->release();
    if (walking_ == 0 && e->actions.empty()) needsCompact_ = true;
    if (walking_ == 0) compact();
}

// Must run only while walking_ is 0, because it deletes entries and shifts indexes that a walk
// relies on. Empty slots go first, then any entry left without actions, along with its map key.
void ActionManager::compact() {
    needsCompact_ = false;
    std::vector<Node*> toRelease;
    for (size_t i = 0; i < entries_.size();) {
        Entry* e = entries_[i];
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) {
            byTarget_.erase(e->target);
            // Collected here and released after the loop, when entries_ and byTarget_ agree again.
            toRelease.push_back(e->target);
            delete e;
            entries_.erase(entries_.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Last: a released target may be destroyed and call back into us.
    for (Node* n : toRelease) n->release();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    // Copied out first, since each removal can erase from entries_.
    for (Entry* e : entries_) targets.push_back(e->target);
    for (Node* n : targets) removeAllActionsFromTarget(n);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    target->retain();   // the entry's reference may go in the middle
    // Raising walking_ makes removeAt() blank the slots instead of erasing them, so i can simply
    // advance and e lives until the loop ends.
    ++walking_;
    for (size_t i = 0; i < e->actions.size(); ++i) removeAt(e, i);
    --walking_;
    if (walking_ == 0) compact();
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Returns right after removeAt(), which may have deleted the entry being scanned.
    auto removeFrom = [&](Entry* e) {
        if (!e) return false;
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] == action) {
                removeAt(e, i);
                return true;
            }
        }
        return false;
    };
    // The action's own target is the quick guess; the scan of every entry covers an action held
    // under another one.
    if (removeFrom(find(action->getOriginalTarget()))) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (removeFrom(entries_[i])) return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            // Stops at the first match, so other actions with the same tag keep running.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Entry* e = find(target);
    if (!e) return;
    target->retain();
    // Same guard as in removeAllActionsFromTarget(): slots are blanked, and the entry goes only
    // after the loop.
    ++walking_;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) removeAt(e, i);
    }
    --walking_;
    if (walking_ == 0) compact();
    target->release();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    // Slots blanked during a walk are still in the list and must not be counted.
    return size_t(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    ++walking_;
    // Entries and actions added during the walk wait for the next frame.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount && i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        const size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && j < e->actions.size(); ++j) {
            // Checked before each action, so one that pauses its own target also holds back the
            // rest in this frame.
            if (e->paused) break;
            Action* a = e->actions[j];
            if (!a) continue;
            // Keeps the action alive if its own step() has it removed.
            a->retain();
            a->step(dt);
            // If step() removed the action, the slot is null and removeAt() has already stopped
            // and released it; without this test both would happen twice.
            if (e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                needsCompact_ = true;
                a->stop();
                a->release();
            }
            a->release();
        }
    }
    --walking_;
    // An update nested in another walk leaves the clean-up to the outermost one.
    if (walking_ == 0 && needsCompact_) compact();
}

} // namespace engine
