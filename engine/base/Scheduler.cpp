#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cstring>

namespace engine {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

Scheduler::TargetState* Scheduler::addTargetEntry(void* target, bool paused)
{
    auto placed = m_targets.try_emplace(target);
    TargetState& st = placed.first->second;
    if (placed.second) st.paused = paused; // the first entry sets the paused state
    ++st.entries;
    return &st;
}

void Scheduler::dropTargetEntry(void* target)
{
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    if (--it->second.entries <= 0) m_targets.erase(it);
}

bool Scheduler::targetPaused(void* target) const
{
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

// ---- per-frame updates ----

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry)
{
    int prio = entry->priority;
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), prio,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused)
{
    if (!target) return;
    auto it = m_targets.find(target);
    if (it != m_targets.end() && it->second.update) {
        if (it->second.update->priority == priority) return;
        removeUpdateEntry(it->second.update);
        if (!m_inPass) compactIfSparse();
    }
    auto entry = std::make_unique<UpdateEntry>(UpdateEntry{target, priority, false, nullptr});
    entry->state = addTargetEntry(target, paused);
    entry->state->update = entry.get();
    ++m_liveUpdates;
    if (m_inPass)
        m_pendingUpdates.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::removeUpdateEntry(UpdateEntry* entry)
{
    if (entry->removed) return;
    entry->removed = true;
    --m_liveUpdates;
    entry->state->update = nullptr;
    dropTargetEntry(entry->target);
}

void Scheduler::unscheduleUpdate(Ref* target)
{
    auto it = m_targets.find(target);
    if (it == m_targets.end() || !it->second.update) return;
    removeUpdateEntry(it->second.update);
    if (!m_inPass) compactIfSparse();
}

bool Scheduler::isUpdateScheduled(Ref* target) const
{
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.update;
}

// ---- timers ----

void Scheduler::schedule(const SchedulerFunc& cb, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key)
{
    if (!target || key.empty()) return;
    auto it = m_timerByKey.find(std::make_pair(target, key));
    if (it != m_timerByKey.end()) {
        it->second->interval = interval;
        return;
    }
    auto t = std::make_unique<Timer>();
    t->callback = cb;
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->delay = delay;
    t->elapsed = 0.0f;
    t->repeat = repeat;
    t->timesFired = 0;
    t->useDelay = delay > 0.0f;
    t->removed = false;
    m_timerByKey[std::make_pair(target, key)] = t.get();
    t->state = addTargetEntry(target, paused);
    if (m_inPass)
        m_pendingTimers.push_back(std::move(t));
    else
        m_timers.push_back(std::move(t));
}

void Scheduler::schedule(const SchedulerFunc& cb, void* target, float interval, bool paused, const std::string& key)
{
    schedule(cb, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(const SchedulerFunc& cb, void* target, float delay, const std::string& key)
{
    schedule(cb, target, 0.0f, 0, delay, false, key);
}

void Scheduler::removeTimer(Timer* t)
{
    if (t->removed) return;
    t->removed = true;
    m_timerByKey.erase(std::make_pair(t->target, t->key));
    dropTargetEntry(t->target);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    auto it = m_timerByKey.find(std::make_pair(target, key));
    if (it == m_timerByKey.end()) return;
    removeTimer(it->second);
    if (!m_inPass) compactIfSparse();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    return m_timerByKey.count(std::make_pair(target, key)) != 0;
}

std::string Scheduler::keyForSelector(RefMemberFuncFloat selector)
{
    static const char* hex = "0123456789abcdef";
    unsigned char bytes[sizeof(selector)];
    std::memcpy(bytes, &selector, sizeof(selector));
    std::string key = "member:";
    for (unsigned char b : bytes) {
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

void Scheduler::schedule(RefMemberFuncFloat selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    if (!target || !selector) return;
    schedule([target, selector](float dt) { (target->*selector)(dt); }, target, interval, repeat, delay, paused,
             keyForSelector(selector));
}

void Scheduler::schedule(RefMemberFuncFloat selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::unschedule(RefMemberFuncFloat selector, Ref* target)
{
    unschedule(keyForSelector(selector), target);
}

bool Scheduler::isScheduled(RefMemberFuncFloat selector, Ref* target) const
{
    return isScheduled(keyForSelector(selector), target);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target) return;
    auto state = m_targets.find(target);
    if (state == m_targets.end()) return; // neither timers nor an update
    // The target's timers are one run of the key map, which is ordered by target.
    std::vector<Timer*> timers;
    for (auto t = m_timerByKey.lower_bound(std::make_pair(target, std::string()));
         t != m_timerByKey.end() && t->first.first == target; ++t)
        timers.push_back(t->second);
    UpdateEntry* update = state->second.update; // the state goes with the last entry
    for (Timer* t : timers) removeTimer(t);
    if (update) removeUpdateEntry(update);
    if (!m_inPass) compactIfSparse();
}

void Scheduler::unscheduleAll()
{
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& t : *list) removeTimer(t.get());
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list) removeUpdateEntry(e.get());
    if (!m_inPass) compact();
}

void Scheduler::pauseTarget(void* target)
{
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    return targetPaused(target);
}

// ---- the pass ----

void Scheduler::tickTimer(Timer* t, float dt)
{
    t->elapsed += dt;
    float threshold = t->useDelay ? t->delay : t->interval;
    if (t->elapsed < threshold) return;
    float passed = t->elapsed;
    if (t->useDelay) {
        t->useDelay = false;
        t->elapsed -= t->delay;
    } else if (t->interval > 0.0f) {
        t->elapsed -= t->interval;
    } else {
        t->elapsed = 0.0f;
    }
    ++t->timesFired;
    bool last = t->repeat != REPEAT_FOREVER && t->timesFired > t->repeat;
    // The callback may unschedule this timer or reschedule its key; a copy
    // keeps it alive while it runs.
    SchedulerFunc cb = t->callback;
    if (last) removeTimer(t);
    if (cb) cb(passed);
}

void Scheduler::update(float dt)
{
    if (m_inPass) return; // a scheduler pass never nests in itself
    m_inPass = true;
    dt *= m_timeScale;

    const size_t updates = m_updates.size();
    for (size_t i = 0; i < updates; ++i) {
        UpdateEntry* e = m_updates[i].get();
        if (e->removed || e->state->paused) continue;
        e->target->update(dt);
    }

    const size_t timers = m_timers.size();
    for (size_t i = 0; i < timers; ++i) {
        Timer* t = m_timers[i].get();
        if (t->removed || t->state->paused) continue;
        tickTimer(t, dt);
    }

    m_inPass = false;
    compact();
}

void Scheduler::compactIfSparse()
{
    // Outside a pass the pending lists are empty, so the maps count the live
    // entries. Removed ones stay until they are the larger part (or the next
    // pass ends), so unscheduling n targets one by one costs O(n), not O(n^2).
    auto dead = [](size_t all, size_t live) { return all > live ? all - live : 0; };
    const size_t deadUpdates = dead(m_updates.size(), m_liveUpdates);
    const size_t deadTimers = dead(m_timers.size(), m_timerByKey.size());
    if (2 * deadUpdates > m_updates.size() || 2 * deadTimers > m_timers.size()) compact();
}

void Scheduler::compact()
{
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; }),
                    m_updates.end());
    m_timers.erase(
        std::remove_if(m_timers.begin(), m_timers.end(), [](const std::unique_ptr<Timer>& t) { return t->removed; }),
        m_timers.end());
    if (m_inPass) return;
    auto pendingUpdates = std::move(m_pendingUpdates);
    m_pendingUpdates.clear();
    for (auto& e : pendingUpdates)
        if (!e->removed) insertUpdate(std::move(e));
    auto pendingTimers = std::move(m_pendingTimers);
    m_pendingTimers.clear();
    for (auto& t : pendingTimers)
        if (!t->removed) m_timers.push_back(std::move(t));
}

} // namespace engine
