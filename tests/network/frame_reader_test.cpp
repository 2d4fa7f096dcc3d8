// The buffered frame reader against the one-frame-at-a-time reader: the same
// byte sequences, written in the same pieces, give the same results and use up
// the same bytes. A read that finds too few bytes fails on a short receive
// time-out, so every case is decided by what was written before it.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Base/App/Network/GameFrame.h"
#include "GameServer.h"
#include "support/NetTestSupport.h"
#include "Base/App/Network/TcpSocket.h"

namespace {

using GameFrame::ReadStatus;

// One connected pair: the test writes on `in`, a reader reads from `out`.
struct Pipe {
    int in = -1, out = -1;
    Pipe()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
        in = fds[0];
        out = fds[1];
        timeval tv{0, 20 * 1000};
        setsockopt(out, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    ~Pipe()
    {
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
    }
    void write(const std::string& bytes) const { ASSERT_TRUE(GameFrame::sendAll(in, bytes.data(), bytes.size())); }
    void endWriting() const { ::shutdown(in, SHUT_WR); }
};

struct Step {
    enum Kind { Write, End, Frame, Raw } kind;
    std::string bytes; // Write: what is written
    size_t count = 0;  // Raw: how many bytes are read
};
Step write(std::string bytes)
{
    return {Step::Write, std::move(bytes)};
}
Step end()
{
    return {Step::End, {}};
}
Step frame()
{
    return {Step::Frame, {}};
}
Step raw(size_t count)
{
    return {Step::Raw, {}, count};
}

// What each read step gave, as text: "ok <length> <wire>", "no length", ...
using Reader = std::function<std::string(int fd, const Step& step)>;

std::vector<std::string> run(const std::vector<Step>& steps, const Reader& read)
{
    Pipe pipe;
    std::vector<std::string> results;
    if (pipe.in < 0) return {"no socket pair"};
    for (const Step& step : steps) {
        if (step.kind == Step::Write) {
            pipe.write(step.bytes);
        } else if (step.kind == Step::End) {
            pipe.endWriting();
        } else {
            results.push_back(read(pipe.out, step));
        }
    }
    return results;
}

std::string describe(ReadStatus status, uint32_t length, const std::string& wire)
{
    switch (status) {
    case ReadStatus::Ok: return "ok " + std::to_string(length) + " " + wire;
    case ReadStatus::NoLength: return "no length";
    case ReadStatus::NoBody: return "no body " + std::to_string(length);
    }
    return "?";
}

std::string rawResult(bool ok, const std::string& bytes)
{
    return ok ? "raw " + bytes : "raw failed";
}

// A raw step through a buffered reader.
std::string readRaw(GameFrame::FrameReader& reader, int fd, const Step& step)
{
    std::string bytes(step.count, '\0');
    return rawResult(reader.readBytes(fd, bytes.data(), bytes.size()), bytes);
}

TEST(FrameReaderTest, GivesTheResultsAndUsesTheBytesOfTheUnbufferedReader)
{
    const std::string a = GameFrame::encode("alpha");
    const std::string b = GameFrame::encode("bravo!");
    const std::string empty = GameFrame::encode("");
    const std::string big = GameFrame::encode(std::string(GameFrame::FrameReader::kBufferBytes * 2 + 7, 'x'));
    const std::string tooLong("\xFF\xFF\xFF\xFF", 4);
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one frame", {write(a), frame()}},
        {"two frames in one write, then the end", {write(a + b), frame(), frame(), end(), frame()}},
        {"frames written in pieces",
         {write(a.substr(0, 2)), write(a.substr(2) + b.substr(0, 6)), write(b.substr(6)), frame(), frame()}},
        {"empty body", {write(empty + a), frame(), frame()}},
        {"body longer than the buffer", {write(big + a), frame(), frame()}},
        {"half a length word, then the end", {write(a.substr(0, 2)), end(), frame(), frame()}},
        {"half a length word, time-out, then the rest",
         {write(a.substr(0, 2)), frame(), write(a.substr(2) + b), frame()}},
        {"half a body, then the end", {write(a.substr(0, 7)), end(), frame()}},
        {"half a body, time-out, then the rest and a frame",
         {write(a.substr(0, 7)), frame(), write(a.substr(7) + b), frame(), frame()}},
        {"length above the bound, then its next bytes", {write(tooLong + "abcd" + a), frame(), frame(), frame()}},
        {"raw bytes after a frame", {write(a + "xyz" + b), frame(), raw(3), frame()}},
        {"raw bytes across buffered and unread ones", {write(a + "xy"), frame(), write("z" + b), raw(3), frame()}},
        {"raw bytes cut short", {write(a + "xy"), frame(), end(), raw(3), frame()}},
    };
    for (const Case& c : cases) {
        const auto plain = run(c.steps, [](int fd, const Step& step) {
            if (step.kind == Step::Raw) {
                std::string bytes(step.count, '\0');
                return rawResult(GameFrame::recvAll(fd, bytes.data(), bytes.size()), bytes);
            }
            uint32_t length = 0;
            std::string wire;
            const ReadStatus status = GameFrame::readFrame(fd, length, wire);
            return describe(status, length, wire);
        });
        GameFrame::FrameReader reader;
        const auto buffered = run(c.steps, [&reader](int fd, const Step& step) {
            if (step.kind == Step::Raw) return readRaw(reader, fd, step);
            uint32_t length = 0;
            std::string wire = "stale";
            const ReadStatus status = reader.read(fd, length, wire);
            return describe(status, length, wire);
        });
        EXPECT_EQ(plain, buffered) << c.name;
        // The in-place form: the body where the reader holds it (its buffer,
        // or the spill string for a long one), writable until the next read.
        GameFrame::FrameReader inPlaceReader;
        const auto inPlace = run(c.steps, [&inPlaceReader](int fd, const Step& step) {
            if (step.kind == Step::Raw) return readRaw(inPlaceReader, fd, step);
            uint32_t length = 0;
            char* body = reinterpret_cast<char*>(1);
            std::string spill = "stale";
            const ReadStatus status = inPlaceReader.readInPlace(fd, length, body, spill);
            if (status != ReadStatus::Ok) return body == nullptr ? describe(status, length, "") : "body on failure";
            std::string wire(body, length);
            if (length > 0) body[0] ^= 0x20; // scrambled in place, as the socket does
            return describe(status, length, wire);
        });
        EXPECT_EQ(plain, inPlace) << c.name;
        EXPECT_EQ(c.steps.size() -
                      std::count_if(c.steps.begin(), c.steps.end(),
                                    [](const Step& s) { return s.kind == Step::Write || s.kind == Step::End; }),
                  buffered.size())
            << c.name;
    }
}

TEST(FrameReaderTest, ABrokenOrMissingDescriptorFailsAndDropsTheBufferedBytes)
{
    const std::string a = GameFrame::encode("alpha");
    Pipe pipe;
    ASSERT_GE(pipe.in, 0);
    pipe.write(a + a);
    GameFrame::FrameReader reader;
    uint32_t length = 0;
    std::string wire;
    ASSERT_EQ(ReadStatus::Ok, reader.read(pipe.out, length, wire));
    // The second frame is buffered, but without a descriptor nothing is read.
    EXPECT_EQ(ReadStatus::NoLength, reader.read(-1, length, wire));
    pipe.endWriting();
    EXPECT_EQ(ReadStatus::NoLength, reader.read(pipe.out, length, wire));
}

// Leftover reply bytes belong to their connection: the socket reads them as
// the next frame on it, and forgets them when it connects again.
TEST(FrameReaderTest, TheSocketKeepsLeftoverBytesUntilItConnectsAgain)
{
    auto reply = [](const std::string& data) {
        framework::ProtocolMessage request;
        request.set_commandid(10002);
        return peers::encodeReply(request, peers::Answer::success(data));
    };
    peers::GameServer server;
    TcpSocket socket;
    ASSERT_TRUE(nettest::startAndConnect(server, socket));
    server.script(10002, peers::Answer::raw(reply("one") + reply("two")));
    server.script(10002, peers::Answer::raw(reply("three") + reply("four")));
    server.setFallback(peers::Answer::success("five"));
    auto next = [&] {
        std::string out, err;
        const int code = socket.recvMessage(out, nullptr, nullptr, nullptr, err);
        return code == 0 ? out : "code " + std::to_string(code);
    };
    ASSERT_TRUE(socket.sendMessage(10002, 5, 0, nullptr, 0));
    EXPECT_EQ("one", next());
    EXPECT_EQ("two", next()); // already received with "one"
    ASSERT_TRUE(socket.sendMessage(10002, 5, 1, nullptr, 0));
    EXPECT_EQ("three", next());
    socket.close();
    ASSERT_TRUE(socket.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(socket.sendMessage(10002, 5, 2, nullptr, 0));
    EXPECT_EQ("five", next()); // not "four", from the closed connection
    socket.close();
    server.stop();
}

} // namespace
