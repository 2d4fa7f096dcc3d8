#pragma once
// Shared fixture of the model tests: the local game server with the bundled
// answer files, a fresh connection, the fake Java side, static data from a
// fixture folder over the content pack, a fixed device clock, fresh caches,
// and the debug log captured.

#include <gtest/gtest.h>
#include <google/protobuf/text_format.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Base/Data/Tables/ConfigData.h"
#include "support/StaticDataScope.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "Base/App/Network/NetSideLists.h"
#include "System/GameSetup.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/PlayerVarData.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Log.h"
#include "support/NetTestSupport.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

namespace modeltest {

inline std::time_t& fixedNow()
{
    static std::time_t now = 1767225000;
    return now;
}
inline std::time_t fixedClock()
{
    return fixedNow();
}

// A success answer carrying the message written in text format.
template <class M>
peers::Answer reply(const std::string& text)
{
    M message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    std::string bytes;
    message.SerializePartialToString(&bytes);
    return peers::Answer::success(bytes);
}

class ModelFixture : public nettest::NetFixture {
protected:
    static constexpr int kModelIoTimeoutMs = 120000;

    // The fixture folder under tests/model/fixtures whose data/ tables shadow the pack's.
    virtual std::string fixtureName() const { return "player"; }

    void SetUp() override
    {
        NetFixture::SetUp();
        // A reply later than the read time-out counts as a lost connection and
        // its request goes out again, which turns a refused request into a
        // completed one. A loaded machine can hold the local server's answer
        // back for more than the connection tests' second, and no model test
        // is about time-outs: the connection waits as long as the server lives.
        NetworkManager::Timings timings = net->getTimings();
        timings.ioTimeoutMs = kModelIoTimeoutMs;
        net->setTimings(timings);
        GameSetup::installSeams(); // the side lists reach the caches
        std::string error;
        ASSERT_TRUE(server.loadDataDir(std::string(VIRETH_SOURCE_DIR) + "/tests/peers/data", &error)) << error;
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        m_data = std::make_unique<StaticDataScope>(fixtureName());
        ConfigData::tili_interval = 360;
        fixedNow() = 1767225000;
        Util::setDeviceClock(&fixedClock);
        Util::setTimeOffset(0);
        m_oldSink = engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        ModelMgr::getInstance()->reset();
        PlayerVarData::getInstance()->reset();
        ItemsVarData::getInstance()->reset();
    }

    void TearDown() override
    {
        engine::Director::getInstance()->getScheduler()->unscheduleAll();
        PlayerVarData::getInstance()->reset();
        ItemsVarData::getInstance()->reset();
        engine::setLogSink(m_oldSink);
        Util::setDeviceClock(nullptr);
        Util::setTimeOffset(0);
        m_data.reset();
        JniHelper::setJavaVM(nullptr);
        NetFixture::TearDown();
        NetSideLists::reset();
    }

    // Runs game-thread tasks until `flag` is set.
    ::testing::AssertionResult waitFor(const bool& flag)
    {
        if (nettest::pumpUntil([&] { return flag; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "timed out";
    }

    // Steps the director's frames (the model timers) for `seconds` of game time.
    void stepSeconds(float seconds)
    {
        const float dt = 1.0f / 60.0f;
        for (float t = 0; t < seconds; t += dt) engine::Director::getInstance()->getScheduler()->update(dt);
    }

    int logCount(const std::string& line) const
    {
        int n = 0;
        for (const auto& l : logLines) n += (l == line);
        return n;
    }

    // Runs one request and waits for its completion.
    template <class F>
    void run(F send)
    {
        bool done = false;
        send([&] { done = true; });
        ASSERT_TRUE(waitFor(done));
    }

    // The request body of the last frame of a command.
    template <class M>
    M lastRequest(int command)
    {
        M message;
        auto frames = framesOf(command);
        EXPECT_FALSE(frames.empty()) << command;
        if (!frames.empty()) {
            EXPECT_TRUE(message.ParseFromString(frames.back().envelope.messagedata()));
        }
        return message;
    }

    // Request frames of one command, in arrival order.
    std::vector<peers::RecordedFrame> framesOf(int command) const
    {
        std::vector<peers::RecordedFrame> out;
        for (const auto& f : server.frames())
            if (f.parsed && f.envelope.commandid() == command) out.push_back(f);
        return out;
    }

    std::vector<int> commands() const
    {
        std::vector<int> out;
        for (const auto& f : server.frames())
            if (f.parsed) out.push_back(f.envelope.commandid());
        return out;
    }

    // Counts the notifications of a model value under a fresh key (the
    // counter's address). The counter lives as long as the fixture: a test
    // watching a value that outlives it removes its listener.
    template <class V>
    int* watch(V& value)
    {
        m_counters.push_back(std::make_unique<int>(0));
        int* counter = m_counters.back().get();
        value.addListener([counter] { ++*counter; }, reinterpret_cast<intptr_t>(counter));
        return counter;
    }

    std::vector<std::string> logLines;

private:
    std::vector<std::unique_ptr<int>> m_counters;
    std::unique_ptr<StaticDataScope> m_data;
    engine::LogSink m_oldSink;
};

} // namespace modeltest
