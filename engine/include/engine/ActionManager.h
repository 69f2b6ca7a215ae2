#pragma once
// Runs the actions of every node. Owned by the director, stepped once per frame.
// Actions and targets may be added or removed from inside an action's step (callbacks do that):
// removed slots are cleared at once and compacted after the walk; actions added during a walk
// make their first step in the next frame.
#include <unordered_map>
#include <vector>
#include "engine/Action.h"

namespace engine {

class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target (retains both while it runs). A paused target's
    // actions wait. The same action object must not run on two targets at once.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first action with that tag on the target.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;         // retained
        std::vector<Action*> actions;   // retained; null = removed during a walk
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    void removeAt(Entry* e, size_t index);
    void compact();

    std::vector<Entry*> entries_;                        // in order of first action
    std::unordered_map<const Node*, Entry*> byTarget_;
    int walking_ = 0;
    bool needsCompact_ = false;
};

} // namespace engine
