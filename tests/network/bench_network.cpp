// One request round trip on loopback against the local game server, with
// framing, scrambling and parsing: over the bare socket, and through the
// manager (network thread, hand-back tasks and completion). Each is reported
// beside a baseline measured in the same run (scripts/bench.sh pairs them):
// BM_BarePingPong moves the same request and reply bytes over a loopback
// connection with the same socket options and nothing else, and
// BM_BareThreadHop does that ping-pong on a second thread, handed the request
// and handing the reply back; BM_BareProtobufParse parses the same reply
// already unscrambled.

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Base/Network/GameFrame.h"
#include "GameServer.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "Base/Network/NetTips.h"
#include "Base/Network/NetworkManager.h"
#include "Base/Network/TcpSocket.h"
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

void BM_SocketRoundTrip(benchmark::State& state)
{
    peers::GameServer server;
    server.setFallback(peers::Answer::success(loginBytes(), someSides()));
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    TcpSocket socket;
    socket.connect("127.0.0.1", server.port());
    int seq = 0;
    for (auto _ : state) {
        socket.sendMessage(10000, 1, seq++, "", 0);
        userdata::LoginResponse resp;
        std::string err;
        int items = 0;
        int code = socket.recvMessage(
            resp, [&](const std::string&, int) { ++items; }, nullptr, nullptr, err);
        if (code != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(resp.rolelevel() + items);
    }
    socket.close();
    server.stop();
}
BENCHMARK(BM_SocketRoundTrip)->UseRealTime();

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

void BM_ManagerRoundTrip(benchmark::State& state)
{
    peers::GameServer server;
    server.setFallback(peers::Answer::success(loginBytes()));
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    NetTips tips; // no screen: tips go nowhere
    NetTips::get() = tips;
    NetworkManager* net = NetworkManager::getInstance();
    net->init("127.0.0.1", server.port(), 1);
    for (auto _ : state) {
        bool done = false;
        net->postRequst<userdata::LoginResponse>(10000,
                                                 [&](const userdata::LoginResponse& r) { done = r.rolelevel() == 12; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            ThreadMgr::getInstance()->update(0.0f);
        }
        if (!done) {
            state.SkipWithError("no reply");
            break;
        }
    }
    NetworkManager::destroyInstance();
    server.stop();
    NetTips::reset();
}
BENCHMARK(BM_ManagerRoundTrip)->UseRealTime();

// The exact bytes of one BM_SocketRoundTrip exchange: the request frame
// sendMessage writes and the reply frame the server answers.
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

// Baseline of the round trips: an echo peer on its own thread reads the whole
// request and writes the whole reply; the client writes the request and reads
// the reply. No framing, scrambling, parsing or hand-back.
class BarePeer {
public:
    BarePeer() : m_bytes(exchangeBytes()), m_in(m_bytes.reply.size(), '\0')
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_peer = std::thread([this] {
            int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0) return;
            setNoDelay(fd);
            std::string in(m_bytes.request.size(), '\0');
            while (GameFrame::recvAll(fd, in.data(), in.size()) &&
                   GameFrame::sendAll(fd, m_bytes.reply.data(), m_bytes.reply.size())) {}
            ::close(fd);
        });
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            setNoDelay(m_fd);
            m_connected = true;
        }
    }
    ~BarePeer()
    {
        if (m_fd >= 0) ::close(m_fd);
        if (m_listener >= 0) {
            ::shutdown(m_listener, SHUT_RDWR);
            ::close(m_listener);
        }
        if (m_peer.joinable()) m_peer.join();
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
    int m_listener = -1;
    int m_fd = -1;
    bool m_connected = false;
    std::thread m_peer;
};

void BM_BarePingPong(benchmark::State& state)
{
    BarePeer peer;
    if (!peer.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        if (!peer.exchange()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}
BENCHMARK(BM_BarePingPong)->UseRealTime();

// Baseline of BM_ManagerRoundTrip: the same bare ping-pong, done by a second
// thread. The caller hands the request over through a mutex and a condition
// variable (the second thread sleeps on it between jobs) and polls for the
// reply handed back under the same mutex, as a frame loop would.
void BM_BareThreadHop(benchmark::State& state)
{
    BarePeer peer;
    if (!peer.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::mutex lock;
    std::condition_variable wake;
    bool requested = false, replied = false, ok = true, quit = false;
    std::thread worker([&] {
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
        {
            std::lock_guard<std::mutex> held(lock);
            requested = true;
        }
        wake.notify_one();
        for (;;) {
            std::lock_guard<std::mutex> held(lock);
            if (replied) {
                replied = false;
                break;
            }
        }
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
BENCHMARK(BM_BareThreadHop)->UseRealTime();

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
