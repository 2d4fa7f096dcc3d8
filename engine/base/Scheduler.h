#pragma once
// Per-frame updates and timers. One pass (update(dt)) runs, in this order:
//   1. per-frame updates by priority, lower first; equal priorities in the
//      order they were scheduled (the action managers sit at PRIORITY_SYSTEM,
//      so they run first);
//   2. timers, in the order they were created.
// dt is multiplied by the time scale first. Targets that are paused are
// skipped. Anything scheduled during a pass first runs in the next pass;
// anything unscheduled during a pass is skipped from then on. The firing
// rule of timers is documented in engine/README.md.
//
// A target's state (its paused flag and entries) is found through the target
// itself when it is a Ref: the first scheduler that schedules it leaves the
// state's place on it, and checks that place against its own table before it
// trusts it, so a place left by another scheduler, or by one that is gone,
// only sends the look-up to the map. Other targets are found through a map.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/ObjectPool.h"
#include "engine/base/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float)>;

// What the scheduler is given as a target: any pointer, and the Ref it is
// when it is one (a pointer to a Ref-derived object picks the Ref form).
class SchedulerTarget {
public:
    SchedulerTarget(std::nullptr_t) {}
    SchedulerTarget(const void* target) : m_target(const_cast<void*>(target)) {}
    SchedulerTarget(const Ref* ref) : m_target(const_cast<Ref*>(ref)), m_ref(const_cast<Ref*>(ref)) {}
    void* target() const { return m_target; }
    Ref* ref() const { return m_ref; }

private:
    void* m_target = nullptr;
    Ref* m_ref = nullptr;
};

class Scheduler : public Ref {
public:
    static constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

    Scheduler();
    ~Scheduler() override;

    // One scheduler pass (see above). A scheduler can itself be the target of
    // another scheduler's per-frame update, which is how private schedulers run.
    void update(float dt) override;

    // target->update(dt) every frame. Scheduling a target that is already
    // scheduled with the same priority does nothing; with another priority it
    // moves the target to the new priority.
    void scheduleUpdate(Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    // repeat: number of extra firings after the first (REPEAT_FOREVER = forever).
    // A key that is already scheduled for the target keeps its timer and only
    // takes the new interval.
    void schedule(const SchedulerFunc& cb, SchedulerTarget target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerFunc& cb, SchedulerTarget target, float interval, bool paused,
                  const std::string& key); // forever, no delay
    void scheduleOnce(const SchedulerFunc& cb, SchedulerTarget target, float delay, const std::string& key);
    void unschedule(const std::string& key, SchedulerTarget target);
    bool isScheduled(const std::string& key, SchedulerTarget target) const;

    // Member-function forms; the key is derived from the member pointer.
    void schedule(RefMemberFuncFloat selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(RefMemberFuncFloat selector, Ref* target, float interval, bool paused);
    void unschedule(RefMemberFuncFloat selector, Ref* target);
    bool isScheduled(RefMemberFuncFloat selector, Ref* target) const;
    static std::string keyForSelector(RefMemberFuncFloat selector);

    // Removes the target's timers and its per-frame update.
    void unscheduleAllForTarget(SchedulerTarget target);
    // Removes everything, including system-priority updates.
    void unscheduleAll();

    // A target's paused state lives while it has an update or a timer; it is
    // set by the `paused` argument of the first of them.
    void pauseTarget(SchedulerTarget target);
    void resumeTarget(SchedulerTarget target);
    bool isTargetPaused(SchedulerTarget target) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    bool isInPass() const { return m_inPass; }
    size_t getTimerCount() const { return m_timerByKey.size(); }

private:
    struct UpdateEntry;
    // One per target with an update or a timer, in m_states by its number
    // (its index + 1; 0 names none): its paused flag and its live per-frame
    // update, so scheduling and unscheduling take no search. Numbers of
    // dropped states are reused.
    struct TargetState {
        void* target = nullptr;
        UpdateEntry* update = nullptr;
        int entries = 0; // 0: free
        bool paused = false;
        bool onTarget = false; // its number is the one the Ref target carries
    };
    // The pass reads only the entry: it carries a copy of its target's paused
    // flag, kept by pause and resume. A removed entry is skipped.
    struct UpdateEntry {
        Ref* target;
        int priority;
        uint32_t state;
        bool removed;
        bool paused;
    };
    struct Timer {
        SchedulerFunc callback;
        void* target;
        std::string key;
        float interval;
        float delay;
        float elapsed;
        unsigned int repeat;
        unsigned int timesFired;
        bool useDelay;
        bool removed;
        uint32_t state;
    };

    uint32_t findState(SchedulerTarget target) const;
    uint32_t addTargetEntry(SchedulerTarget target, bool paused);
    // touchTarget false: the target may be gone, so its place is left as it is.
    void dropTargetEntry(uint32_t state, bool touchTarget = true);
    TargetState& stateAt(uint32_t state) { return m_states[state - 1]; }
    const TargetState& stateAt(uint32_t state) const { return m_states[state - 1]; }
    void insertUpdate(UpdateEntry* entry);
    void removeUpdateEntry(UpdateEntry* entry, bool touchTarget = true);
    void removeTimer(Timer* timer, bool touchTarget = true);
    void tickTimer(Timer* timer, float dt);
    void compact();
    // compact() once removed entries outnumber live ones (outside a pass).
    void compactIfSparse();

    std::vector<UpdateEntry*> m_updates;        // sorted by priority, then age
    std::vector<UpdateEntry*> m_pendingUpdates; // added during a pass
    size_t m_liveUpdates = 0;                   // entries not removed, in both lists
    std::vector<Timer*> m_timers;               // in creation order
    std::vector<Timer*> m_pendingTimers;
    std::map<std::pair<void*, std::string>, Timer*> m_timerByKey;
    std::vector<TargetState> m_states;
    std::vector<uint32_t> m_freeStates;
    std::unordered_map<void*, uint32_t> m_stateByTarget; // targets whose state is not on them
    detail::ObjectPool<UpdateEntry> m_updatePool;
    detail::ObjectPool<Timer, 64> m_timerPool;
    float m_timeScale = 1.0f;
    bool m_inPass = false;
};

} // namespace engine
