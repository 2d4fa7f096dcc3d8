// The connection manager against the local server: request forms, the single
// request in flight, reconnecting and resending, giving up, hooks and stopping.

#include "support/NetTestSupport.h"

#include <atomic>

#include "System/Network/protobuf/Player.pb.h"

namespace {

using nettest::NetFixture;
using nettest::pumpFor;
using nettest::pumpUntil;
using peers::Answer;

// Builds the body of a typed reply. Partial serialization does not insist on required fields, so a
// caller needs to give just the name and the level.
std::string playerBytes(const std::string& name, int level)
{
    tutorial::PlayerInfo info;
    info.set_name(name);
    info.set_level(level);
    std::string bytes;
    info.SerializePartialToString(&bytes);
    return bytes;
}

class ManagerTest : public NetFixture {};

// Posts one request through each of eight forms, numbered by command 1 to 8. The completions show
// what each form hands back, and the frames recorded by the server show what it sent.
TEST_F(ManagerTest, EveryFormSendsItsBodyAndHandsBackItsResponse)
{
    // The same body answers all eight commands. Forms without a response parameter must complete
    // even though the reply carries data they do not ask for.
    server.setFallback(Answer::success(playerBytes("ace", 3)));
    initNet(5);

    tutorial::PropInfo req;
    req.set_name("n");
    req.set_item_name("i");
    std::string reqBytes;
    // The expected bytes are taken now, because req is changed after posting. Frames 1 and 2 must
    // still match these bytes.
    req.SerializePartialToString(&reqBytes);

    std::vector<std::string> done;
    net->postRequst<tutorial::PropInfo, tutorial::PlayerInfo>(
        1, req, [&](const tutorial::PlayerInfo& r) { done.push_back("1:" + r.name()); });
    net->postRequst(2, req, [&] { done.push_back("2"); });
    net->postRequst<tutorial::PlayerInfo>(
        3, [&](const tutorial::PlayerInfo& r) { done.push_back("3:" + std::to_string(r.level())); });
    net->postRequst(4, [&] { done.push_back("4"); });
    net->postRawReq(5, [&] { done.push_back("5"); });
    net->postRawReq(6, std::string(), [&] { done.push_back("6"); });
    net->postRawReqWithResp(7, [&](const std::string& r) { done.push_back(r == playerBytes("ace", 3) ? "7" : "7?"); });
    net->postRawReqWithResp(8, std::string("xyz"),
                            [&](const std::string& r) { done.push_back(r.empty() ? "8?" : "8"); });
    // The requests may still be queued at this point. A form that kept a reference to req instead
    // of its bytes or a copy would send the new name and fail the body check.
    req.set_name("changed after posting");

    ASSERT_TRUE(pumpUntil([&] { return done.size() == 8; }));
    EXPECT_EQ((std::vector<std::string>{"1:ace", "2", "3:3", "4", "5", "6", "7", "8"}), done);

    const auto frames = server.frames();
    ASSERT_EQ(8u, frames.size());
    // Presence and content are checked apart. Command 5 gives no bytes and must leave the field
    // out, while command 6 gives an empty string and must send the field with nothing in it.
    // Comparing the contents alone could not tell them apart.
    const struct {
        bool hasBody;
        std::string body;
    } expected[] = {{true, reqBytes}, {true, reqBytes}, {false, ""}, {false, ""},
                    {false, ""},      {true, ""},       {false, ""}, {true, "xyz"}};
    // Commands count from 1 and sequence numbers from 0, so frame i holds command i + 1 with
    // number i.
    for (int i = 0; i < 8; ++i) {
        const auto& env = frames[i].envelope;
        ASSERT_TRUE(frames[i].parsed) << i;
        EXPECT_EQ(i + 1, env.commandid()) << i;
        EXPECT_EQ(5, env.uid()) << i;
        EXPECT_EQ(i, env.seqid()) << i;
        EXPECT_EQ(expected[i].hasBody, env.has_messagedata()) << i;
        EXPECT_EQ(expected[i].body, env.messagedata()) << i;
    }
    EXPECT_FALSE(server.sawOverlappingRequests());
    EXPECT_EQ(1, server.connectionCount());
}

// Posting is allowed before an address is known: the requests wait in the queue and the manager
// reports itself busy. init then releases them in the order of posting.
TEST_F(ManagerTest, RequestsPostedBeforeInitAreSentInOrderAfterConnecting)
{
    std::vector<int> done;
    for (int i = 0; i < 3; ++i) net->postRequst(100 + i, [&done, i] { done.push_back(i); });
    EXPECT_TRUE(net->isBusy());
    // Gives the manager time to send something too early, so that the frame count of 0 below means
    // something.
    pumpFor(30);
    EXPECT_EQ(0u, server.frameCount());
    EXPECT_TRUE(ThreadMgr::getInstance()->isNetworkBusy());
    initNet();
    // The network busy state is part of the wait, since it may end slightly after the last
    // completion; checking it at once could fail by timing.
    ASSERT_TRUE(pumpUntil([&] { return done.size() == 3 && !ThreadMgr::getInstance()->isNetworkBusy(); }));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), done);
    EXPECT_FALSE(net->isBusy());
}

TEST_F(ManagerTest, OnlyOneRequestIsInFlight)
{
    // The delays fall from 150 to 50 to none. If the requests went out together, command 3 would
    // be answered first, so the order 1, 2, 3 together with the server's overlap check shows that
    // each waits for the one before.
    server.script(1, Answer::successNoData().after(150));
    server.script(2, Answer::successNoData().after(50));
    initNet();
    std::vector<int> done;
    for (int cmd = 1; cmd <= 3; ++cmd) {
        net->postRequst(cmd, [&done, cmd] { done.push_back(cmd); });
    }
    ASSERT_TRUE(pumpUntil([&] { return done.size() == 3; }));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), done);
    EXPECT_FALSE(server.sawOverlappingRequests());
    const auto frames = server.frames();
    ASSERT_EQ(3u, frames.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, frames[i].envelope.seqid());
}

// Each failure must lead to the same outcome: a new connection, the same request sent once more,
// one completion and no error tip. The last two cases count as lost connections even though the
// server did answer.
TEST_F(ManagerTest, LostConnectionsAreReconnectedAndTheRequestResentWithItsSequenceNumber)
{
    struct Case {
        const char* name;
        Answer failure;
    };
    const Case cases[] = {
        {"closed without answer", Answer::close()},
        {"reset without answer", Answer::reset()},
        {"length word cut short", Answer::malformed(-1)},
        {"length word 0", Answer::malformed(-2)},
        {"length word 0xFFFFFFFF", Answer::raw(std::string("\xFF\xFF\xFF\xFF", 4))},
        {"no answer within the time-out", Answer::stall()},
        {"server code -1 without text", Answer::errorNoText(-1)},
        {"server code -2 without text", Answer::errorNoText(-2)},
    };
    // The stalled case ends only when this time-out expires, so it is cut to 300 ms. It must stay
    // below the time pumpUntil is willing to wait.
    NetworkManager::Timings t = net->getTimings();
    t.ioTimeoutMs = 300;
    net->setTimings(t);
    initNet();
    // Without this wait the first case could take its connection count before the initial
    // connection is made, and would then see two new ones instead of one.
    ASSERT_TRUE(server.waitForConnections(1, 2000));
    int seq = 0;
    for (const auto& c : cases) {
        const size_t before = server.frameCount();
        const int connectionsBefore = server.connectionCount();
        events.clear();
        server.script(7, c.failure);
        // Answers scripted for one command are used up in order: the failure meets the first
        // sending, and this success meets the resend.
        server.script(7, Answer::success(playerBytes("after", seq)));
        int calls = 0;
        std::string name;
        net->postRequst<tutorial::PlayerInfo>(7, [&](const tutorial::PlayerInfo& r) {
            ++calls;
            name = r.name();
        });
        ASSERT_TRUE(pumpUntil([&] { return calls > 0; })) << c.name;
        // A second completion of the same request would come late, so the loop runs on briefly
        // before calls is checked to be exactly 1.
        pumpFor(20);
        EXPECT_EQ(1, calls) << c.name;
        EXPECT_EQ("after", name) << c.name;
        const auto frames = server.frames();
        // Exactly two frames per case: the sending that failed and its resend. Both must carry the
        // same sequence number, and the second must arrive on a later connection.
        ASSERT_EQ(before + 2, frames.size()) << c.name;
        EXPECT_EQ(seq, frames[before].envelope.seqid()) << c.name;
        EXPECT_EQ(seq, frames[before + 1].envelope.seqid()) << c.name;
        EXPECT_GT(frames[before + 1].connection, frames[before].connection) << c.name;
        EXPECT_EQ(connectionsBefore + 1, server.connectionCount()) << c.name;
        EXPECT_TRUE(has("show:网络连接中...")) << c.name;
        EXPECT_TRUE(floatingTips.empty()) << c.name;
        // The number moves on per request, not per sending. Eight requests make sixteen frames
        // here, yet the counter ends at 8.
        ++seq;
    }
    EXPECT_EQ(seq, net->getSequenceCounter());
}

// These failures are final: the request is not sent again and its callback never runs, but the
// connection stays open and the queue goes on.
TEST_F(ManagerTest, OtherFailuresGiveUpWithATipAndNeverComplete)
{
    struct Case {
        const char* name;
        Answer answer;
        bool typed;
        std::string tip;
    };
    // A server text is shown as it is; without one the tip is "err:" and the code. Code -1 with a
    // text belongs here, while the same code without a text means a reconnect. The last case sends
    // an empty success to a typed request, and the missing required field makes it a bad response.
    const Case cases[] = {
        {"server text", Answer::error(1001, "体力不足"), false, "体力不足"},
        {"server code without text", Answer::errorNoText(1002), false, "err:1002"},
        {"code -1 with a text", Answer::error(-1, "维护中"), false, "维护中"},
        {"bad envelope", Answer::malformed(-3), false, "err:-3"},
        {"bad result", Answer::malformed(-4), false, "err:-4"},
        {"bad response", Answer::malformed(-5), true, "err:-5"},
        {"required response field missing", Answer::successNoData(), true, "err:-5"},
    };
    initNet();
    int seq = 0;
    for (const auto& c : cases) {
        floatingTips.clear();
        events.clear();
        server.script(9, c.answer);
        bool called = false;
        if (c.typed) {
            net->postRequst<tutorial::PlayerInfo>(9, [&](const tutorial::PlayerInfo&) { called = true; });
        } else {
            net->postRequst(9, [&] { called = true; });
        }
        // A request behind the failed one still goes out, with the next number.
        bool nextDone = false;
        // Its completion also serves as the signal to wait for, since the failed request before it
        // has none of its own.
        net->postRequst(10, [&] { nextDone = true; });
        ASSERT_TRUE(pumpUntil([&] { return nextDone; })) << c.name;
        pumpFor(10);
        EXPECT_FALSE(called) << c.name;
        EXPECT_EQ(std::vector<std::string>{c.tip}, floatingTips) << c.name;
        EXPECT_TRUE(has("remove")) << c.name;
        const auto frames = server.frames();
        // The failed request and its follower are the last two frames. A failure uses up its
        // number: in the first case they carry 0 and 1, and the second case starts at 2.
        EXPECT_EQ(seq, frames[frames.size() - 2].envelope.seqid()) << c.name;
        EXPECT_EQ(seq + 1, frames.back().envelope.seqid()) << c.name;
        seq += 2;
    }
    // All cases ran over the first connection, so neither a server error nor an unreadable reply
    // caused a reconnect.
    EXPECT_EQ(1, server.connectionCount());
}

// The hook's return value decides whether the usual tip is shown, and false suppresses it. It does
// not decide the outcome: the refused request still never completes, and the closed connection is
// still replaced.
TEST_F(ManagerTest, ErrorHookReplacesTheTipButNotTheOutcome)
{
    std::vector<std::string> hookCalls;
    net->errorHook = [&](int code, const std::string& text) {
        hookCalls.push_back(std::to_string(code) + ":" + text);
        if (code == 4004 || code == 4005) {
            // The hook hands its dialog over to the game thread instead of logging directly,
            // because the events are handled there.
            ThreadMgr::getInstance()->runOnGameThread([this, text] { log("dialog:" + text); });
            return false;
        }
        return true;
    };
    server.script(1, Answer::error(4004, "账号已在别处登录"));
    server.script(2, Answer::close()); // transport failure: asked, then reconnected anyway
    initNet();
    bool first = false;
    bool second = false;
    net->postRequst(1, [&] { first = true; });
    net->postRequst(2, [&] { second = true; });
    ASSERT_TRUE(pumpUntil([&] { return second; }));
    EXPECT_FALSE(first);
    EXPECT_TRUE(has("dialog:账号已在别处登录"));
    EXPECT_TRUE(floatingTips.empty());
    // The hook is asked once per failure. The transport failure arrives as code -1 with an empty
    // text, and although the hook returns true for it, no tip appears.
    EXPECT_EQ((std::vector<std::string>{"4004:账号已在别处登录", "-1:"}), hookCalls);
}

// The second init changes the address and uid but keeps the sequence counter: the new server's
// first frame has uid 6 and number 1, following number 0 at the old server.
TEST_F(ManagerTest, LaterInitMovesToTheNewServerAndTheProcessSurvives)
{
    peers::GameServer second;
    ASSERT_TRUE(second.start());
    initNet(5);
    bool done = false;
    net->postRequst(1, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));

    // The old connection is shut down: the next send fails (no SIGPIPE), the
    // thread reconnects to the new address and resends with the new uid.
    net->init("127.0.0.1", second.port(), 6);
    done = false;
    net->postRequst(2, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(1u, server.frameCount());
    ASSERT_EQ(1u, second.frameCount());
    EXPECT_EQ(6, second.frames()[0].envelope.uid());
    EXPECT_EQ(1, second.frames()[0].envelope.seqid());
    // The manager goes first, so that its thread has ended before the server it talks to is
    // stopped and leaves scope.
    NetworkManager::destroyInstance();
    second.stop();
}

TEST_F(ManagerTest, WaitHookHoldsReconnectingUntilContinueConnect)
{
    // The port is noted while the server still runs, because a new server has to come back later
    // on exactly this port.
    const uint16_t port = server.port();
    server.stop();
    // Atomic, because the hook counts on the network thread while the test reads on its own.
    std::atomic<int> waits{0};
    net->waitHook = [&] {
        ++waits;
        return true;
    };
    net->continue_connect(); // nobody waits: not remembered
    bool done = false;
    net->init("127.0.0.1", port, 5);
    net->postRequst(1, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return waits.load() == 1; }));

    peers::GameServer::Options options;
    options.port = port;
    peers::GameServer back(options);
    ASSERT_TRUE(back.start());
    pumpFor(150); // the thread waits for the player, not for the server
    // The server is reachable again by now, so no connection means that the thread really is held
    // by the hook's true and not by failing attempts.
    EXPECT_EQ(0, back.connectionCount());
    EXPECT_FALSE(done);
    EXPECT_TRUE(has("show:网络连接中..."));

    net->continue_connect();
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // One call of continue_connect was enough: the hook was not asked again, and the request went
    // out once.
    EXPECT_EQ(1, waits.load());
    EXPECT_EQ(1u, back.frameCount());
    NetworkManager::destroyInstance();
    back.stop();
}

// A hook that returns false lets the reconnecting go on, so this test counts how often it is
// asked. Four closed connections need four reconnects, and the question falls before the fourth.
TEST_F(ManagerTest, WaitHookIsAskedBeforeTheFourthReconnectInARow)
{
    std::atomic<int> waits{0};
    net->waitHook = [&] {
        ++waits;
        return false; // go on at once
    };
    // Four closes and the success scripted below make five frames in all: the first sending and
    // four resends.
    for (int i = 0; i < 4; ++i) server.script(3, Answer::close());
    initNet();
    server.script(3, Answer::success(playerBytes("x", 1)));
    bool done = false;
    net->postRequst<tutorial::PlayerInfo>(3, [&](const tutorial::PlayerInfo&) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(1, waits.load());
    EXPECT_EQ(5u, server.frameCount());
    EXPECT_EQ(1, net->getReconnectCounter()); // reset before the fourth, then one more
}

// The manager is destroyed while its thread is blocked, once waiting for a reply and once between
// two attempts to connect. Both waits must be broken off, and the queued requests must end without
// a callback.
TEST_F(ManagerTest, StoppingGivesUpTheJobAndEndsTheThread)
{
    struct Case {
        const char* name;
        bool serverUp;
    };
    for (const Case c : {Case{"request unanswered", true}, Case{"reconnecting", false}}) {
        NetworkManager::destroyInstance();
        // The settings belong to the instance, so each round takes a new one and renews the
        // fixture's pointer, which would otherwise point to the destroyed manager.
        net = NetworkManager::getInstance();
        NetworkManager::Timings t;
        // Both waits are set to 5 seconds, far above the 1 second allowed for stopping. A stop
        // that merely waited them out would fail the time check.
        t.ioTimeoutMs = 5000;
        t.reconnectIntervalMs = 5000;
        net->setTimings(t);
        server.setSticky(4, Answer::stall());
        if (c.serverUp) {
            initNet();
        } else {
            net->init("127.0.0.1", 1, 5); // nothing listens on port 1
        }
        bool called = false;
        net->postRequst(4, [&] { called = true; });
        net->postRequst(5, [&] { called = true; });
        if (c.serverUp) {
            // The frame must have arrived before the stop; otherwise the request might still be
            // queued, and the wait for a reply would not be tested.
            ASSERT_TRUE(server.waitForFrames(1, 2000)) << c.name;
        } else {
            pumpFor(50);
        }
        const auto start = std::chrono::steady_clock::now();
        NetworkManager::destroyInstance();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(1000)) << c.name;
        // The lambdas hold a reference to this round's local flag. Pumping here lets any callback
        // left in the game thread's queue run and be caught while the flag still exists.
        pumpFor(20);
        EXPECT_FALSE(called) << c.name;
        // Leaves the fixture a living instance for its own cleanup or for the next round.
        net = NetworkManager::getInstance();
    }
}

TEST_F(ManagerTest, ClearPendingDropsQueuedRequestsOnly)
{
    // The delay keeps command 1 in flight while the queue is cleared behind it.
    server.script(1, Answer::successNoData().after(150));
    initNet();
    std::vector<int> done;
    for (int cmd = 1; cmd <= 4; ++cmd) net->postRequst(cmd, [&done, cmd] { done.push_back(cmd); });
    ASSERT_TRUE(server.waitForFrames(1, 2000));
    // Commands 2 to 4 are dropped without any callback. Command 1 has already been sent and
    // therefore still completes.
    net->clearPendingRequst();
    ASSERT_TRUE(pumpUntil([&] { return !done.empty() && !ThreadMgr::getInstance()->isNetworkBusy(); }));
    pumpFor(30);
    EXPECT_EQ(std::vector<int>{1}, done);
    EXPECT_EQ(1u, server.frameCount());
    // The next request carries the next number.
    net->postRequst(9, [&done] { done.push_back(9); });
    ASSERT_TRUE(pumpUntil([&] { return done.size() == 2; }));
    // Dropped requests use up no numbers. Command 1 had number 0, so command 9 gets 1 and not 4.
    EXPECT_EQ(1, server.frames().back().envelope.seqid());
}

// Two forms leave the counter alone: the plain one and the raw one without bytes. Giving a body,
// even an empty one, or asking for a response resets it.
TEST_F(ManagerTest, EveryFormButThePlainOneResetsTheReconnectCounter)
{
    struct Case {
        const char* name;
        // Each entry posts through its own form and reports back through the flag passed by
        // reference, so one loop can drive forms whose callbacks differ.
        std::function<void(NetworkManager*, bool&)> post;
        bool resets;
    };
    const Case cases[] = {
        {"plain", [](NetworkManager* n, bool& d) { n->postRequst(20, [&d] { d = true; }); }, false},
        {"raw without bytes", [](NetworkManager* n, bool& d) { n->postRawReq(20, [&d] { d = true; }); }, false},
        {"raw with empty bytes",
         [](NetworkManager* n, bool& d) { n->postRawReq(20, std::string(), [&d] { d = true; }); }, true},
        {"raw with response",
         [](NetworkManager* n, bool& d) { n->postRawReqWithResp(20, [&d](const std::string&) { d = true; }); }, true},
        {"response only",
         [](NetworkManager* n, bool& d) {
             n->postRequst<tutorial::PlayerInfo>(20, [&d](const tutorial::PlayerInfo&) { d = true; });
         },
         true},
    };
    // A sticky answer serves command 20 in all five cases, unlike a scripted one, which is used
    // up. Its body is a full player record, so the typed form can parse it too.
    server.setSticky(20, Answer::success(playerBytes("p", 1)));
    initNet();
    for (const auto& c : cases) {
        // A plain request that reconnects once leaves the counter above 0.
        server.script(19, Answer::close());
        bool warmed = false;
        net->postRequst(19, [&] { warmed = true; });
        ASSERT_TRUE(pumpUntil([&] { return warmed; })) << c.name;
        const int before = net->getReconnectCounter();
        // The counter must be above 0 beforehand. From 0, a form that resets it and one that does
        // not would look the same.
        ASSERT_GT(before, 0) << c.name;
        bool done = false;
        c.post(net, done);
        ASSERT_TRUE(pumpUntil([&] { return done; })) << c.name;
        // The request itself meets no failure, so any difference from the earlier value comes from
        // the posting form and not from a new reconnect.
        EXPECT_EQ(c.resets ? 0 : before, net->getReconnectCounter()) << c.name;
    }
}

} // namespace
