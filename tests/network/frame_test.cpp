// The game-server frame on a real loopback socket: request bytes, scrambling,
// and the reader's result codes.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Base/App/Network/GameFrame.h"
#include "GameServer.h"
#include "support/NetTestSupport.h"
#include "System/Network/protobuf/Player.pb.h"
#include "Base/Data/SharedConstants.h"
#include "Base/App/Network/TcpSocket.h"
#include "Base/App/Util.h"

// Largest single allocation seen while armed; lets a test prove that a huge
// announced length allocates nothing.
static std::atomic<bool> g_trackAllocs{false};
// A running maximum, so a test sets it to 0 before arming the probe. It is atomic because operator
// new can run on several threads at once, and while armed it takes in allocations from all of
// them.
static std::atomic<size_t> g_largestAlloc{0};

// The sanitizers bring their own global allocator; the probe is left out of
// those builds and the allocation bound below is not checked (the size stays 0).
#ifndef VIRETH_SANITIZED
void* operator new(size_t size)
{
    // While the probe is off, an allocation pays only for this one load. The default array form of
    // new calls this function too, so array allocations are also measured.
    if (g_trackAllocs.load(std::memory_order_relaxed)) {
        size_t prev = g_largestAlloc.load(std::memory_order_relaxed);
        // A failed exchange reloads prev, so the loop ends once size is stored or another thread
        // has stored at least as much. With size 500 and prev 100, a concurrent 800 makes the
        // exchange fail, prev becomes 800, and 800 stays.
        while (size > prev && !g_largestAlloc.compare_exchange_weak(prev, size)) {}
    }
    // malloc(0) may return null, which would look like exhausted memory here, so a request for 0
    // bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line: inlined into the clean-up of a `new` expression, the free would
// be reported as a mismatch with the built-in operator new the compiler takes
// that expression to call (it calls the one above, which takes from malloc).
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
// The compiler may pick this sized form when it knows the object's size. It has to be replaced
// together with the plain form, so that memory from malloc goes back through free whichever one is
// called.
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

using nettest::hex;

// Gives each test its own server with a socket already connected to it. A test queues answers on
// the server, then sends a request and reads the reply, often through exchange(), which turns the
// callbacks into text that can be compared.
class FrameTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a connection.
    // TearDown still runs in that case.
    void SetUp() override { ASSERT_TRUE(nettest::startAndConnect(server, socket)); }
    void TearDown() override
    {
        socket.close();
        server.stop();
    }

    // Sends one bodiless request and reads its reply with the given parse callback.
    int exchange(const TcpSocket::ParseCallback& parse, std::vector<std::string>* sides = nullptr,
                 std::string* errorText = nullptr)
    {
        // EXPECT rather than ASSERT: the ASSERT macros return without a value, which does not
        // compile in a function that returns int.
        EXPECT_TRUE(socket.sendMessage(10002, 5, 0, nullptr, 0));
        std::string err;
        // All three callbacks append to one list, so a test checks the order between items, dots
        // and pushes as well as their values. With a null list the calls are dropped.
        auto record = [sides](const std::string& what) {
            if (sides) sides->push_back(what);
        };
        int code = socket.recvMessage(
            [&](const std::string& n, int c) { record("item:" + n + "=" + std::to_string(c)); },
            [&](const std::string& n, bool d) { record("dot:" + n + "=" + (d ? "1" : "0")); },
            [&](const std::string& n, int t) { record("push:" + n + "=" + std::to_string(t)); }, err, parse);
        // Overwrites the caller's text even when err is empty. Since err is new in each call, text
        // from an earlier exchange cannot remain.
        if (errorText) *errorText = err;
        return code;
    }

    // Members are destroyed in reverse order, so the socket goes before the server, the same order
    // TearDown uses.
    peers::GameServer server;
    TcpSocket socket;
};

TEST_F(FrameTest, RequestFramesCarryTheExactEnvelopeBytes)
{
    struct Case {
        const char* name;
        int commandId, uid, seqId;
        bool withBody;
        std::string body;
        const char* length;
        const char* envelope;
    };
    // Protobuf varints put the low seven bits first, so command 10002 is 92 4E (0x12 + 0x4E *
    // 128). An empty body still adds its field as 1A 00, which raises the length from 7 to 9, and
    // sequence number 0 is written out as 20 00.
    const Case cases[] = {
        {"no body", 10002, 5, 0, false, "", "00 00 00 07", "08 92 4E 10 05 20 00"},
        {"empty body", 10002, 5, 0, true, "", "00 00 00 09", "08 92 4E 10 05 1A 00 20 00"},
        {"body and seq", 1, 2, 3, true, "ab", "00 00 00 0A", "08 01 10 02 1A 02 61 62 20 03"},
    };
    for (const auto& c : cases) {
        // Recorded frames add up over the cases, so the wait below is for one more than the count
        // taken before sending.
        const size_t before = server.frameCount();
        // The pointer, not the size, decides whether the body field is present: null leaves it
        // out, while a non-null pointer with size 0 sends it empty.
        ASSERT_TRUE(socket.sendMessage(c.commandId, c.uid, c.seqId, c.withBody ? c.body.data() : nullptr,
                                       static_cast<int>(c.body.size())))
            << c.name;
        // A successful send does not mean the server has read the frame yet. Without this wait,
        // frames().back() could be the previous case's frame.
        ASSERT_TRUE(server.waitForFrames(before + 1, 2000)) << c.name;
        std::string err;
        // Drain the server's empty success so the next case starts clean.
        EXPECT_EQ(0, socket.recvMessage(nullptr, nullptr, nullptr, err, nullptr)) << c.name;
        const auto frame = server.frames().back();
        unsigned char word[4];
        GameFrame::writeLength(frame.length, word);
        // The word contains zero bytes, so the string is built with an explicit size of 4.
        EXPECT_EQ(c.length, hex(std::string(reinterpret_cast<char*>(word), 4))) << c.name;
        EXPECT_EQ(c.envelope, hex(frame.body)) << c.name;
        EXPECT_EQ(c.withBody, frame.envelope.has_messagedata()) << c.name;

        // The body went out XORed with the derived key, from key byte 0 in every frame.
        std::string key = SharedConstants::gameFrameKey();
        // Changes the key in place; the result is what the frame bodies are XORed with.
        Util::strEnc(key);
        ASSERT_EQ(8u, key.size());
        // XOR keeps the length. A mismatch has to stop the test here, because the loop indexes
        // both strings by the same i.
        ASSERT_EQ(frame.body.size(), frame.wire.size());
        for (size_t i = 0; i < frame.body.size(); ++i) {
            // The first case sends 7 body bytes, so a key position carried over between frames
            // would start the second case at key byte 7 and fail here. XOR yields an int, hence
            // the cast back to char.
            EXPECT_EQ(static_cast<char>(frame.body[i] ^ key[i % 8]), frame.wire[i]) << c.name << " byte " << i;
        }
    }
}

TEST_F(FrameTest, ReaderReportsEachTransportCode)
{
    peers::SideLists sides;
    sides.items = {{"gold", 10}};
    sides.redDots = {{"mail", true}};
    sides.pushes = {{"day7_push", -1}};
    // The argument of malformed() is the result code that the reply is meant to provoke in the
    // reader.
    peers::Answer fiveWithSides = peers::Answer::malformed(-5);
    fiveWithSides.sides = sides;

    struct Case {
        const char* name;
        peers::Answer answer;
        int expected;
        std::vector<std::string> sides;
    };
    const std::vector<Case> cases = {
        {"half a length word, then end of stream", peers::Answer::malformed(-1), -1, {}},
        {"length word 0", peers::Answer::malformed(-2), -2, {}},
        {"body not an envelope", peers::Answer::malformed(-3), -3, {}},
        {"messageData not a result", peers::Answer::malformed(-4), -4, {}},
        {"resultData not the response, side lists first",
         fiveWithSides,
         -5,
         {"item:gold=10", "dot:mail=1", "push:day7_push=-1"}},
    };
    for (const auto& c : cases) {
        // The first case ends the stream in the middle of a length word, so the following case
        // needs a new connection.
        socket.close();
        ASSERT_TRUE(socket.connect("127.0.0.1", server.port())) << c.name;
        server.script(10002, c.answer);
        std::vector<std::string> got;
        tutorial::PlayerInfo response;
        // The -5 case depends on this callback: its result data does not parse as a PlayerInfo, so
        // the callback returns false. The side lists have been reported by then.
        int code = exchange([&](const std::string& d) { return response.ParseFromString(d); }, &got);
        EXPECT_EQ(c.expected, code) << c.name;
        EXPECT_EQ(c.sides, got) << c.name;
    }
}

// One connection decodes reply after reply into the same messages: nothing of
// an earlier reply (side lists, result data, error text) may show in a later
// one, and a reply longer than the read buffer decodes like a short one.
TEST_F(FrameTest, EachReplyOnOneConnectionDecodesAsIfItCameAlone)
{
    peers::SideLists all;
    all.items = {{"gold", 10}, {"diamond", 2}};
    all.redDots = {{"mail", true}};
    all.pushes = {{"day7_push", -1}};
    peers::SideLists one;
    one.items = {{"gold", 11}};
    // Side lists are attached to an error on purpose: the case below expects none of them to be
    // reported.
    peers::Answer errorWithSides = peers::Answer::error(1001, "体力不足");
    errorWithSides.sides = all;
    const std::string longData(GameFrame::FrameReader::kBufferBytes + 100, 'x');
    struct Case {
        const char* name;
        peers::Answer answer;
        int code;
        std::vector<std::string> sides;
        std::string text, data;
    };
    // The order matters, since all cases share one connection. Fuller replies come before sparser
    // ones, so leftovers would show, and the replies after -3 and -4 prove that those failures
    // leave the stream at a frame boundary.
    const std::vector<Case> cases = {
        {"every side list and data",
         peers::Answer::success("first", all),
         0,
         {"item:gold=10", "item:diamond=2", "dot:mail=1", "push:day7_push=-1"},
         "",
         "first"},
        {"error with text", errorWithSides, 1001, {}, "体力不足", ""},
        {"no data, no side lists", peers::Answer::successNoData(), 0, {}, "", ""},
        {"body not an envelope", peers::Answer::malformed(-3), -3, {}, "", ""},
        {"longer than the read buffer", peers::Answer::success(longData, one), 0, {"item:gold=11"}, "", longData},
        {"one item, empty data", peers::Answer::success("", one), 0, {"item:gold=11"}, "", ""},
        {"messageData not a result", peers::Answer::malformed(-4), -4, {}, "", ""},
        {"error without text", peers::Answer::errorNoText(1002), 1002, {}, "", ""},
        {"data again", peers::Answer::success("last"), 0, {}, "", "last"},
    };
    // All answers are queued before the first request, and the server hands them out in this
    // order, one per request.
    for (const auto& c : cases) server.script(10002, c.answer);
    for (const auto& c : cases) {
        std::vector<std::string> sides;
        // The markers show that the values really were replaced: an empty result is expected in
        // several cases, and an untouched string would otherwise pass for one.
        std::string text = "stale", data = "stale";
        const int code = exchange(
            [&](const std::string& d) {
                data = d;
                return true;
            },
            &sides, &text);
        EXPECT_EQ(c.code, code) << c.name;
        EXPECT_EQ(c.sides, sides) << c.name;
        if (code > 0) {
            EXPECT_EQ(c.text, text) << c.name;
        }
        // Data is compared only on success. After a failure the parse callback may not have run,
        // and data would still hold its marker.
        if (code == 0) {
            EXPECT_EQ(c.data, data) << c.name;
        }
    }
}

TEST_F(FrameTest, ServerErrorsCarryTheirTextAndNoSideLists)
{
    peers::Answer withText = peers::Answer::error(1001, "体力不足");
    withText.sides.items = {{"gold", 1}};
    server.script(10002, withText);
    server.script(10002, peers::Answer::errorNoText(1002));
    std::vector<std::string> sides;
    std::string text;
    EXPECT_EQ(1001, exchange(nullptr, &sides, &text));
    EXPECT_EQ("体力不足", text);
    EXPECT_TRUE(sides.empty());
    // The second error carries no text, so the expected empty string shows that the first error's
    // text is gone.
    text = "stale";
    EXPECT_EQ(1002, exchange(nullptr, &sides, &text));
    EXPECT_EQ("", text);
}

TEST_F(FrameTest, ResponseFormsParseOrCopyResultData)
{
    tutorial::PlayerInfo info;
    info.set_name("ace");
    info.set_level(7);
    std::string bytes;
    // The partial form skips the check for required fields, so the message can be serialized with
    // only the fields set here.
    info.SerializePartialToString(&bytes);
    // A sticky answer is repeated, so it serves both requests below until the next setSticky
    // replaces it.
    server.setSticky(10002, peers::Answer::success(bytes));

    ASSERT_TRUE(socket.sendMessage(10002, 5, 0, nullptr, 0));
    tutorial::PlayerInfo parsed;
    std::string err;
    EXPECT_EQ(0, socket.recvMessage(parsed, nullptr, nullptr, nullptr, err));
    EXPECT_EQ("ace", parsed.name());
    EXPECT_EQ(7, parsed.level());

    ASSERT_TRUE(socket.sendMessage(10002, 5, 1, nullptr, 0));
    std::string raw;
    EXPECT_EQ(0, socket.recvMessage(raw, nullptr, nullptr, nullptr, err));
    EXPECT_EQ(bytes, raw);

    // A required field missing from the response is -5; the raw form never is.
    server.setSticky(10002, peers::Answer::successNoData());
    ASSERT_TRUE(socket.sendMessage(10002, 5, 2, nullptr, 0));
    EXPECT_EQ(-5, socket.recvMessage(parsed, nullptr, nullptr, nullptr, err));
    ASSERT_TRUE(socket.sendMessage(10002, 5, 3, nullptr, 0));
    EXPECT_EQ(0, socket.recvMessage(raw, nullptr, nullptr, nullptr, err));
    EXPECT_EQ("", raw);
}

TEST_F(FrameTest, OversizedLengthIsAFailedBodyReadWithoutAllocating)
{
    // The explicit size is needed because the second word contains zero bytes; built from the bare
    // literal, the string would stop after its first byte.
    const std::string lengths[] = {std::string("\xFF\xFF\xFF\xFF", 4),
                                   std::string("\x01\x00\x00\x01", 4)}; // 16 MiB + 1
    for (const auto& word : lengths) {
        socket.close();
        ASSERT_TRUE(socket.connect("127.0.0.1", server.port()));
        server.script(10002, peers::Answer::raw(word));
        ASSERT_TRUE(socket.sendMessage(10002, 5, 0, nullptr, 0));
        std::string err;
        // Reset and armed just before the receive and disarmed right after it, so that connecting
        // and the checks are not measured.
        g_largestAlloc.store(0);
        g_trackAllocs.store(true);
        int code = socket.recvMessage(nullptr, nullptr, nullptr, err, nullptr);
        g_trackAllocs.store(false);
        // The same code as for a length word of 0.
        EXPECT_EQ(-2, code) << hex(word);
        // 1 MiB leaves room for small incidental allocations, yet lies far below the 16 MiB that
        // even the smaller announced length would take.
        EXPECT_LT(g_largestAlloc.load(), size_t(1) << 20) << hex(word);
    }
}

TEST(GameFrameBuffer, ParsesFramesFromTheFrontOfABuffer)
{
    using GameFrame::ParseStatus;
    const std::string one = GameFrame::encode("hello");
    const std::string empty = GameFrame::encode("");
    struct Case {
        const char* name;
        std::string bytes;
        ParseStatus status;
        size_t consumed;
        uint32_t length;
    } cases[] = {
        {"nothing", "", ParseStatus::NeedMore, 0, 0},
        {"part of the word", one.substr(0, 3), ParseStatus::NeedMore, 0, 0},
        {"word only", one.substr(0, 4), ParseStatus::NeedMore, 0, 5},
        {"part of the body", one.substr(0, 8), ParseStatus::NeedMore, 0, 5},
        {"whole", one, ParseStatus::Frame, 9, 5},
        {"whole and the next", one + empty, ParseStatus::Frame, 9, 5},
        {"empty body", empty, ParseStatus::Frame, 4, 0},
        {"16 MiB + 1", std::string("\x01\x00\x00\x01", 4), ParseStatus::TooLong, 0, 0x1000001},
        {"all ones", std::string("\xFF\xFF\xFF\xFF", 4), ParseStatus::TooLong, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // No case expects 99, so this shows that parseFrame sets consumed even when it finds no
        // frame.
        size_t consumed = 99;
        uint32_t length = 0;
        std::string wire;
        EXPECT_EQ(c.status, GameFrame::parseFrame(c.bytes.data(), c.bytes.size(), consumed, length, wire)) << c.name;
        EXPECT_EQ(c.consumed, consumed) << c.name;
        EXPECT_EQ(c.length, length) << c.name;
        if (c.status == ParseStatus::Frame) {
            // The same wire bytes as the socket form: the scrambled body.
            EXPECT_EQ(c.bytes.substr(4, length), wire) << c.name;
        }
    }
    std::string wire;
    size_t consumed = 0;
    uint32_t length = 0;
    ASSERT_EQ(ParseStatus::Frame, GameFrame::parseFrame(one.data(), one.size(), consumed, length, wire));
    // XOR with the same key undoes itself, so scrambling the wire bytes a second time gives back
    // the plain body.
    GameFrame::scramble(&wire[0], wire.size());
    EXPECT_EQ("hello", wire);
}

TEST(TcpSocketTest, ConnectsOnlyToNumericAddressesThatListen)
{
    peers::GameServer server;
    ASSERT_TRUE(server.start());
    // Read while the server is running, because the port is used again after stop().
    const uint16_t port = server.port();
    TcpSocket socket;
    socket.setTimeoutMs(500);
    EXPECT_FALSE(socket.connect("localhost", port)); // no name lookup
    EXPECT_FALSE(socket.isConnected());
    EXPECT_FALSE(socket.connect("127.0.0.1.5", port));
    EXPECT_TRUE(socket.connect("127.0.0.1", port));
    socket.close();
    server.stop();
    EXPECT_FALSE(socket.connect("127.0.0.1", port)); // nothing listens any more
    // Without a connection every transfer fails at once.
    char byte = 0;
    EXPECT_FALSE(socket.send(&byte, 1));
    EXPECT_FALSE(socket.recv(&byte, 1));
    EXPECT_FALSE(socket.sendMessage(1, 1, 1, nullptr, 0));
    std::string err;
    // The missing connection gives the same code as a stream that ends inside the length word.
    EXPECT_EQ(-1, socket.recvMessage(nullptr, nullptr, nullptr, err, nullptr));
}

} // namespace
