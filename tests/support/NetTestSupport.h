#pragma once
// Shared helpers of the connection tests: a local server, a fresh manager with
// short time-outs, recorders for tips, notices and events, and a game-thread
// pump with a deadline. Notices are looked up in GameData's push table.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "System/Model/ItemsVarData.h"
#include "Base/App/Network/NetTips.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PushModel.h"
#include "Base/App/Network/TcpSocket.h"
#include "Base/App/ThreadMgr.h"
#include "support/HexText.h"

namespace nettest {

constexpr int kDeadlineMs = 5000;

// Runs game-thread tasks until `done` holds or the deadline passes.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = kDeadlineMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ThreadMgr::getInstance()->update(1.0f / 60.0f);
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Runs game-thread tasks for a while (to see that something does NOT happen).
inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// Points the connection manager at the local server as user `uid`, with the
// tests' short read time-out and reconnect interval.
inline void connectManager(const peers::GameServer& server, int uid = 5)
{
    NetworkManager::Timings t;
    t.ioTimeoutMs = 1000;
    t.reconnectIntervalMs = 20;
    NetworkManager::getInstance()->setTimings(t);
    NetworkManager::getInstance()->init("127.0.0.1", server.port(), uid);
}

// Floating tips go to `tipsInto`; then the local server starts and the
// manager connects to it.
inline void startAndConnectManager(peers::GameServer& server, std::vector<std::string>& tipsInto)
{
    NetTips tips;
    tips.sendTip = [&tipsInto](const std::string& t) { tipsInto.push_back(t); };
    NetTips::get() = tips;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    connectManager(server);
}

// Starts `server` and connects `socket` to it with a 2 s time-out.
inline ::testing::AssertionResult startAndConnect(peers::GameServer& server, TcpSocket& socket)
{
    std::string error;
    if (!server.start(&error)) return ::testing::AssertionFailure() << "server: " << error;
    socket.setTimeoutMs(2000);
    if (!socket.connect("127.0.0.1", server.port()))
        return ::testing::AssertionFailure() << "cannot connect to port " << server.port();
    return ::testing::AssertionSuccess();
}

using testsupport::hex;

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        NetworkManager::destroyInstance();
        pumpFor(5);
        ItemsVarData::getInstance()->reset();
        NetTips tips;
        tips.scheduleWaitingTip = [this](const std::string& t, float) { log("schedule:" + t); };
        tips.showWaitingTip = [this](const std::string& t) { log("show:" + t); };
        tips.removeWaitingTip = [this] { log("remove"); };
        tips.sendTip = [this](const std::string& t) {
            log("tip:" + t);
            floatingTips.push_back(t);
        };
        NetTips::get() = tips;
        PushModel::Backend backend;
        backend.showPush = [this](const std::string& name, const std::string&, const std::string&, int time) {
            log("push:" + name + "@" + std::to_string(time));
        };
        backend.cancelPush = [this](const std::string& name) { log("cancel:" + name); };
        PushModel::setBackend(backend);
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        net = NetworkManager::getInstance();
        NetworkManager::Timings t;
        t.ioTimeoutMs = 1000;
        t.reconnectIntervalMs = 20;
        net->setTimings(t);
    }

    void TearDown() override
    {
        NetworkManager::destroyInstance();
        server.stop();
        pumpFor(5);
        NetTips::reset();
        PushModel::setBackend(PushModel::defaultBackend());
    }

    void initNet(int uid = 5) { net->init("127.0.0.1", server.port(), uid); }

    void log(const std::string& e) { events.push_back(e); }

    bool has(const std::string& e) const
    {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }

    int count(const std::string& e) const
    {
        int n = 0;
        for (const auto& x : events)
            if (x == e) ++n;
        return n;
    }

    peers::GameServer server;
    NetworkManager* net = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> floatingTips;
};

} // namespace nettest
