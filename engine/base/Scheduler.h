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

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float)>;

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
    void schedule(const SchedulerFunc& cb, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(const SchedulerFunc& cb, void* target, float interval, bool paused,
                  const std::string& key); // forever, no delay
    void scheduleOnce(const SchedulerFunc& cb, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Member-function forms; the key is derived from the member pointer.
    void schedule(RefMemberFuncFloat selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(RefMemberFuncFloat selector, Ref* target, float interval, bool paused);
    void unschedule(RefMemberFuncFloat selector, Ref* target);
    bool isScheduled(RefMemberFuncFloat selector, Ref* target) const;
    static std::string keyForSelector(RefMemberFuncFloat selector);

    // Removes the target's timers and its per-frame update.
    void unscheduleAllForTarget(void* target);
    // Removes everything, including system-priority updates.
    void unscheduleAll();

    // A target's paused state lives while it has an update or a timer; it is
    // set by the `paused` argument of the first of them.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    bool isInPass() const { return m_inPass; }
    size_t getTimerCount() const { return m_timerByKey.size(); }

private:
    struct UpdateEntry;
    // One per target with an update or a timer: its paused flag and its live
    // per-frame update, so scheduling and unscheduling take one look-up.
    struct TargetState {
        bool paused = false;
        int entries = 0;
        UpdateEntry* update = nullptr;
    };
    // Each entry points at its target's state (the map's nodes stay put), so
    // the pass reads the paused flag without a look-up; a live entry keeps
    // the state alive, and a removed one is skipped before it is read.
    struct UpdateEntry {
        Ref* target;
        int priority;
        bool removed;
        TargetState* state;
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
        TargetState* state;
    };

    TargetState* addTargetEntry(void* target, bool paused);
    void dropTargetEntry(void* target);
    bool targetPaused(void* target) const;
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void removeUpdateEntry(UpdateEntry* entry);
    void removeTimer(Timer* timer);
    void tickTimer(Timer* timer, float dt);
    void compact();
    // compact() once removed entries outnumber live ones (outside a pass).
    void compactIfSparse();

    std::vector<std::unique_ptr<UpdateEntry>> m_updates;        // sorted by priority, then age
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates; // added during a pass
    size_t m_liveUpdates = 0;                                   // entries not removed, in both lists
    std::vector<std::unique_ptr<Timer>> m_timers;               // in creation order
    std::vector<std::unique_ptr<Timer>> m_pendingTimers;
    std::map<std::pair<void*, std::string>, Timer*> m_timerByKey;
    std::unordered_map<void*, TargetState> m_targets;
    float m_timeScale = 1.0f;
    bool m_inPass = false;
};

} // namespace engine
