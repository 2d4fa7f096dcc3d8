#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

void ActionManager::releaseLater(Ref* ref)
{
    if (m_inPass)
        m_deferredReleases.push_back(ref);
    else
        ref->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    TargetEntry* entry = nullptr;
    auto it = m_byTarget.find(target);
    if (it != m_byTarget.end()) {
        entry = it->second;
        for (const Slot& s : entry->actions)
            if (s.action == action) return; // already running here
    } else {
        auto e = std::make_unique<TargetEntry>();
        e->target = target;
        e->paused = paused;
        e->removed = false;
        entry = e.get();
        target->retain();
        m_byTarget[target] = entry;
        m_entries.push_back(std::move(e));
    }
    action->retain();
    entry->actions.push_back(Slot{action, m_inPass ? m_passId : 0});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(TargetEntry* entry, size_t index)
{
    Action* a = entry->actions[index].action;
    if (!a) return;
    entry->actions[index].action = nullptr;
    a->stop();
    releaseLater(a);
    if (!m_inPass) compactEntry(entry);
}

void ActionManager::dropEntry(TargetEntry* entry)
{
    if (entry->removed) return;
    entry->removed = true;
    m_byTarget.erase(entry->target);
    releaseLater(entry->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    TargetEntry* entry = it->second;
    bool inPass = m_inPass;
    // Stop in order; keep the entry until every slot is cleared.
    m_inPass = true;
    for (size_t i = 0; i < entry->actions.size(); ++i) removeSlot(entry, i);
    m_inPass = inPass;
    dropEntry(entry);
    if (!m_inPass) {
        compactEntry(entry);
        // Releases collected above belong outside a pass.
        auto pending = std::move(m_deferredReleases);
        m_deferredReleases.clear();
        for (Ref* r : pending) r->release();
    }
}

void ActionManager::removeAllActions()
{
    std::vector<Node*> targets;
    for (auto& e : m_entries)
        if (!e->removed) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (auto& e : m_entries) {
        if (e->removed) continue;
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i].action == action) {
                removeSlot(e.get(), i);
                return;
            }
    }
}

void ActionManager::removeActionByTag(intptr_t tag, Node* target)
{
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    TargetEntry* entry = it->second;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        Action* a = entry->actions[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(intptr_t tag, Node* target)
{
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    TargetEntry* entry = it->second;
    for (size_t i = 0; i < entry->actions.size();) {
        Action* a = entry->actions[i].action;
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
        auto pending = std::move(m_deferredReleases);
        m_deferredReleases.clear();
        for (Ref* r : pending) r->release();
    }
}

Action* ActionManager::getActionByTag(intptr_t tag, const Node* target) const
{
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return nullptr;
    for (const Slot& s : it->second->actions)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return 0;
    size_t n = 0;
    for (const Slot& s : it->second->actions)
        if (s.action) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target)
{
    auto it = m_byTarget.find(target);
    if (it != m_byTarget.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    auto it = m_byTarget.find(target);
    if (it != m_byTarget.end()) it->second->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    auto it = m_byTarget.find(target);
    return it != m_byTarget.end() && it->second->paused;
}

void ActionManager::update(float dt)
{
    if (m_inPass) return;
    m_inPass = true;
    ++m_passId;
    const size_t targets = m_entries.size();
    for (size_t i = 0; i < targets; ++i) {
        TargetEntry* e = m_entries[i].get();
        if (e->removed || e->paused) continue;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            if (e->removed) break;
            Slot s = e->actions[j];
            if (!s.action || s.addedInPass == m_passId) continue;
            Action* a = s.action;
            a->step(dt);
            if (e->removed) break;
            if (e->actions[j].action == a && a->isDone()) removeSlot(e, j);
        }
        if (!e->removed) {
            bool any = false;
            for (const Slot& s : e->actions)
                if (s.action) any = true;
            if (!any) dropEntry(e);
        }
    }
    m_inPass = false;
    compact();
    auto pending = std::move(m_deferredReleases);
    m_deferredReleases.clear();
    for (Ref* r : pending) r->release();
}

void ActionManager::compactEntry(TargetEntry* entry)
{
    if (m_inPass) return;
    if (!entry->removed) {
        entry->actions.erase(std::remove_if(entry->actions.begin(), entry->actions.end(),
                                            [](const Slot& s) { return s.action == nullptr; }),
                             entry->actions.end());
        if (!entry->actions.empty()) return;
        entry->removed = true;
        m_byTarget.erase(entry->target);
        entry->target->release();
    }
    // Removed entries stay in the list until it is mostly removed ones (or
    // the next pass), so removing n targets one by one costs O(n), not O(n^2).
    if (2 * (m_entries.size() - m_byTarget.size()) > m_entries.size()) compact();
}

void ActionManager::compact()
{
    if (m_inPass) return;
    std::vector<Ref*> releases;
    for (auto& e : m_entries) {
        if (e->removed) continue;
        e->actions.erase(
            std::remove_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return s.action == nullptr; }),
            e->actions.end());
        if (e->actions.empty()) {
            e->removed = true;
            m_byTarget.erase(e->target);
            releases.push_back(e->target);
        }
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const std::unique_ptr<TargetEntry>& e) { return e->removed; }),
                    m_entries.end());
    for (Ref* r : releases) r->release();
}

} // namespace engine
