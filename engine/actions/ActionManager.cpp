/*
 * Steps actions on nodes, keeping one entry of action slots per node. addAction finds or makes the
 * entry and starts the action; update walks the entries, steps their slots and removes finished
 * actions. While m_inPass is set, a removal only nulls slots and marks entries, so what is being
 * walked keeps its place; compact and releaseDeferred free the leftovers once the flag is cleared.
 * The bulk removals set the same flag for their own walk.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"

namespace engine {

namespace detail {

ActionTargetEntry::ActionTargetEntry(ActionManager* manager, Node* node, bool pausedAtStart)
    : owner(manager), target(node), slots(inlineSlots), size(0), capacity(INLINE_SLOTS), holes(0),
      paused(pausedAtStart), removed(false), inlineSlots{}
{}

ActionTargetEntry::~ActionTargetEntry()
{
    if (slots != inlineSlots) delete[] slots;
}

// Doubles the slots when full, from 3 inline ones to 6 and then 12 on the heap. Holes count
// towards size until they are closed. Growth moves the slots, so no reference to one may be held
// across a call that can add an action.
void ActionTargetEntry::push(Action* action, unsigned long long pass)
{
    if (size == capacity) {
        Slot* grown = new Slot[2 * capacity];
        std::copy(slots, slots + size, grown);
        if (slots != inlineSlots) delete[] slots;
        slots = grown;
        capacity *= 2;
    }
    slots[size++] = Slot{action, pass};
}

// Keeps the order of the remaining actions: slots A, null, C become A, C with size 2. Indices
// shift, so it must not run while a loop walks the slots.
void ActionTargetEntry::closeHoles()
{
    if (holes == 0) return;
    size = static_cast<uint32_t>(std::remove_if(slots, slots + size, [](const Slot& s) { return !s.action; }) - slots);
    holes = 0;
}

} // namespace detail

namespace {
// How far ahead the pass asks for the entries it is about to read.
constexpr size_t PREFETCH_ENTRY = 8;
// Shorter than PREFETCH_ENTRY, since finding the action means reading its entry, which was asked
// for five targets earlier.
constexpr size_t PREFETCH_ACTION = 3;
} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::TargetEntry* ActionManager::entryOf(const Node* target) const
{
    TargetEntry* e = target->m_actionEntry;
    if (e && e->owner == this) return e;
    if (m_foreign.empty()) return nullptr;
    auto it = m_foreign.find(target);
    return it == m_foreign.end() ? nullptr : it->second;
}

// From here entryOf no longer finds the entry, so a later addAction makes a new one; the memory
// stays until compact.
void ActionManager::unlink(TargetEntry* entry)
{
    entry->removed = true;
    --m_liveTargets;
    if (entry->target->m_actionEntry == entry)
        entry->target->m_actionEntry = nullptr;
    else
        m_foreign.erase(entry->target);
}

void ActionManager::releaseLater(Ref* ref)
{
    if (m_inPass)
        m_deferredReleases.push_back(ref);
    else
        ref->release();
}

// The list is swapped out first because a release can run a destructor that calls back into the
// manager and defers more.
void ActionManager::releaseDeferred()
{
    if (m_deferredReleases.empty()) return;
    std::vector<Ref*> pending;
    pending.swap(m_deferredReleases);
    for (Ref* r : pending) r->release();
    // Keep the list's room for the next pass unless a release deferred more.
    pending.clear();
    if (m_deferredReleases.empty()) m_deferredReleases.swap(pending);
}

// The paused argument counts only when the entry is made; an existing entry keeps its state. An
// action already on this target is ignored.
void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    TargetEntry* entry = entryOf(target);
    if (entry) {
        for (uint32_t i = 0; i < entry->size; ++i)
            if (entry->slots[i].action == action) return; // already running here
    } else {
        entry = m_pool.make(this, target, paused);
        target->retain();
        if (!target->m_actionEntry)
            target->m_actionEntry = entry;
        else
            m_foreign[target] = entry;
        ++m_liveTargets;
        m_entries.push_back(entry);
    }
    action->retain();
    // Passes count from 1, so a stamp of 0 lets the next pass step the action. The slot is filled
    // before the start, so code called from there can find the action.
    entry->push(action, m_inPass ? m_passId : 0);
    action->startWithTarget(target);
}

// The slot is nulled before stop(), so a nested removal of the same action finds nothing and does
// not stop it twice. Outside a pass the entry may be freed on return, so callers must not touch it
// afterwards.
void ActionManager::removeSlot(TargetEntry* entry, size_t index)
{
    Action* a = entry->slots[index].action;
    if (!a) return;
    entry->slots[index].action = nullptr;
    ++entry->holes;
    a->stop();
    releaseLater(a);
    if (!m_inPass) compactEntry(entry);
}

void ActionManager::dropEntry(TargetEntry* entry)
{
    if (entry->removed) return;
    unlink(entry);
    releaseLater(entry->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetEntry* entry = target ? entryOf(target) : nullptr;
    if (!entry) return;
    bool inPass = m_inPass;
    // Stop in order; keep the entry until every slot is cleared.
    m_inPass = true;
    // size is read afresh, so an action that a stop() adds to this target is removed as well.
    for (size_t i = 0; i < entry->size; ++i) removeSlot(entry, i);
    m_inPass = inPass;
    dropEntry(entry);
    if (!m_inPass) {
        compactEntry(entry);
        // Releases collected above belong outside a pass.
        releaseDeferred();
    }
}

void ActionManager::removeAllActions()
{
    std::vector<Node*> targets;
    for (TargetEntry* e : m_entries)
        if (!e->removed) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (size_t n = 0; n < m_entries.size(); ++n) {
        TargetEntry* e = m_entries[n];
        if (e->removed) continue;
        for (size_t i = 0; i < e->size; ++i)
            if (e->slots[i].action == action) {
                removeSlot(e, i);
                return;
            }
    }
}

void ActionManager::removeActionByTag(intptr_t tag, Node* target)
{
    TargetEntry* entry = target ? entryOf(target) : nullptr;
    if (!entry) return;
    for (size_t i = 0; i < entry->size; ++i) {
        Action* a = entry->slots[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(intptr_t tag, Node* target)
{
    TargetEntry* entry = target ? entryOf(target) : nullptr;
    if (!entry) return;
    for (size_t i = 0; i < entry->size;) {
        Action* a = entry->slots[i].action;
        if (a && a->getTag() == tag) {
            bool inPass = m_inPass;
            m_inPass = true; // keep the slots in place while walking them
            removeSlot(entry, i);
            m_inPass = inPass;
        }
        ++i;
    }
    if (!m_inPass) {
        compactEntry(entry);
        releaseDeferred();
    }
}

Action* ActionManager::getActionByTag(intptr_t tag, const Node* target) const
{
    const TargetEntry* entry = target ? entryOf(target) : nullptr;
    if (!entry) return nullptr;
    for (size_t i = 0; i < entry->size; ++i) {
        Action* a = entry->slots[i].action;
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const TargetEntry* entry = target ? entryOf(target) : nullptr;
    return entry ? entry->size - entry->holes : 0;
}

// The flag lives in the entry, so pausing a node without actions has no effect on actions added
// later.
void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* e = target ? entryOf(target) : nullptr) e->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* e = target ? entryOf(target) : nullptr) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const TargetEntry* e = target ? entryOf(target) : nullptr;
    return e && e->paused;
}

void ActionManager::update(float dt)
{
    if (m_inPass) return;
    m_inPass = true;
    ++m_passId;
    // Entries added during the pass go to the end of the list (which may
    // move it), so the list is read by index.
    const size_t targets = m_entries.size();
    for (size_t i = 0; i < targets; ++i) {
        if (i + PREFETCH_ENTRY < targets) __builtin_prefetch(m_entries[i + PREFETCH_ENTRY]);
        if (i + PREFETCH_ACTION < targets) {
            const TargetEntry* ahead = m_entries[i + PREFETCH_ACTION];
            if (ahead->size && ahead->slots[0].action) __builtin_prefetch(ahead->slots[0].action);
        }
        TargetEntry* e = m_entries[i];
        // paused is read once per target, so an action that pauses its own target does not hold
        // back the target's other actions in this pass.
        if (e->removed || e->paused) continue;
        for (size_t j = 0; j < e->size; ++j) {
            if (e->removed) break;
            // Copied by value, because step() may add an action and move the slots.
            Slot s = e->slots[j];
            if (!s.action || s.addedInPass == m_passId) continue;
            Action* a = s.action;
            a->step(dt);
            if (e->removed) break;
            // The slot is read again since the action may have removed itself; a is still alive,
            // as its release waits for the end of the pass.
            if (e->slots[j].action == a && a->isDone()) removeSlot(e, j);
        }
        if (!e->removed && e->holes == e->size) dropEntry(e);
    }
    m_inPass = false;
    compact();
    releaseDeferred();
}

// Closes the holes and drops the entry if nothing is left. With 10 listed entries the whole list
// is compacted at 4 live ones (2 * 6 > 10), but not at 5.
void ActionManager::compactEntry(TargetEntry* entry)
{
    if (m_inPass) return;
    if (!entry->removed) {
        entry->closeHoles();
        if (entry->size != 0) return;
        unlink(entry);
        entry->target->release();
    }
    // Removed entries stay in the list until it is mostly removed ones (or
    // the next pass), so removing n targets one by one costs O(n), not O(n^2).
    if (2 * (m_entries.size() - m_liveTargets) > m_entries.size()) compact();
}

// Target releases wait until m_entries is consistent again, as a destructor may call back into the
// manager.
void ActionManager::compact()
{
    if (m_inPass) return;
    std::vector<Ref*> releases;
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TargetEntry* e = m_entries[i];
        if (!e->removed) {
            e->closeHoles();
            if (e->size == 0) {
                unlink(e);
                releases.push_back(e->target);
            }
        }
        if (e->removed)
            m_pool.destroy(e);
        else
            m_entries[kept++] = e;
    }
    m_entries.resize(kept);
    for (Ref* r : releases) r->release();
}

} // namespace engine
