// One request round trip on loopback against the local game server, with
// framing, scrambling and parsing: over the bare socket, and through the
// manager (network thread, hand-back tasks and completion).

#include <benchmark/benchmark.h>

#include <chrono>

#include "Base/Network/GameFrame.h"
#include "GameServer.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "Base/Network/NetTips.h"
#include "Base/Network/NetworkManager.h"
#include "Base/Network/TcpSocket.h"
#include "Base/App/ThreadMgr.h"

namespace {

std::string loginBytes() {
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

peers::SideLists someSides() {
    peers::SideLists sides;
    sides.items = {{"gold", 12000}, {"diamond", 300}};
    sides.redDots = {{"mail", true}};
    return sides;
}

void BM_SocketRoundTrip(benchmark::State& state) {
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
        int code = socket.recvMessage(resp, [&](const std::string&, int) { ++items; }, nullptr,
                                      nullptr, err);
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
void BM_FrameDecode(benchmark::State& state) {
    framework::ProtocolMessage request;
    request.set_commandid(10000);
    request.set_uid(1);
    request.set_seqid(0);
    const std::string frame =
        peers::encodeReply(request, peers::Answer::success(loginBytes(), someSides()));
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

void BM_ManagerRoundTrip(benchmark::State& state) {
    peers::GameServer server;
    server.setFallback(peers::Answer::success(loginBytes()));
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    NetTips tips;  // no screen: tips go nowhere
    NetTips::get() = tips;
    NetworkManager* net = NetworkManager::getInstance();
    net->init("127.0.0.1", server.port(), 1);
    for (auto _ : state) {
        bool done = false;
        net->postRequst<userdata::LoginResponse>(
            10000, [&](const userdata::LoginResponse& r) { done = r.rolelevel() == 12; });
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

}  // namespace

BENCHMARK_MAIN();
