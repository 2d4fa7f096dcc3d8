#pragma once
// Runs actions on nodes. Each pass (update(dt)) steps every running action of
// every unpaused target once, in the order the targets got their first action
// and, per target, the order the actions were added; a finished action is then
// stopped and dropped.
//
// Holders: the manager retains each action it runs and each target that has
// actions. Releases that fall inside a pass are deferred to the end of that
// pass, so an action may remove or stop its own target, its own actions or
// other actions safely. A target whose actions are removed during the pass has
// its remaining actions dropped unstepped. An action added during the pass is
// started at once but first stepped in the next pass.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(intptr_t tag, Node* target); // the first with the tag
    void removeAllActionsByTag(intptr_t tag, Node* target);
    Action* getActionByTag(intptr_t tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const { return m_byTarget.size(); }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt) override;
    bool isInPass() const { return m_inPass; }

private:
    struct Slot {
        Action* action;
        unsigned long long addedInPass;
    };
    struct TargetEntry {
        Node* target;
        std::vector<Slot> actions;
        bool paused;
        bool removed;
    };

    void removeSlot(TargetEntry* entry, size_t index);
    void dropEntry(TargetEntry* entry);
    void releaseLater(Ref* ref);
    void compact();
    // compact() for one entry, outside a pass.
    void compactEntry(TargetEntry* entry);

    std::vector<std::unique_ptr<TargetEntry>> m_entries;
    std::unordered_map<const Node*, TargetEntry*> m_byTarget;
    std::vector<Ref*> m_deferredReleases;
    unsigned long long m_passId = 0;
    bool m_inPass = false;
};

} // namespace engine
