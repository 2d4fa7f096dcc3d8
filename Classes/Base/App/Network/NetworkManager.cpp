#include "Base/App/Network/NetworkManager.h"

#include <chrono>
#include <cstdio>

#include "Base/App/Network/NetSideLists.h"
#include "Base/App/Network/NetTips.h"
#include "Base/App/ThreadMgr.h"

namespace {

const char* const kConnectingText = "网络连接中";
const char* const kReconnectingText = "网络连接中...";

std::mutex g_instanceMutex;
NetworkManager* g_instance = nullptr;

// Ends the network thread before the process's statics go away. The instance
// itself is left alone: other statics that its destruction would reach may
// already be gone.
struct InstanceReaper {
    ~InstanceReaper()
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (g_instance != nullptr) {
            g_instance->stop();
        }
    }
};
InstanceReaper g_reaper;

// Busy-flag changes are numbered in the order they happen, under the queue
// mutex. A change to busy is posted there, before its job can run; a change
// to idle goes out after the mutex is released, with the last job's
// hand-back. The game thread applies a change only when it is newer than the
// last one applied, so a change posted late never undoes a later one.
std::atomic<uint64_t> g_busyChanges{0};
uint64_t g_busyApplied = 0; // game thread only

ThreadMgr::Task busyTask(bool busy, uint64_t change)
{
    return [busy, change] {
        if (change <= g_busyApplied) return;
        g_busyApplied = change;
        ThreadMgr::getInstance()->setNetworkBusy(busy);
    };
}

} // namespace

NetworkManager* NetworkManager::getInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr) {
        g_instance = new NetworkManager();
    }
    return g_instance;
}

void NetworkManager::destroyInstance()
{
    NetworkManager* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
        g_instance = nullptr;
    }
    if (instance != nullptr) {
        instance->stop();
        instance->release();
    }
}

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager()
{
    stop();
}

void NetworkManager::postToGameThread(std::function<void()> task, int tag)
{
    ThreadMgr::getInstance()->runOnGameThread(std::move(task), tag);
}

void NetworkManager::postHandBack()
{
    ThreadMgr::getInstance()->runOnGameThread(m_handBack);
}

// ---- lifecycle ------------------------------------------------------------

void NetworkManager::init(const std::string& host, uint16_t port, int uid)
{
    {
        std::lock_guard<std::mutex> lock(m_addrMutex);
        m_host = host;
        m_port = port;
        m_uid.store(uid);
        ++m_addrGeneration;
    }
    if (m_stopped.load()) {
        return;
    }
    bool expected = false;
    if (m_running.compare_exchange_strong(expected, true)) {
        m_socket.setTimeoutMs(getTimings().ioTimeoutMs);
        m_thread = std::thread([this] {
            // Recorded by the thread itself, so that close() knows it from the first job on.
            m_threadId.store(std::this_thread::get_id());
            network_job();
        });
        return;
    }
    // Only the network thread closes the socket: here the connection is shut
    // down, the next exchange fails and the thread reconnects to the new address.
    m_socket.shutdown();
}

void NetworkManager::stop()
{
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopped.store(true);
        m_running.store(false);
        dropped.swap(m_queue);
    }
    dropped.clear();
    m_queueCond.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        ++m_continueGeneration;
    }
    m_waitCond.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_sleepMutex);
    }
    m_sleepCond.notify_all();
    // Unblocks a send or receive in progress.
    m_socket.shutdown();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }
    m_socket.close();
}

void NetworkManager::setTimings(const Timings& timings)
{
    {
        std::lock_guard<std::mutex> lock(m_addrMutex);
        m_timings = timings;
    }
    m_socket.setTimeoutMs(timings.ioTimeoutMs);
}

NetworkManager::Timings NetworkManager::getTimings() const
{
    std::lock_guard<std::mutex> lock(m_addrMutex);
    return m_timings;
}

// ---- queue ----------------------------------------------------------------

void NetworkManager::runOnNetworkThread(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Only a change of the flag is posted, not every request. It is posted
        // before the job can run, so it comes before the job's hand-back.
        if (!m_busy.exchange(true)) postToGameThread(busyTask(true, g_busyChanges.fetch_add(1) + 1));
        m_queue.push_back(std::move(job));
    }
    // One network thread waits: wake it once, outside the lock.
    m_queueCond.notify_one();
}

void NetworkManager::clearPendingRequst()
{
    // The dropped jobs are destroyed after the lock is released: what they
    // captured may queue new work when it goes away.
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        dropped.swap(m_queue);
    }
}

bool NetworkManager::isBusy() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return !m_queue.empty() || m_busy.load();
}

void NetworkManager::close()
{
    if (std::this_thread::get_id() == m_threadId) {
        m_socket.close();
    } else {
        m_socket.shutdown();
    }
}

void NetworkManager::network_job()
{
    while (m_running.load()) {
        connect();
        removeWaitingTip();
        while (m_running.load()) {
            dispatch();
        }
    }
}

void NetworkManager::dispatch()
{
    Job job;
    {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        for (;;) {
            if (!m_running.load()) {
                return;
            }
            if (!m_queue.empty()) {
                break;
            }
            if (endBusy()) {
                // Posted without the queue mutex: a request posted meanwhile
                // never waits for it while this thread waits on ThreadMgr's
                // lock. Then the queue is looked at again.
                lock.unlock();
                postHandBack();
                lock.lock();
                continue;
            }
            m_queueCond.wait(lock);
        }
        job = std::move(m_queue.front());
        m_queue.pop_front();
    }
    job();
    m_seq.fetch_add(1);
    {
        // Nothing else queued: the busy flag's change goes out with the job's
        // hand-back, in one post.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_running.load() && m_queue.empty()) endBusy();
    }
    postHandBack();
}

bool NetworkManager::endBusy()
{
    if (!m_busy.exchange(false)) return false;
    handBack(busyTask(false, g_busyChanges.fetch_add(1) + 1));
    return true;
}

// ---- connecting and failures -----------------------------------------------

void NetworkManager::sleepInterruptible(int ms)
{
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    m_sleepCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running.load(); });
}

bool NetworkManager::connect()
{
    const float tipDelay = getTimings().waitingTipDelay;
    postToGameThread([tipDelay] {
        auto& fn = NetTips::get().scheduleWaitingTip;
        if (fn) fn(kConnectingText, tipDelay);
    });
    int attempts = 2;
    while (m_running.load()) {
        std::string host;
        uint16_t port = 0;
        int intervalMs = 0;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(m_addrMutex);
            host = m_host;
            port = m_port;
            generation = m_addrGeneration;
            intervalMs = m_timings.reconnectIntervalMs;
        }
        if (m_socket.connect(host, port)) {
            {
                std::lock_guard<std::mutex> lock(m_addrMutex);
                if (generation == m_addrGeneration) {
                    return true;
                }
            }
            // A later init changed the address while this attempt used the old
            // one (its shutdown may have come before the socket existed): drop
            // the connection and connect to the new address at once.
            m_socket.close();
            continue;
        }
        showWaitingTip(kReconnectingText);
        --attempts;
        sleepInterruptible(intervalMs);
        if (attempts == 0) {
            wait_to_coninue();
            attempts = 2;
        }
    }
    return false;
}

void NetworkManager::wait_to_coninue()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // Only confirmations from the moment the hook is asked count; an earlier
    // continue_connect is not remembered, a later one is never lost.
    const uint64_t generation = m_continueGeneration;
    lock.unlock();
    if (!waitHook || !waitHook()) {
        return;
    }
    lock.lock();
    m_waitCond.wait(lock, [this, generation] { return m_continueGeneration != generation || !m_running.load(); });
}

void NetworkManager::continue_connect()
{
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        ++m_continueGeneration;
    }
    m_waitCond.notify_all();
}

bool NetworkManager::processErr(int code, const std::string& text)
{
    if (!m_running.load()) {
        return true; // stopping: the job gives up
    }
    const bool show = errorHook ? errorHook(code, text) : true;
    if (!text.empty()) {
        removeWaitingTip();
        if (show) sendTip(text);
        return true;
    }
    if (code != -1 && code != -2) {
        removeWaitingTip();
        if (show) {
            char buf[32];
            std::snprintf(buf, sizeof(buf), "err:%d", code);
            sendTip(buf);
        }
        return true;
    }
    if (m_reconnects.load() >= 3) {
        wait_to_coninue();
        m_reconnects.store(0);
    }
    showWaitingTip(kReconnectingText);
    m_socket.close();
    const bool connected = connect();
    m_reconnects.fetch_add(1);
    // A stopped manager gives its job up instead of resending.
    return !connected || !m_running.load();
}

void NetworkManager::showWaitingTip(const std::string& text)
{
    postToGameThread(
        [text] {
            auto& fn = NetTips::get().showWaitingTip;
            if (fn) fn(text);
        },
        kShowTipTag);
}

void NetworkManager::removeWaitingTip()
{
    postToGameThread(
        [] {
            auto& fn = NetTips::get().removeWaitingTip;
            if (fn) fn();
        },
        kRemoveTipTag);
}

void NetworkManager::sendTip(const std::string& text)
{
    postToGameThread([text] {
        auto& fn = NetTips::get().sendTip;
        if (fn) fn(text);
    });
}

// ---- jobs -------------------------------------------------------------------

void NetworkManager::onStartRequst()
{
    const float tipDelay = getTimings().waitingTipDelay;
    auto& fn = NetTips::get().scheduleWaitingTip;
    if (fn) fn(kConnectingText, tipDelay);
    resetChangedItem();
}

bool NetworkManager::runJob(Request& request)
{
    if (request.resetReconnects) {
        m_reconnects.store(0);
    }
    while (m_running.load()) {
        std::string body;
        bool withBody = request.withBody;
        if (withBody && !request.makeBody(body)) {
            // A request that cannot be serialized goes out without a body.
            body.clear();
            withBody = false;
        }
        if (!m_socket.sendMessage(request.commandId, m_uid.load(), m_seq.load(), withBody ? body.data() : nullptr,
                                  static_cast<int>(body.size()))) {
            if (processErr(-1, std::string())) {
                return false;
            }
            continue;
        }
        std::string errorText;
        const int code = request.receive(m_socket, itemCallback(), redDotCallback(), pushCallback(), errorText);
        if (code == 0) {
            onSuccess();
            return true; // the completion follows; posted by dispatch, with the busy flag's change
        }
        // Side lists read before a failure go out before its tips, as before.
        postHandBack();
        if (processErr(code, errorText)) {
            return false;
        }
    }
    return false;
}

void NetworkManager::postRequst(int commandId, const std::function<void()>& completion)
{
    onStartRequst();
    // The plain form leaves the reconnect counter as the jobs before it left it.
    queueRequest<NoReply>(commandId, false, NoBody{}, completion);
}

void NetworkManager::postRawReq(int commandId, const std::function<void()>& completion)
{
    postRequst(commandId, completion);
}

void NetworkManager::postRawReq(int commandId, const std::string& requestBytes, const std::function<void()>& completion)
{
    onStartRequst();
    queueRequest<NoReply>(commandId, true, RawBody{requestBytes}, completion);
}

void NetworkManager::postRawReqWithResp(int commandId, const std::function<void(const std::string&)>& completion)
{
    onStartRequst();
    queueRequest<std::string>(commandId, true, NoBody{}, completion);
}

void NetworkManager::postRawReqWithResp(int commandId, const std::string& requestBytes,
                                        const std::function<void(const std::string&)>& completion)
{
    onStartRequst();
    queueRequest<std::string>(commandId, true, RawBody{requestBytes}, completion);
}

// ---- hand-back ------------------------------------------------------------

TcpSocket::ItemCallback NetworkManager::itemCallback()
{
    return [this](const std::string& name, int count) { handBack([name, count] { updateItemsChange(name, count); }); };
}

TcpSocket::RedDotCallback NetworkManager::redDotCallback()
{
    return
        [this](const std::string& name, bool display) { handBack([name, display] { updateRedDot(name, display); }); };
}

TcpSocket::PushCallback NetworkManager::pushCallback()
{
    return [this](const std::string& name, int showTime) { handBack([name, showTime] { onPush(name, showTime); }); };
}

void NetworkManager::updateItemsChange(const std::string& name, int count)
{
    auto& sink = NetSideLists::get().itemCount;
    if (sink) sink(name, count);
}

void NetworkManager::updateRedDot(const std::string& name, bool display)
{
    auto& sink = NetSideLists::get().redDot;
    if (sink) sink(name, display);
}

void NetworkManager::onPush(const std::string& name, int showTime)
{
    auto& sink = NetSideLists::get().push;
    if (sink) sink(name, showTime);
}

void NetworkManager::resetChangedItem()
{
    auto& sink = NetSideLists::get().resetItemChanges;
    if (sink) sink();
}

void NetworkManager::onSuccess()
{
    handBack([] {
        auto& remove = NetTips::get().removeWaitingTip;
        if (remove) remove();
        auto& succeeded = NetSideLists::get().replySucceeded;
        std::string tip = succeeded ? succeeded() : std::string();
        if (!tip.empty()) {
            auto& send = NetTips::get().sendTip;
            if (send) send(tip);
        }
    });
}
