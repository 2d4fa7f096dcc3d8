#include "Base/App/ThreadMgr.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

#include <utility>

namespace {

const char kUpdateKey[] = "ThreadMgr::update";
const char kWaitingTipKey[] = "ThreadMgr::waitingTip";

std::function<void(const std::string&)>& showTipHandler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}

std::function<void()>& removeTipHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

ThreadMgr* ThreadMgr::getInstance()
{
    // Kept for the whole process: tasks may still be queued from other
    // threads while the program shuts down.
    static ThreadMgr* instance = new ThreadMgr();
    return instance;
}

ThreadMgr::ThreadMgr() = default;
ThreadMgr::~ThreadMgr() = default;

void ThreadMgr::init()
{
    if (m_initialised) return;
    m_initialised = true;
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 0.0f, false,
                                                              kUpdateKey);
}

void ThreadMgr::runOnGameThread(Task task, int tag)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (tag >= 0) {
        if (tag == m_lastTag) return;
        m_lastTag = tag;
    }
    m_tasks.push_back(std::move(task));
    m_pending.fetch_add(1, std::memory_order_release);
}

void ThreadMgr::runOnGameThread(std::vector<Task>& tasks)
{
    if (tasks.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (Task& task : tasks) m_tasks.push_back(std::move(task));
        m_pending.fetch_add(tasks.size(), std::memory_order_release);
    }
    tasks.clear();
}

void ThreadMgr::update(float /*dt*/)
{
    // The queue is m_taken followed by m_tasks. What was queued is taken
    // whole, so a run of tasks (a reply's hand-back) takes the lock twice,
    // not once per task; the lock is still taken whenever the queue may run
    // empty, where the last tag is forgotten.
    if (m_taken.empty()) {
        // Nothing queued: no lock (another thread posting would otherwise wait on an idle frame).
        if (m_pending.load(std::memory_order_acquire) == 0) return;
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_taken.swap(m_tasks);
        m_pending.store(0, std::memory_order_relaxed);
        if (m_taken.empty()) return;
        if (m_taken.size() == 1) m_lastTag = -1;
    } else if (m_taken.size() == 1) {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_tasks.empty()) m_lastTag = -1;
    }
    Task task = std::move(m_taken.front());
    m_taken.pop_front();
    if (task) task();
}

void ThreadMgr::scheduleWaitingTip(const std::string& text, float delay)
{
    m_waitingTipText = text;
    cancelScheduledTip();
    engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float dt) { onWaitingTipDue(dt); }, this,
                                                                  delay, kWaitingTipKey);
}

void ThreadMgr::showWaitingTip(const std::string& text)
{
    cancelScheduledTip();
    if (showTipHandler()) showTipHandler()(text);
}

void ThreadMgr::removeWaitingTip()
{
    cancelScheduledTip();
    if (removeTipHandler()) removeTipHandler()();
}

void ThreadMgr::setWaitingTipHandlers(std::function<void(const std::string&)> show, std::function<void()> remove)
{
    showTipHandler() = std::move(show);
    removeTipHandler() = std::move(remove);
}

void ThreadMgr::cancelScheduledTip()
{
    engine::Director::getInstance()->getScheduler()->unschedule(kWaitingTipKey, this);
}

void ThreadMgr::onWaitingTipDue(float /*dt*/)
{
    // Fires once: the one-shot schedule ends itself.
    if (!m_waitingTipText.empty() && showTipHandler()) showTipHandler()(m_waitingTipText);
}
