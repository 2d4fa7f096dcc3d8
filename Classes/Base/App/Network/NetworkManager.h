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

#include "Base/App/Network/TcpSocket.h"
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
    // One posted request: what its frame carries and how its reply is read.
    // Its job holds it by value (the job is the request's one allocation);
    // a successful job hands its completion back with the job's own reply
    // moved in: the job ends with that success, so the reply is not read
    // into again.
    struct Request {
        virtual ~Request() = default;
        // Fills the request body; false when it cannot be built (the frame
        // then goes out without a body). Not called when withBody is false.
        virtual bool makeBody(std::string& body) const = 0;
        // Reads the reply with the right recvMessage form.
        virtual int receive(TcpSocket& socket, const TcpSocket::ItemCallback& onItem,
                            const TcpSocket::RedDotCallback& onRedDot, const TcpSocket::PushCallback& onPush,
                            std::string& errorText) = 0;

        int commandId = 0;
        bool resetReconnects = true;
        bool withBody = false;
    };
    // The bodies a request form sends: none, raw bytes or a message.
    struct NoBody {
        static bool make(std::string& /*body*/) { return false; }
    };
    struct RawBody {
        std::string bytes;
        bool make(std::string& body) const
        {
            body = bytes;
            return true;
        }
    };
    template <class Req>
    struct MessageBody {
        Req request;
        bool make(std::string& body) const { return request.SerializePartialToString(&body); }
    };
    // The replies: none read (NoReply), the raw bytes (std::string) or a message.
    struct NoReply {};
    template <class Body, class Out>
    struct RequestOf;

    void onStartRequst();
    // Runs one request to its end on the network thread; true when it
    // succeeded (its completion is then to be handed back).
    bool runJob(Request& request);
    template <class Out, class Body, class Completion>
    void queueRequest(int commandId, bool resetReconnects, Body body, const Completion& completion);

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
    // Written under m_addrMutex with the address; read at every send without
    // it, so that a request's exchange touches no lock the game thread takes
    // (nor shares the lock's cache line).
    alignas(64) std::atomic<int> m_uid{0};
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

template <class Body, class Out>
struct NetworkManager::RequestOf final : NetworkManager::Request {
    Body body;
    Out reply;
    std::function<void(const Out&)> completion;

    bool makeBody(std::string& bytes) const override { return body.make(bytes); }
    int receive(TcpSocket& socket, const TcpSocket::ItemCallback& onItem, const TcpSocket::RedDotCallback& onRedDot,
                const TcpSocket::PushCallback& onPush, std::string& errorText) override
    {
        if constexpr (std::is_same_v<Out, std::string>) {
            reply.clear();
        } else {
            reply.Clear();
        }
        return socket.recvMessage(reply, onItem, onRedDot, onPush, errorText);
    }
    // Empty when there is no completion.
    std::function<void()> takeCompletion()
    {
        if (!completion) return nullptr;
        return [completion = std::move(completion), reply = std::move(reply)] { completion(reply); };
    }
};

template <class Body>
struct NetworkManager::RequestOf<Body, NetworkManager::NoReply> final : NetworkManager::Request {
    Body body;
    std::function<void()> completion;

    bool makeBody(std::string& bytes) const override { return body.make(bytes); }
    int receive(TcpSocket& socket, const TcpSocket::ItemCallback& onItem, const TcpSocket::RedDotCallback& onRedDot,
                const TcpSocket::PushCallback& onPush, std::string& errorText) override
    {
        return socket.recvMessage(onItem, onRedDot, onPush, errorText, TcpSocket::ParseCallback());
    }
    std::function<void()> takeCompletion() { return std::move(completion); }
};

template <class Out, class Body, class Completion>
void NetworkManager::queueRequest(int commandId, bool resetReconnects, Body body, const Completion& completion)
{
    RequestOf<Body, Out> request;
    request.commandId = commandId;
    request.resetReconnects = resetReconnects;
    request.withBody = !std::is_same_v<Body, NoBody>;
    request.body = std::move(body);
    request.completion = completion;
    runOnNetworkThread([this, request = std::move(request)]() mutable {
        if (!runJob(request)) return;
        std::function<void()> task = request.takeCompletion();
        if (task) handBack(std::move(task));
    });
}

template <class Req, class Resp>
void NetworkManager::postRequst(int commandId, const Req& request, const std::function<void(const Resp&)>& completion)
{
    static_assert(std::is_base_of_v<google::protobuf::Message, Req>, "request must be a message");
    static_assert(std::is_base_of_v<google::protobuf::Message, Resp>, "response must be a message");
    onStartRequst();
    queueRequest<Resp>(commandId, true, MessageBody<Req>{request}, completion);
}

template <class Req>
void NetworkManager::postRequst(int commandId, const Req& request, const std::function<void()>& completion)
{
    static_assert(std::is_base_of_v<google::protobuf::Message, Req>, "request must be a message");
    onStartRequst();
    queueRequest<NoReply>(commandId, true, MessageBody<Req>{request}, completion);
}

template <class Resp>
void NetworkManager::postRequst(int commandId, const std::function<void(const Resp&)>& completion)
{
    static_assert(std::is_base_of_v<google::protobuf::Message, Resp>, "response must be a message");
    onStartRequst();
    queueRequest<Resp>(commandId, true, NoBody{}, completion);
}
