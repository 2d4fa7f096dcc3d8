// One request round trip on loopback, with framing, scrambling and parsing:
// over the bare socket, and through the manager (network thread, hand-back
// tasks and completion). Each is reported beside a baseline measured in the
// same run (scripts/bench.sh pairs them): BM_BarePingPong moves the same
// request and reply bytes over a loopback connection with the same socket
// options and nothing else, and BM_BareThreadHop does that ping-pong on a
// second thread, handed the request and handing the reply back. Every round
// trip talks to the same peer, which answers with the reply the local game
// server gives (its own per-request work is not the client's).
// BM_BareProtobufParse parses the same reply already unscrambled.

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "Base/App/Network/GameFrame.h"
#include "GameServer.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "Base/App/Network/NetTips.h"
#include "Base/App/Network/NetworkManager.h"
#include "Base/App/Network/TcpSocket.h"
#include "Base/App/ThreadMgr.h"

namespace {

std::string loginBytes()
{
    userdata::LoginResponse r;
    r.set_nickname("Pilot");
    r.set_titleid("title_1");
    r.set_rolelevel(12);
    r.set_servertime(1767225600);
    r.set_headericon(1);
    r.set_viplevel(1);
    r.set_currentexp(340);
    r.set_skillpoints(10);
    r.set_powercdtime(0);
    r.set_powerboughttimes(0);
    r.set_powerbuytimes(3);
    r.set_skillcdtime(0);
    r.set_skillboughttimes(0);
    r.set_skillbuytimes(3);
    r.set_buypowerdiamond(50);
    r.set_buyskilldiamond(20);
    std::string bytes;
    r.SerializePartialToString(&bytes);
    return bytes;
}

peers::SideLists someSides()
{
    peers::SideLists sides;
    sides.items = {{"gold", 12000}, {"diamond", 300}};
    sides.redDots = {{"mail", true}};
    return sides;
}

// Framing and parsing alone: the reply frame that BM_SocketRoundTrip reads,
// built once, unscrambled and parsed down to the response each iteration.
void BM_FrameDecode(benchmark::State& state)
{
    framework::ProtocolMessage request;
    request.set_commandid(10000);
    request.set_uid(1);
    request.set_seqid(0);
    const std::string frame = peers::encodeReply(request, peers::Answer::success(loginBytes(), someSides()));
    for (auto _ : state) {
        std::string body = frame.substr(GameFrame::kLengthBytes);
        GameFrame::scramble(&body[0], body.size());
        framework::ProtocolMessage envelope;
        framework::ResultMessage result;
        userdata::LoginResponse resp;
        bool ok = envelope.ParseFromString(body) && result.ParseFromString(envelope.messagedata()) &&
                  resp.ParseFromString(result.resultdata());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_FrameDecode);

// The exact bytes of one round trip: the request frame sendMessage writes
// and the reply frame the local game server answers it with.
struct ExchangeBytes {
    std::string request, reply;
};

ExchangeBytes exchangeBytes()
{
    framework::ProtocolMessage request;
    request.set_commandid(10000);
    request.set_uid(1);
    request.set_seqid(0);
    std::string body;
    request.SerializePartialToString(&body);
    return {GameFrame::encode(body), peers::encodeReply(request, peers::Answer::success(loginBytes(), someSides()))};
}

void setNoDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// The send and receive time-outs TcpSocket gives its connection: a blocking
// receive with a time-out arms a timer each time it waits, one without does not.
void setClientTimeouts(int fd)
{
    timeval tv{};
    tv.tv_sec = TcpSocket::kDefaultTimeoutMs / 1000;
    tv.tv_usec = (TcpSocket::kDefaultTimeoutMs % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
}

// VIRETH_BENCH_CPUS="a,b,c" pins the threads of each round trip, one CPU
// each, for steadier figures on a shared machine: the peer on a, the thread
// that makes the exchange (the bare client, the socket's caller, the hop's
// worker, the network thread) on b, and the caller that waits for it (the
// hop's caller, the game thread) on c. Unset, nothing is pinned.
enum class Role { Peer, Exchange, Caller };

const std::vector<int>& benchCpus()
{
    static const std::vector<int> cpus = [] {
        std::vector<int> list;
        const char* text = std::getenv("VIRETH_BENCH_CPUS");
        std::stringstream in(text ? text : "");
        for (std::string item; std::getline(in, item, ',');) {
            if (!item.empty()) list.push_back(std::atoi(item.c_str()));
        }
        return list;
    }();
    return cpus;
}

// Pins the calling thread for its lifetime; threads it starts meanwhile
// inherit the pin.
class Pinned {
public:
    explicit Pinned(Role role)
    {
        const size_t index = static_cast<size_t>(role);
        if (index >= benchCpus().size()) return;
        m_saved = pthread_getaffinity_np(pthread_self(), sizeof(m_before), &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(benchCpus()[index], &one);
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    }
    ~Pinned()
    {
        if (m_saved) pthread_setaffinity_np(pthread_self(), sizeof(m_before), &m_before);
    }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

private:
    cpu_set_t m_before{};
    bool m_saved = false;
};

// Requests in the game come frames apart, so the threads of a round trip
// are asleep when the next request is made. Each round trip here therefore
// starts after a pause that is not timed, and only the round trip itself is:
// a caller that asks again at once catches its worker before it has gone to
// sleep (on this machine, asking again 1 µs later costs the hop 6 to 9 µs
// more), which no frame loop does. The benchmarks use manual time.
constexpr auto kPauseBetweenRequests = std::chrono::microseconds(50);

// Pauses (busy, so the caller's own thread stays awake, as a game thread
// running frames does), then times one round trip; returns what it returns.
template <class RoundTrip>
bool timedRoundTrip(benchmark::State& state, RoundTrip&& roundTrip)
{
    const auto resume = std::chrono::steady_clock::now() + kPauseBetweenRequests;
    while (std::chrono::steady_clock::now() < resume) {}
    const auto start = std::chrono::steady_clock::now();
    const bool ok = roundTrip();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ok;
}

// The peer of every round trip here, so that each is measured against the
// same peer work: on its own thread it answers each whole request frame with
// the same reply bytes. It cuts the frames out of what one recv brings, as a
// read of the request's fixed size would (one recv per request), and so also
// answers the manager, whose sequence numbers change the request's length.
class ReplyPeer {
public:
    explicit ReplyPeer(const ExchangeBytes& bytes) : m_expected(bytes.request.substr(GameFrame::kLengthBytes))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        m_addr.sin_family = AF_INET;
        m_addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(m_addr);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&m_addr), sizeof(m_addr)) != 0 ||
            ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&m_addr), &len) != 0)
            return;
        m_listening = true;
        m_peer = std::thread([this, reply = bytes.reply] {
            Pinned pin(Role::Peer);
            int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0) return;
            setNoDelay(fd);
            GameFrame::FrameReader reader;
            uint32_t length = 0;
            std::string wire;
            while (reader.read(fd, length, wire) == GameFrame::ReadStatus::Ok) {
                if (wire != m_expected) m_otherRequests.fetch_add(1, std::memory_order_relaxed);
                if (!GameFrame::sendAll(fd, reply.data(), reply.size())) break;
            }
            ::close(fd);
        });
    }
    ~ReplyPeer()
    {
        if (m_listener >= 0) {
            ::shutdown(m_listener, SHUT_RDWR);
            ::close(m_listener);
        }
        if (m_peer.joinable()) m_peer.join();
    }
    bool listening() const { return m_listening; }
    const sockaddr_in& address() const { return m_addr; }
    uint16_t port() const { return ntohs(m_addr.sin_port); }
    // Requests whose bytes were not those of the baseline's request.
    int otherRequests() const { return m_otherRequests.load(); }

private:
    std::string m_expected; // the scrambled body of the baseline's request
    sockaddr_in m_addr{};
    int m_listener = -1;
    bool m_listening = false;
    std::atomic<int> m_otherRequests{0};
    std::thread m_peer;
};

// Baseline of the round trips: a bare client of the peer writes the whole
// request and reads the whole reply, on a connection with TcpSocket's socket
// options. No framing, scrambling, parsing or hand-back.
class BarePeer {
public:
    BarePeer() : m_bytes(exchangeBytes()), m_in(m_bytes.reply.size(), '\0'), m_peer(m_bytes)
    {
        if (!m_peer.listening()) return;
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd >= 0 &&
            ::connect(m_fd, reinterpret_cast<const sockaddr*>(&m_peer.address()), sizeof(sockaddr_in)) == 0) {
            setNoDelay(m_fd);
            setClientTimeouts(m_fd);
            m_connected = true;
        }
    }
    ~BarePeer()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool connected() const { return m_connected; }
    // One exchange: the whole request out, the whole reply in.
    bool exchange()
    {
        bool ok = GameFrame::sendAll(m_fd, m_bytes.request.data(), m_bytes.request.size()) &&
                  GameFrame::recvAll(m_fd, m_in.data(), m_in.size());
        benchmark::DoNotOptimize(m_in.data());
        return ok;
    }

private:
    ExchangeBytes m_bytes;
    std::string m_in;
    ReplyPeer m_peer;
    int m_fd = -1;
    bool m_connected = false;
};

void BM_BarePingPong(benchmark::State& state)
{
    Pinned pin(Role::Exchange);
    BarePeer peer;
    if (!peer.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        if (!timedRoundTrip(state, [&] { return peer.exchange(); })) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}
BENCHMARK(BM_BarePingPong)->UseManualTime();

void BM_SocketRoundTrip(benchmark::State& state)
{
    Pinned pin(Role::Exchange);
    ReplyPeer peer(exchangeBytes());
    TcpSocket socket;
    if (!peer.listening() || !socket.connect("127.0.0.1", peer.port())) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        const bool ok = timedRoundTrip(state, [&] {
            // The baseline's request: sequence number 0, no body.
            socket.sendMessage(10000, 1, 0, nullptr, 0);
            userdata::LoginResponse resp;
            std::string err;
            int items = 0;
            int code = socket.recvMessage(
                resp, [&](const std::string&, int) { ++items; }, nullptr, nullptr, err);
            benchmark::DoNotOptimize(resp.rolelevel() + items);
            return code == 0;
        });
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    socket.close();
    if (peer.otherRequests() != 0) state.SkipWithError("requests differ from the baseline's");
}
BENCHMARK(BM_SocketRoundTrip)->UseManualTime();

// Baseline of BM_ManagerRoundTrip: the same bare ping-pong, done by a second
// thread. The caller hands the request over through a mutex and a condition
// variable (the second thread sleeps on it between jobs) and polls for the
// reply handed back under the same mutex, as a frame loop would.
void BM_BareThreadHop(benchmark::State& state)
{
    Pinned pin(Role::Caller);
    BarePeer peer;
    if (!peer.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::mutex lock;
    std::condition_variable wake;
    bool requested = false, replied = false, ok = true, quit = false;
    std::thread worker([&] {
        Pinned workerPin(Role::Exchange);
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [&] { return requested || quit; });
            if (quit) return;
            requested = false;
            held.unlock();
            bool done = peer.exchange();
            held.lock();
            ok = done;
            replied = true;
        }
    });
    for (auto _ : state) {
        timedRoundTrip(state, [&] {
            {
                std::lock_guard<std::mutex> held(lock);
                requested = true;
            }
            wake.notify_one();
            for (;;) {
                std::lock_guard<std::mutex> held(lock);
                if (replied) {
                    replied = false;
                    return ok;
                }
            }
        });
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    {
        std::lock_guard<std::mutex> held(lock);
        quit = true;
    }
    wake.notify_one();
    worker.join();
}
BENCHMARK(BM_BareThreadHop)->UseManualTime();

void BM_ManagerRoundTrip(benchmark::State& state)
{
    ReplyPeer peer(exchangeBytes());
    if (!peer.listening()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    NetTips tips; // no screen: tips go nowhere
    NetTips::get() = tips;
    NetworkManager* net = NetworkManager::getInstance();
    {
        Pinned networkThread(Role::Exchange); // inherited by the thread init starts
        net->init("127.0.0.1", peer.port(), 1);
    }
    Pinned pin(Role::Caller);
    ThreadMgr* frames = ThreadMgr::getInstance();
    for (auto _ : state) {
        bool done = timedRoundTrip(state, [&] {
            bool replied = false;
            net->postRequst<userdata::LoginResponse>(
                10000, [&](const userdata::LoginResponse& r) { replied = r.rolelevel() == 12; });
            // One frame per turn, as the hop's caller polls; the clock is read
            // only now and then, as the hop's caller never reads it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (unsigned turn = 1; !replied; ++turn) {
                frames->update(0.0f);
                if (turn % 1024 == 0 && std::chrono::steady_clock::now() >= deadline) break;
            }
            return replied;
        });
        if (!done) {
            state.SkipWithError("no reply");
            break;
        }
    }
    NetworkManager::destroyInstance();
    NetTips::reset();
}
BENCHMARK(BM_ManagerRoundTrip)->UseManualTime();

// Baseline of BM_FrameDecode: the same three messages parsed from bytes that
// are already unscrambled and cut out (no copy, no unscrambling).
void BM_BareProtobufParse(benchmark::State& state)
{
    const ExchangeBytes bytes = exchangeBytes();
    std::string body = bytes.reply.substr(GameFrame::kLengthBytes);
    GameFrame::scramble(&body[0], body.size());
    framework::ProtocolMessage envelope;
    framework::ResultMessage result;
    envelope.ParseFromString(body);
    result.ParseFromString(envelope.messagedata());
    const std::string messageData = envelope.messagedata();
    const std::string resultData = result.resultdata();
    for (auto _ : state) {
        framework::ProtocolMessage e;
        framework::ResultMessage r;
        userdata::LoginResponse resp;
        bool ok = e.ParseFromString(body) && r.ParseFromString(messageData) && resp.ParseFromString(resultData);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_BareProtobufParse);

} // namespace

BENCHMARK_MAIN();
