#pragma once
// The one connection to the game server: the network thread, its FIFO queue
// of request jobs (one request in flight at a time), reconnecting, and the
// hand-back of replies to the game thread.
//
// Requests are posted on the game thread with one of the postRequst forms;
// the completion runs on the game thread after the reply's item counts, red
// dots and notices were applied, and only after a successful reply.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <google/protobuf/message.h>

#include "Base/Network/TcpSocket.h"
#include "engine/base/Ref.h"

class NetworkManager : public engine::Ref {
public:
    using Job = std::function<void()>;
    // (code, text) -> true when the system may show its own failure tip.
    using ErrorHook = std::function<bool(int code, const std::string& text)>;
    // -> true when the network thread is to wait for continue_connect().
    using WaitHook = std::function<bool()>;

    struct Timings {
        int ioTimeoutMs = TcpSocket::kDefaultTimeoutMs; // send, receive and connect time-out
        int reconnectIntervalMs = 2000;                 // pause between connection attempts
        float waitingTipDelay = 1.0f;                   // seconds before the waiting tip shows
    };

    // Tags of the waiting-tip posts to ThreadMgr; reserved for this class.
    static constexpr int kShowTipTag = 4101;
    static constexpr int kRemoveTipTag = 4102;

    static NetworkManager* getInstance();
    // Stops the network thread and destroys the instance; the next
    // getInstance() builds a fresh one. Called at process exit and by tests.
    static void destroyInstance();

    // Game thread. The first call starts the network thread; a later one records
    // the new address and uid and drops the current connection (the network
    // thread reconnects to the new address and resends).
    void init(const std::string& host, uint16_t port, int uid);
    // Ends the network thread: a job in progress gives up, queued jobs are
    // dropped and no completion runs afterwards. Returns once the thread ended.
    void stop();
    bool isRunning() const { return m_running.load(); }

    void runOnNetworkThread(Job job);
    void clearPendingRequst();
    bool isBusy() const;
    // Closes the connection (on the network thread; from any other thread the
    // connection is shut down and the network thread closes it).
    void close();

    // Wakes a network thread that waits for the player (any thread).
    void continue_connect();

    void setTimings(const Timings& timings);
    Timings getTimings() const;

    // Set on the game thread before the first init.
    ErrorHook errorHook;
    WaitHook waitHook;

    // Request forms. Completions run on the game thread and may be empty.
    template <class Req, class Resp>
    void postRequst(int commandId, const Req& request, const std::function<void(const Resp&)>& completion);
    template <class Req>
    void postRequst(int commandId, const Req& request, const std::function<void()>& completion);
    template <class Resp>
    void postRequst(int commandId, const std::function<void(const Resp&)>& completion);
    void postRequst(int commandId, const std::function<void()>& completion);

    void postRawReq(int commandId, const std::function<void()>& completion);
    void postRawReq(int commandId, const std::string& requestBytes, const std::function<void()>& completion);
    void postRawReqWithResp(int commandId, const std::function<void(const std::string&)>& completion);
    void postRawReqWithResp(int commandId, const std::string& requestBytes,
                            const std::function<void(const std::string&)>& completion);

    // Reply hand-back, game thread.
    // Records the change from the held count (64-bit, saturated to the int
    // range) and stores the new count.
    static void updateItemsChange(const std::string& name, int count);
    static void updateRedDot(const std::string& name, bool display);
    static void onPush(const std::string& name, int showTime);
    static void resetChangedItem();

    // For tests and diagnostics.
    int getSequenceCounter() const { return m_seq.load(); }
    int getReconnectCounter() const { return m_reconnects.load(); }

protected:
    NetworkManager();
    ~NetworkManager() override;

private:
    // What one job does besides sending: read the reply with the right
    // recvMessage form, then post its completion.
    struct Exchange {
        std::function<int(TcpSocket&, std::string& errorText)> receive;
        std::function<void()> postCompletion;
    };

    // Untagged (or tagged) post to ThreadMgr.
    static void postToGameThread(std::function<void()> task, int tag = -1);
    // Network thread, within a job: the reply's hand-back tasks (side lists,
    // success, completion) are gathered in order and posted together in one
    // taking of ThreadMgr's lock: a failure's before its tips, a success's
    // when the job has ended, with the busy flag's change when nothing else
    // is queued.
    void handBack(std::function<void()> task) { m_handBack.push_back(std::move(task)); }
    void postHandBack();
    // Under m_queueMutex: clears the busy flag and adds its change to the
    // hand-back; false when it was clear.
    bool endBusy();
    void onStartRequst();
    // Fills the request body; false when it cannot be built (the frame then
    // goes out without a body). An empty maker sends no body.
    using BodyMaker = std::function<bool(std::string& body)>;
    // Runs one request to its end on the network thread.
    void runJob(int commandId, bool resetReconnects, const BodyMaker& makeBody, const Exchange& exchange);
    void queueJob(int commandId, bool resetReconnects, BodyMaker makeBody, Exchange exchange);

    // The parts the request forms combine: how the reply is read and handed
    // back, and how the body is built.
    Exchange plainExchange(const std::function<void()>& completion);
    // Out is a message type or std::string (the raw reply bytes).
    template <class Out>
    Exchange replyExchange(const std::function<void(const Out&)>& completion);
    static BodyMaker rawBody(const std::string& requestBytes);
    template <class Req>
    static BodyMaker messageBody(const Req& request);

    void network_job();
    void dispatch();
    bool connect();
    void wait_to_coninue();
    bool processErr(int code, const std::string& text);
    void onSuccess();
    void sleepInterruptible(int ms);

    void showWaitingTip(const std::string& text);
    void removeWaitingTip();
    void sendTip(const std::string& text);

    TcpSocket::ItemCallback itemCallback();
    TcpSocket::RedDotCallback redDotCallback();
    TcpSocket::PushCallback pushCallback();

    TcpSocket m_socket;

    mutable std::mutex m_addrMutex; // host, port, uid, address generation and timings
    std::string m_host;
    uint16_t m_port = 0;
    int m_uid = 0;
    uint64_t m_addrGeneration = 0; // advanced by every init
    Timings m_timings;

    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_stopped{false};
    std::deque<Job> m_queue;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_seq{0};
    std::atomic<int> m_reconnects{0};

    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueCond;
    std::mutex m_waitMutex;
    std::condition_variable m_waitCond;
    uint64_t m_continueGeneration = 0; // guarded by m_waitMutex
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepCond;
    std::vector<std::function<void()>> m_handBack; // network thread only
};

// ---- request forms ----------------------------------------------------------

template <class Out>
NetworkManager::Exchange NetworkManager::replyExchange(const std::function<void(const Out&)>& completion)
{
    auto reply = std::make_shared<Out>();
    Exchange ex;
    ex.receive = [this, reply](TcpSocket& socket, std::string& errorText) {
        if constexpr (std::is_same_v<Out, std::string>) {
            reply->clear();
        } else {
            reply->Clear();
        }
        return socket.recvMessage(*reply, itemCallback(), redDotCallback(), pushCallback(), errorText);
    };
    ex.postCompletion = [this, reply, completion] {
        if (!completion) return;
        // The job ends with this success, so the reply is not read into again:
        // the completion is handed the job's own reply.
        handBack([completion, reply] { completion(*reply); });
    };
    return ex;
}

template <class Req>
NetworkManager::BodyMaker NetworkManager::messageBody(const Req& request)
{
    auto req = std::make_shared<Req>(request);
    return [req](std::string& body) { return req->SerializePartialToString(&body); };
}

template <class Req, class Resp>
void NetworkManager::postRequst(int commandId, const Req& request, const std::function<void(const Resp&)>& completion)
{
    static_assert(std::is_base_of_v<google::protobuf::Message, Req>, "request must be a message");
    static_assert(std::is_base_of_v<google::protobuf::Message, Resp>, "response must be a message");
    onStartRequst();
    queueJob(commandId, true, messageBody(request), replyExchange<Resp>(completion));
}

template <class Req>
void NetworkManager::postRequst(int commandId, const Req& request, const std::function<void()>& completion)
{
    static_assert(std::is_base_of_v<google::protobuf::Message, Req>, "request must be a message");
    onStartRequst();
    queueJob(commandId, true, messageBody(request), plainExchange(completion));
}

template <class Resp>
void NetworkManager::postRequst(int commandId, const std::function<void(const Resp&)>& completion)
{
    static_assert(std::is_base_of_v<google::protobuf::Message, Resp>, "response must be a message");
    onStartRequst();
    queueJob(commandId, true, nullptr, replyExchange<Resp>(completion));
}
