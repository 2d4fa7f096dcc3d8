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
//
// A target's entry is found through the node itself: the first manager that
// gives a node actions leaves its entry on the node (cleared when the entry is
// dropped, which is always while the node is retained), so adding, removing,
// pausing and asking take no look-up. A node that has actions in two managers
// at once is found through a map by the second.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ObjectPool.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Node;

namespace detail {
// One target's actions in one manager (see ActionManager).
struct ActionTargetEntry {
    struct Slot {
        Action* action; // null once removed, until the entry is compacted
        unsigned long long addedInPass;
    };
    static constexpr uint32_t INLINE_SLOTS = 3;

    ActionManager* owner;
    Node* target;
    Slot* slots;
    uint32_t size;
    uint32_t capacity;
    uint32_t holes; // removed slots not compacted yet
    bool paused;
    bool removed;
    Slot inlineSlots[INLINE_SLOTS];

    ActionTargetEntry(ActionManager* manager, Node* node, bool pausedAtStart);
    ~ActionTargetEntry();
    ActionTargetEntry(const ActionTargetEntry&) = delete;
    ActionTargetEntry& operator=(const ActionTargetEntry&) = delete;
    void push(Action* action, unsigned long long pass);
    void closeHoles();
};
} // namespace detail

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
    size_t getNumberOfTargets() const { return m_liveTargets; }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt) override;
    bool isInPass() const { return m_inPass; }

private:
    using TargetEntry = detail::ActionTargetEntry;
    using Slot = TargetEntry::Slot;

    TargetEntry* entryOf(const Node* target) const;
    // Marks the entry removed and takes it off its node (or the map).
    void unlink(TargetEntry* entry);
    void removeSlot(TargetEntry* entry, size_t index);
    void dropEntry(TargetEntry* entry);
    void releaseLater(Ref* ref);
    void releaseDeferred();
    void compact();
    // compact() for one entry, outside a pass.
    void compactEntry(TargetEntry* entry);

    std::vector<TargetEntry*> m_entries; // in the order of the targets' first actions
    // Targets whose node already carries another manager's entry.
    std::unordered_map<const Node*, TargetEntry*> m_foreign;
    detail::ObjectPool<TargetEntry> m_pool;
    size_t m_liveTargets = 0;
    std::vector<Ref*> m_deferredReleases;
    unsigned long long m_passId = 0;
    bool m_inPass = false;
};

} // namespace engine
