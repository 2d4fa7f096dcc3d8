// The local game server's answer files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameServer.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "support/NetTestSupport.h"
#include "System/Network/protobuf/RoleMessage.pb.h"
#include "System/Network/protobuf/TreasureMessage.pb.h"
#include "Base/App/Network/TcpSocket.h"
#include "Base/App/Network/CommandTable.h"

namespace {

// The local game server answering from the bundled answer files.
peers::GameServer::Options bundledData()
{
    // The path is built from the source directory macro and not from the working directory, so the
    // answer files are found wherever the test is started.
    peers::GameServer::Options options;
    options.dataDir = std::string(VIRETH_SOURCE_DIR) + "/tests/peers/data";
    return options;
}

// One connection carries three commands in turn with serials 0, 1 and 2, and each reply is read
// before the next request goes out. The values compared come from the bundled files, so a changed
// answer there needs a changed expectation here.
TEST(GameServerData, BundledAnswersReachTheClient)
{
    peers::GameServer server(bundledData());
    TcpSocket socket;
    ASSERT_TRUE(nettest::startAndConnect(server, socket));
    ASSERT_TRUE(socket.sendMessage(10000, 1, 0, "", 0));
    userdata::LoginResponse login;
    std::string text;
    ASSERT_EQ(0, socket.recvMessage(login, nullptr, nullptr, nullptr, text));
    EXPECT_EQ("Pilot", login.nickname());
    EXPECT_EQ(12, login.rolelevel());

    ASSERT_TRUE(socket.sendMessage(10002, 1, 1, nullptr, 0));
    std::vector<std::string> sides;
    // Both callbacks append to one vector, so the comparison covers the order across the two lists
    // as well as their contents: the six item counts come first, then the two red dots. A dot that
    // is on is noted with "+", one that is off with "-".
    ASSERT_EQ(0, socket.recvMessage([&](const std::string& n, int c) { sides.push_back(n + "=" + std::to_string(c)); },
                                    [&](const std::string& n, bool d) { sides.push_back(n + (d ? "+" : "-")); },
                                    nullptr, text, nullptr));
    EXPECT_EQ((std::vector<std::string>{"gold=12000", "diamond=300", "tili=60", "sweep_ticket=5", "rongyao=500",
                                        "plane1=1", "mail+", "signin+"}),
              sides);

    // No response line: the command table names UpdatePowerResponse.
    ASSERT_TRUE(socket.sendMessage(10004, 1, 2, nullptr, 0));
    userdata::UpdatePowerResponse power;
    ASSERT_EQ(0, socket.recvMessage(power, nullptr, nullptr, nullptr, text));
    EXPECT_EQ(3, power.buytimes());
    EXPECT_EQ(50, power.buypowerdiamond());
    server.stop();
}

TEST(GameServerData, ANewPlayersRequestsAreAnswered)
{
    // The role creation dialog's random name and creation, the lottery hub.
    peers::GameServer server(bundledData());
    TcpSocket socket;
    ASSERT_TRUE(nettest::startAndConnect(server, socket));
    std::string text;
    ASSERT_TRUE(socket.sendMessage(10018, 1, 0, nullptr, 0));
    userdata::NickNameResponse name;
    ASSERT_EQ(0, socket.recvMessage(name, nullptr, nullptr, nullptr, text));
    // Any nonempty name passes, since the test does not fix which one is drawn. The same name is
    // sent back below as the nickname of the new role.
    EXPECT_FALSE(name.nickname().empty());
    userdata::RoleCreateRequest create;
    create.set_nickname(name.nickname());
    create.set_headericon(2);
    std::string body;
    // Partial serialization writes the bytes even when a required field is unset, so the request
    // can be built from the two fields the test cares about.
    create.SerializePartialToString(&body);
    ASSERT_TRUE(socket.sendMessage(10001, 1, 1, body.data(), static_cast<int>(body.size())));
    userdata::RoleCreateResponse created;
    ASSERT_EQ(0, socket.recvMessage(created, nullptr, nullptr, nullptr, text));
    EXPECT_EQ(0, created.result());
    ASSERT_TRUE(socket.sendMessage(10021, 1, 2, nullptr, 0));
    userdata::TreasureResponse lottery;
    ASSERT_EQ(0, socket.recvMessage(lottery, nullptr, nullptr, nullptr, text));
    // The prices need only be above 0, which leaves the answer file free to change them. An absent
    // number would read as its default and fail here if that default is 0.
    EXPECT_GT(lottery.onediamond(), 0);
    EXPECT_GT(lottery.tendiamond(), 0);
    server.stop();
}

TEST(GameServerData, EachSortiesReportIsAnsweredWithTheItemsItGave)
{
    // The reports of a passed chapter stage, endless run and ghost stage:
    // each reply's body parses as its command's response (none for the
    // ghost's) and its gains come as the reply's item changes.
    peers::GameServer server(bundledData());
    TcpSocket socket;
    ASSERT_TRUE(nettest::startAndConnect(server, socket));
    struct Case {
        int command;
        std::vector<std::string> items;
    } const cases[] = {
        {20102, {"gold=12100", "iron=15"}},
        {20108, {"gold=12200", "rongyao=7", "crystal=2"}},
        {20114, {"gold=12150", "plane2_debris=3"}},
    };
    // The cases share one connection, so the serial climbs from 0 to 2 across them instead of
    // starting again.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The row supplies the response type for the parse step. The null check must stay an
        // ASSERT, because row->response is read right after it.
        const CommandInfo* row = CommandTable::findFor(c.command, nullptr);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(socket.sendMessage(c.command, 1, serial++, nullptr, 0));
        std::vector<std::string> items;
        std::string text;
        // This stays an empty function when the row names no response type, either as a null
        // pointer or as an empty string. The reply is then read for its item changes alone.
        TcpSocket::ParseCallback parse;
        if (row->response && *row->response)
            parse = [&](const std::string& data) {
                // The message is created from the type name at run time, so one loop serves
                // different response types. A name that yields no message gives false, just like a
                // body that does not parse.
                auto message = CommandTable::newMessage(row->response);
                return message && message->ParseFromString(data);
            };
        ASSERT_EQ(0, socket.recvMessage(
                         [&](const std::string& n, int count) { items.push_back(n + "=" + std::to_string(count)); },
                         nullptr, nullptr, text, parse));
        EXPECT_EQ(c.items, items);
    }
    server.stop();
}

TEST(GameServerData, BadFilesAreRefusedWithTheirReason)
{
    // The process id in the directory name keeps test runs that share a temporary directory from
    // deleting each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("vireth_gs_" + std::to_string(::getpid()));
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"response: userdata.LoginResponse\n", "no command line"},
        {"command: 1\nresponse: userdata.NoSuchMessage\n", "unknown message type"},
        {"command: 1\nresponse: userdata.LoginResponse\n---\nnickName: 5\n", "not valid text format"},
        {"command: x\n", "bad line"},
        {"command: 10018\n---\n", "not valid text format"}, // a required field missing
    };
    for (const auto& c : cases) {
        // Clearing the directory first leaves a.txt as its single file, so the reason reported can
        // only come from the current case.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // loadDataDir reads the file.
        std::ofstream(dir / "a.txt") << c.text;
        peers::GameServer server;
        std::string error;
        EXPECT_FALSE(server.loadDataDir(dir.string(), &error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
    std::filesystem::remove_all(dir);
    // The directory has just been removed, so this covers a missing directory. Only the refusal is
    // checked here, not the wording of the error.
    peers::GameServer server;
    std::string error;
    EXPECT_FALSE(server.loadDataDir(dir.string(), &error));
}

TEST(GameServerData, RefusesAddressesOffLoopback)
{
    peers::GameServer::Options options;
    options.host = "0.0.0.0";
    peers::GameServer server(options);
    std::string error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_NE(std::string::npos, error.find("loopback"));
}

} // namespace
