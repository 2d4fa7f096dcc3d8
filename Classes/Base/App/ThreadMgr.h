#pragma once
// ThreadMgr: the only road from other threads to the game thread.
//
// Any thread may queue a task with runOnGameThread; the game thread runs at
// most one task per frame (update, scheduled every frame by init), in the
// order the tasks were queued, outside the queue lock, so a task may queue
// further tasks (they run in later frames).
//
// Tag rule: a negative tag always queues. A tag of 0 or more equal to the last
// non-negative tag queued since the queue last ran empty drops the task;
// tasks with tag -1 in between do not break such a run. Any other tag of 0 or
// more is remembered and queued.
//
// It also keeps the delayed waiting tip shown while a request is in flight and
// the network-busy flag. Those, like init and update, are game-thread only.
// Showing and removing the tip itself is done by the handlers installed with
// setWaitingTipHandlers (the screen element's tip); without them nothing is
// shown.

#include "engine/base/Ref.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class ThreadMgr : public engine::Ref {
public:
    using Task = std::function<void()>;

    // The process-wide queue, created on first call and kept for the process.
    static ThreadMgr* getInstance();

    // Schedules update on the director's scheduler, every frame, not paused.
    // Tasks queued before init wait until then. Calling it again does nothing.
    void init();

    // Any thread. An empty task is allowed (it runs as nothing).
    void runOnGameThread(Task task, int tag = -1);
    // Any thread: queues every task of `tasks` in order, untagged, under one
    // taking of the lock (as many untagged calls in a row would), and empties
    // `tasks` (its storage is kept for the caller's next batch).
    void runOnGameThread(std::vector<Task>& tasks);

    // Game thread, once per frame: takes the first task, if any, and runs it
    // after releasing the lock. The frame time is not used.
    void update(float dt) override;

    // Stores the text, cancels a pending tip and shows the tip once after
    // `delay` seconds (unless the stored text is empty by then).
    void scheduleWaitingTip(const std::string& text, float delay);
    // Cancels a pending tip and shows the tip with this text now.
    void showWaitingTip(const std::string& text);
    // Cancels a pending tip and removes a shown one.
    void removeWaitingTip();

    void setNetworkBusy(bool busy) { m_networkBusy = busy; }
    bool isNetworkBusy() const { return m_networkBusy; }

    // Installed by the screen element: how the waiting tip is shown and
    // removed. Either may be empty (then that step does nothing).
    static void setWaitingTipHandlers(std::function<void(const std::string&)> show, std::function<void()> remove);

private:
    ThreadMgr();
    ~ThreadMgr() override;
    ThreadMgr(const ThreadMgr&) = delete;
    ThreadMgr& operator=(const ThreadMgr&) = delete;

    void cancelScheduledTip();
    void onWaitingTipDue(float dt);

    mutable std::mutex m_queueLock;
    std::deque<Task> m_tasks; // guarded by m_queueLock
    int m_lastTag = -1;       // guarded by m_queueLock
    // Tasks in m_tasks, read without the lock so an idle frame never takes it.
    std::atomic<size_t> m_pending{0};
    // Game thread only: the front of the queue, taken out of m_tasks whole
    // under one taking of the lock and run from here one per frame without
    // it. Tasks queued meanwhile go to m_tasks, behind these.
    std::deque<Task> m_taken;

    std::string m_waitingTipText;
    bool m_networkBusy = false;
    bool m_initialised = false;
};
