#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// How far ahead the pass asks for the entries and targets it is about to read.
constexpr size_t PREFETCH_ENTRY = 8;
constexpr size_t PREFETCH_TARGET = 3;

// Gives the removed entries of a list back to their pool; the rest keep their order.
template <typename T, typename Pool>
void dropRemoved(std::vector<T*>& list, Pool& pool)
{
    size_t kept = 0;
    for (T* e : list) {
        if (e->removed)
            pool.destroy(e);
        else
            list[kept++] = e;
    }
    list.resize(kept);
}

// Hands the live entries added during a pass to `keep`, in order, and the
// removed ones back to their pool; the list keeps its room.
template <typename T, typename Pool, typename Keep>
void takePending(std::vector<T*>& pending, Pool& pool, Keep keep)
{
    if (pending.empty()) return;
    std::vector<T*> taken;
    taken.swap(pending);
    for (T* e : taken) {
        if (e->removed)
            pool.destroy(e);
        else
            keep(e);
    }
    taken.clear();
    if (pending.empty()) pending.swap(taken);
}
} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    // The targets may be gone by now; only the entries are dropped.
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (UpdateEntry* e : *list) m_updatePool.destroy(e);
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (Timer* t : *list) m_timerPool.destroy(t);
}

// A Ref is always given as a Ref (engine/README.md): handed in as a plain
// void*, it would be looked for in the map only.
uint32_t Scheduler::findState(SchedulerTarget target) const
{
    if (!target.target()) return 0;
    if (const Ref* ref = target.ref()) {
        // Trust the number the target carries only when this scheduler's
        // state of that number is live and is this target's.
        uint32_t s = ref->m_schedulerState;
        if (s && s <= m_states.size()) {
            const TargetState& st = stateAt(s);
            if (st.entries > 0 && st.target == target.target()) return s;
        }
    }
    if (m_stateByTarget.empty()) return 0;
    auto it = m_stateByTarget.find(target.target());
    return it == m_stateByTarget.end() ? 0 : it->second;
}

uint32_t Scheduler::addTargetEntry(SchedulerTarget target, bool paused)
{
    uint32_t s = findState(target);
    if (!s) {
        if (!m_freeStates.empty()) {
            s = m_freeStates.back();
            m_freeStates.pop_back();
        } else {
            m_states.emplace_back();
            s = static_cast<uint32_t>(m_states.size());
        }
        TargetState& st = stateAt(s);
        st = TargetState{};
        st.target = target.target();
        st.paused = paused; // the first entry sets the paused state
        Ref* ref = target.ref();
        if (ref && ref->m_schedulerState == 0) {
            ref->m_schedulerState = s;
            st.onTarget = true;
        } else {
            m_stateByTarget[target.target()] = s;
        }
    }
    ++stateAt(s).entries;
    return s;
}

void Scheduler::dropTargetEntry(uint32_t s, bool touchTarget)
{
    TargetState& st = stateAt(s);
    if (--st.entries > 0) return;
    if (!st.onTarget)
        m_stateByTarget.erase(st.target);
    else if (touchTarget)
        static_cast<Ref*>(st.target)->m_schedulerState = 0;
    // A number left on a target is checked before it is trusted (findState).
    st = TargetState{};
    m_freeStates.push_back(s);
}

// ---- per-frame updates ----

void Scheduler::insertUpdate(UpdateEntry* entry)
{
    int prio = entry->priority;
    // Most entries come last (a priority not below the last one's).
    if (m_updates.empty() || m_updates.back()->priority <= prio) {
        m_updates.push_back(entry);
        return;
    }
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), prio,
                                [](int p, const UpdateEntry* e) { return p < e->priority; });
    m_updates.insert(pos, entry);
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused)
{
    if (!target) return;
    if (uint32_t s = findState(target)) {
        if (UpdateEntry* old = stateAt(s).update) {
            if (old->priority == priority) return;
            removeUpdateEntry(old);
            if (!m_inPass) compactIfSparse();
        }
    }
    UpdateEntry* entry = m_updatePool.make(UpdateEntry{target, priority, 0, false, false});
    entry->state = addTargetEntry(target, paused);
    TargetState& st = stateAt(entry->state);
    st.update = entry;
    entry->paused = st.paused;
    ++m_liveUpdates;
    if (m_inPass)
        m_pendingUpdates.push_back(entry);
    else
        insertUpdate(entry);
}

void Scheduler::removeUpdateEntry(UpdateEntry* entry, bool touchTarget)
{
    if (entry->removed) return;
    entry->removed = true;
    --m_liveUpdates;
    stateAt(entry->state).update = nullptr;
    dropTargetEntry(entry->state, touchTarget);
}

void Scheduler::unscheduleUpdate(Ref* target)
{
    uint32_t s = findState(target);
    if (!s || !stateAt(s).update) return;
    removeUpdateEntry(stateAt(s).update);
    if (!m_inPass) compactIfSparse();
}

bool Scheduler::isUpdateScheduled(Ref* target) const
{
    uint32_t s = findState(target);
    return s && stateAt(s).update;
}

// ---- timers ----

void Scheduler::schedule(const SchedulerFunc& cb, SchedulerTarget target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    if (!target.target() || key.empty()) return;
    auto placed = m_timerByKey.try_emplace(std::make_pair(target.target(), key), nullptr);
    if (!placed.second) {
        placed.first->second->interval = interval;
        return;
    }
    Timer* t = m_timerPool.make();
    t->callback = cb;
    t->target = target.target();
    t->key = key;
    t->interval = interval;
    t->delay = delay;
    t->elapsed = 0.0f;
    t->repeat = repeat;
    t->timesFired = 0;
    t->useDelay = delay > 0.0f;
    t->removed = false;
    placed.first->second = t;
    t->state = addTargetEntry(target, paused);
    if (m_inPass)
        m_pendingTimers.push_back(t);
    else
        m_timers.push_back(t);
}

void Scheduler::schedule(const SchedulerFunc& cb, SchedulerTarget target, float interval, bool paused,
                         const std::string& key)
{
    schedule(cb, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(const SchedulerFunc& cb, SchedulerTarget target, float delay, const std::string& key)
{
    schedule(cb, target, 0.0f, 0, delay, false, key);
}

void Scheduler::removeTimer(Timer* t, bool touchTarget)
{
    if (t->removed) return;
    t->removed = true;
    m_timerByKey.erase(std::make_pair(t->target, t->key));
    dropTargetEntry(t->state, touchTarget);
}

void Scheduler::unschedule(const std::string& key, SchedulerTarget target)
{
    auto it = m_timerByKey.find(std::make_pair(target.target(), key));
    if (it == m_timerByKey.end()) return;
    removeTimer(it->second);
    if (!m_inPass) compactIfSparse();
}

bool Scheduler::isScheduled(const std::string& key, SchedulerTarget target) const
{
    return m_timerByKey.count(std::make_pair(target.target(), key)) != 0;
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

void Scheduler::unscheduleAllForTarget(SchedulerTarget target)
{
    uint32_t s = findState(target);
    if (!s) return;                          // neither timers nor an update
    UpdateEntry* update = stateAt(s).update; // the state goes with the last entry
    // The target's timers are one run of the key map, which is ordered by target.
    if (stateAt(s).entries > (update ? 1 : 0)) {
        std::vector<Timer*> timers;
        for (auto t = m_timerByKey.lower_bound(std::make_pair(target.target(), std::string()));
             t != m_timerByKey.end() && t->first.first == target.target(); ++t)
            timers.push_back(t->second);
        for (Timer* t : timers) removeTimer(t);
    }
    if (update) removeUpdateEntry(update);
    if (!m_inPass) compactIfSparse();
}

void Scheduler::unscheduleAll()
{
    // Targets may be gone (their entries were never unscheduled): they are
    // not touched, and the numbers left on live ones are checked before use.
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (Timer* t : *list) removeTimer(t, false);
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (UpdateEntry* e : *list) removeUpdateEntry(e, false);
    if (!m_inPass) compact();
}

void Scheduler::pauseTarget(SchedulerTarget target)
{
    if (uint32_t s = findState(target)) {
        TargetState& st = stateAt(s);
        st.paused = true;
        if (st.update) st.update->paused = true;
    }
}

void Scheduler::resumeTarget(SchedulerTarget target)
{
    if (uint32_t s = findState(target)) {
        TargetState& st = stateAt(s);
        st.paused = false;
        if (st.update) st.update->paused = false;
    }
}

bool Scheduler::isTargetPaused(SchedulerTarget target) const
{
    uint32_t s = findState(target);
    return s && stateAt(s).paused;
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

    // The list does not change during the pass (additions wait in the
    // pending list, removals only mark their entry).
    UpdateEntry* const* updates = m_updates.data();
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (i + PREFETCH_ENTRY < updateCount) __builtin_prefetch(updates[i + PREFETCH_ENTRY]);
        if (i + PREFETCH_TARGET < updateCount) __builtin_prefetch(updates[i + PREFETCH_TARGET]->target);
        UpdateEntry* e = updates[i];
        if (e->removed || e->paused) continue;
        e->target->update(dt);
    }

    const size_t timers = m_timers.size();
    for (size_t i = 0; i < timers; ++i) {
        Timer* t = m_timers[i];
        if (t->removed || stateAt(t->state).paused) continue;
        tickTimer(t, dt);
    }

    m_inPass = false;
    compact();
}

void Scheduler::compactIfSparse()
{
    // Outside a pass the pending lists are empty, so the counts are of the
    // live entries. Removed ones stay until they are the larger part (or the
    // next pass ends), so unscheduling n targets one by one costs O(n), not O(n^2).
    auto dead = [](size_t all, size_t live) { return all > live ? all - live : 0; };
    const size_t deadUpdates = dead(m_updates.size(), m_liveUpdates);
    const size_t deadTimers = dead(m_timers.size(), m_timerByKey.size());
    if (2 * deadUpdates > m_updates.size() || 2 * deadTimers > m_timers.size()) compact();
}

void Scheduler::compact()
{
    // Nothing removed and nothing waiting: the lists stay as they are.
    if (m_updates.size() + m_pendingUpdates.size() != m_liveUpdates) dropRemoved(m_updates, m_updatePool);
    if (m_timers.size() + m_pendingTimers.size() != m_timerByKey.size()) dropRemoved(m_timers, m_timerPool);
    if (m_inPass) return;
    takePending(m_pendingUpdates, m_updatePool, [this](UpdateEntry* e) { insertUpdate(e); });
    takePending(m_pendingTimers, m_timerPool, [this](Timer* t) { m_timers.push_back(t); });
}

} // namespace engine
