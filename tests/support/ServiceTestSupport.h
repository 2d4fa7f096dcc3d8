#pragma once
// Shared set-up of the request-service suites: a local game server answering
// from each test's script, a connected manager, the service test tables
// ("gold_1".., "factory_level0".., the VIP rows) over the bundled content
// pack, and a record of the debug log.
//
// A case table row names a command, how to send it, the reply in protobuf
// text format, and what must come out: the request as the server read it, the
// records the callback saw (as text) and the " done" log line.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/NetTestSupport.h"

namespace servicetest {

// What a callback saw, as text, and whether it ran.
struct Outcome {
    std::string text;
    int calls = 0;
    void set(std::string t)
    {
        text = std::move(t);
        ++calls;
    }
};

struct Case {
    const char* name;
    int command;
    // Sends the request; the callback writes into the outcome (and frees the records).
    std::function<void(Outcome&)> send;
    std::string reply;               // text format of the reply body; "" without body
    std::string request;             // the request as ShortDebugString; "<none>" without body
    std::string result;              // what the callback saw
    std::string done;                // the reply handler's log line
    const char* replyType = nullptr; // when the command table's first row does not say
    peers::SideLists sides = {};
};

class ServiceTest : public nettest::NetFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Scripts the answer of one command from text format of `type` (default:
    // the command table's response of the id; none gives a reply without body).
    void answer(int command, const std::string& text, const char* type = nullptr, peers::SideLists sides = {});
    // The body of the request frame `index` (-1: the last) as ShortDebugString
    // of the command's request type; "<none>" when the frame has no body.
    std::string request(int index = -1) const;
    int command(int index = -1) const;
    bool logged(const std::string& line) const;
    int loggedCount(const std::string& line) const;
    // Pumps the game thread until the outcome was called back.
    bool waitFor(const Outcome& outcome);
    // Sends every case and checks its request, records and log line.
    void runCases(const std::vector<Case>& cases);

    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

} // namespace servicetest
