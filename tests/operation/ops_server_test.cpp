/*
 * Starts an answer server in the test process, or as a child program in the last test, and sends
 * it packaged requests over loopback. Each reply is checked from the outside in: transfer and HTTP
 * status first, then whether the body unpacks, then the JSON inside it. The two JSON helpers work
 * as a pair, since the header may be read only after the contents have been parsed successfully.
 * Several tests also read the server's own record of requests, which shows what it decoded.
 * Scripted answers are used up in the order they were queued, so the posts in a test must follow
 * that order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <rapidjson/document.h>

#include "OpsClient.h"
#include "OpsServer.h"
#include "System/Operation/TVXOp_Pack.h"

#include <httplib.h>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The order of the pairs matters: the round-trip test compares the list the server decoded with
// this one as vectors, pair by pair.
const Params kCommon = {{"uid", "1001"},      {"appid", "1008"},   {"deviceid", "dev-1"},
                        {"channel", "local"}, {"appver", "1.0.0"}, {"os", "android"}};

// Puts the extra pairs after the common ones and does not look for duplicates, so a key given in
// both places would be sent twice.
Params with(Params extra)
{
    Params all = kCommon;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// The reply's "contents" as an object (it may come as its own JSON text).
bool contentsOf(const std::string& plain, rapidjson::Document& contents)
{
    rapidjson::Document reply;
    reply.Parse(plain.c_str());
    // The order of these checks is needed: RapidJSON asserts when a member is looked up on a value
    // that is not an object.
    if (reply.HasParseError() || !reply.IsObject() || !reply.HasMember("contents")) return false;
    const rapidjson::Value& c = reply["contents"];
    // Both forms are brought to text first, so one parse below serves a nested object and a string
    // holding JSON alike.
    std::string text = c.IsString() ? std::string(c.GetString()) : peers::opsJsonText(c);
    // Parsing into the caller's document gives it values of its own, which outlive the local
    // reply. A document used before gets a new root here.
    contents.Parse(text.c_str());
    // Success promises an object with a "header" object and nothing about "content", so tests that
    // read "content" rely on the answer they asked for.
    return !contents.HasParseError() && contents.IsObject() && contents.HasMember("header") &&
           contents["header"].IsObject();
}

// Needs contents that contentsOf accepted. A missing field and one that is not a string both give
// an empty string, so a comparison with a real value fails instead of asserting inside RapidJSON.
std::string headerField(const rapidjson::Document& contents, const char* name)
{
    const rapidjson::Value& header = contents["header"];
    return header.HasMember(name) && header[name].IsString() ? header[name].GetString() : "";
}

// GoogleTest builds a new fixture object for each test, so the requests and scripts of one test
// are not seen by the next. The server is destroyed with the fixture.
class OpsServerTest : public ::testing::Test {
protected:
    // Must run before a test uses the server pointer, which is null until then. It returns void
    // because ASSERT_TRUE can be used only in such functions.
    void startWith(const std::string& dataDir)
    {
        peers::OpsServer::Options options;
        options.dataDir = dataDir;
        server = std::make_unique<peers::OpsServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }
    std::unique_ptr<peers::OpsServer> server;
};

// One table row is one request. The reply is checked down to a single content member, then the
// server's record of the same request is compared with what was sent.
TEST_F(OpsServerTest, EveryActionRoundTripsThroughTheKeyAndGzipWithItsParametersInOrder)
{
    startWith(VIRETH_OPS_DATA_DIR);
    struct Case {
        const char* action;
        Params params;
        const char* contentCheck; // a member of "content" (object) or of its first element (array)
        const char* expected;
    } cases[] = {
        {"CheckDevice", with({{"appvercode", "3"}, {"pkg", "com.tvx.vireth2"}}), "uid", "1001"},
        {"UserLogin", with({{"logintype", "guest"}, {"pkg", "com.tvx.vireth2"}, {"gender", "0"}}), "uid", "1001"},
        {"GetServerList", kCommon, "ip", "127.0.0.1"},
        {"SelectServer", with({{"id", "1"}}), nullptr, nullptr},
        {"GetResource", with({{"type", "2"}, {"aver", "3"}, {"rver", "1"}}), "url", ""},
        {"GetAnnounce", kCommon, "type", "text"},
    };
    for (const Case& c : cases) {
        opstest::Reply reply = opstest::postAction(server->port(), c.action, c.params);
        ASSERT_TRUE(reply.transferred) << c.action;
        EXPECT_EQ(reply.status, 200) << c.action;
        // The header is text, so the size is turned into text too. The two agree only if the
        // announced length is that of the packaged bytes, not of the unpacked JSON.
        EXPECT_EQ(reply.contentLength, std::to_string(reply.body.size())) << c.action;
        ASSERT_TRUE(reply.unpacked) << c.action;
        rapidjson::Document contents;
        ASSERT_TRUE(contentsOf(reply.plain, contents)) << reply.plain;
        EXPECT_EQ(headerField(contents, "action"), c.action);
        EXPECT_EQ(headerField(contents, "result"), "ok");
        // The SelectServer row has no member to check, so for it the header's action and result
        // are enough.
        if (c.contentCheck) {
            const rapidjson::Value& content = contents["content"];
            // An array answer such as the server list is judged by its first element, which
            // therefore has to exist.
            const rapidjson::Value& holder = content.IsArray() ? content[0] : content;
            ASSERT_TRUE(holder.HasMember(c.contentCheck)) << c.action;
            EXPECT_EQ(std::string(holder[c.contentCheck].GetString()), c.expected) << c.action;
        }
        // The posts run one after another, so the last record belongs to this row.
        peers::OpsRequest request = server->requests().back();
        EXPECT_TRUE(request.decoded);
        EXPECT_EQ(request.action, c.action);
        // Vector equality covers the number of pairs, their order and their values at once.
        EXPECT_EQ(request.params, c.params) << c.action;
        EXPECT_EQ(request.target, "/op/o.do?encrypt=1");
        EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
        EXPECT_EQ(request.header("Content-Encoding"), "gzip");
    }
    // The bundled server list is the local game server's, with one latest entry.
    opstest::Reply list = opstest::postAction(server->port(), "GetServerList", kCommon);
    rapidjson::Document contents;
    ASSERT_TRUE(contentsOf(list.plain, contents));
    ASSERT_EQ(contents["content"].Size(), 1u);
    EXPECT_EQ(contents["content"][0]["port"].GetInt(), 7301);
    ASSERT_TRUE(contents["myserver"].IsArray());
}

// Follows the update the way a client would: ask for the resource, take the address from the
// answer, download the pack and open it.
TEST_F(OpsServerTest, TheUpdateOverlayNamesItsOwnPackAndServesIt)
{
    // The desktop run's update step: the answer names this server's pack.
    startWith(VIRETH_OPS_UPDATE_DIR);
    opstest::Reply reply =
        opstest::postAction(server->port(), "GetResource", with({{"type", "2"}, {"aver", "0"}, {"rver", "0"}}));
    rapidjson::Document contents;
    ASSERT_TRUE(contentsOf(reply.plain, contents)) << reply.plain;
    const std::string url = contents["content"]["url"].GetString();
    // The address has to carry the running server's own base, or a client would look for the pack
    // somewhere else.
    EXPECT_EQ(server->baseUrl() + "/packs/res.pack", url);
    // The pack is fetched with a plain GET, without the packaging that the action requests use.
    httplib::Client client("127.0.0.1", server->port());
    httplib::Result got = client.Get("/packs/res.pack");
    ASSERT_TRUE(got);
    EXPECT_EQ(200, got->status);
    TVXOp_Pack::Contents pack;
    std::string error;
    ASSERT_TRUE(
        TVXOp_Pack::read(reinterpret_cast<const unsigned char*>(got->body.data()), got->body.size(), pack, &error))
        << error;
    // This has to stop the test on failure, because the first entry is read right after it.
    ASSERT_EQ(1u, pack.entries.size());
    EXPECT_EQ("ui/title.png", pack.entries[0].name);
    // The pack is laid over the shipped assets of every desktop run: each of
    // its files is the shipped one byte for byte, or the run shows a stale
    // picture in its place (an old placeholder plate instead of the title).
    for (const TVXOp_Pack::Entry& e : pack.entries) {
        std::ifstream shipped(std::string(VIRETH_ASSETS_DIR) + "/" + e.name, std::ios::binary);
        ASSERT_TRUE(shipped) << e.name;
        // Stream buffer iterators copy the bytes without skipping white space. The extra
        // parentheses keep the line from being read as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        // An entry's start and size cut its file out of the unpacked blob. Comparing inside
        // EXPECT_TRUE keeps raw picture bytes out of the failure message.
        EXPECT_TRUE(bytes == pack.blob.substr(static_cast<size_t>(e.start), static_cast<size_t>(e.size)))
            << e.name << " in the update pack differs from the shipped file";
    }
}

TEST_F(OpsServerTest, ScriptsComeFirstThenFilesThenAnErrorResult)
{
    startWith(VIRETH_OPS_DATA_DIR);
    // The scripted uid is empty while the answer file gives 1001, so the uid alone tells which
    // source answered. The script serves one request, and the second CheckDevice falls through to
    // the file.
    server->script("CheckDevice", peers::OpsAnswer::ok("CheckDevice", R"({"uid":"","upgrade":1,"upgradeurl":"u"})"));
    struct Step {
        const char* action;
        const char* uid; // content "uid" expected, nullptr when none
        const char* result;
    } steps[] = {
        {"CheckDevice", "", "ok"},     // the script
        {"CheckDevice", "1001", "ok"}, // then the answer file
        {"NoSuchAction", nullptr, "error"},
    };
    for (const Step& s : steps) {
        opstest::Reply reply = opstest::postAction(server->port(), s.action, kCommon);
        rapidjson::Document contents;
        ASSERT_TRUE(contentsOf(reply.plain, contents)) << s.action;
        EXPECT_EQ(headerField(contents, "result"), s.result) << s.action;
        EXPECT_EQ(headerField(contents, "action"), s.action);
        // The unknown action has no uid to compare, so its error result and echoed action name are
        // the whole check.
        if (s.uid) {
            EXPECT_EQ(std::string(contents["content"]["uid"].GetString()), s.uid);
        }
    }
    // A body sent without the gzip header is still read; one that does not
    // unpack to an action is refused and recorded.
    opstest::Reply plain = opstest::post(
        server->port(), opstest::gzipBytes(opstest::scramble(opstest::requestJson("SelectServer", {{"id", "2"}}))),
        5000, false);
    EXPECT_TRUE(plain.unpacked);
    // The id comes back as 2, so the body was really decoded and not merely accepted.
    EXPECT_EQ(server->requests().back().param("id"), "2");
    opstest::Reply junk = opstest::post(server->port(), "not packaged at all", 5000, false);
    EXPECT_EQ(junk.status, 400);
    // The refused request is still added to the record, marked as not decoded, so the last record
    // is this one and not the earlier valid request.
    EXPECT_FALSE(server->requests().back().decoded);
}

// Eight answers are queued for one action and eight posts take them in the same order. Adding,
// removing or moving a script means changing the numbered steps and the final count with it.
TEST_F(OpsServerTest, EachFaultIsSeenByAPlainClient)
{
    startWith("");
    // The text of a normal answer, reused below so that those steps differ from a good reply only
    // in the delay or fault put on it.
    const std::string good = peers::OpsAnswer::ok("SelectServer", "{}").reply;
    using peers::OpsAnswer;
    using peers::OpsFault;
    server->script("SelectServer", OpsAnswer::ok("SelectServer", "{}").withHeaderAction("GetAnnounce"));
    server->script("SelectServer", OpsAnswer::raw(good).after(150));
    // The lambda is called on the spot. It builds an answer that has both a reply text and a
    // fault, for faults that spoil a real body.
    server->script("SelectServer", [&] {
        OpsAnswer a = OpsAnswer::raw(good);
        a.fault = OpsFault::BadJson;
        return a;
    }());
    server->script("SelectServer", OpsAnswer::faulty(OpsFault::Http500));
    server->script("SelectServer", [&] {
        OpsAnswer a = OpsAnswer::raw(good);
        a.fault = OpsFault::CutBody;
        return a;
    }());
    server->script("SelectServer", OpsAnswer::faulty(OpsFault::Timeout));
    server->script("SelectServer", [&] {
        OpsAnswer a = OpsAnswer::raw(good);
        a.fault = OpsFault::DamagedGzip;
        return a;
    }());
    server->script("SelectServer", OpsAnswer::faulty(OpsFault::EmptyBody));

    // 1. wrong header action
    opstest::Reply r = opstest::postAction(server->port(), "SelectServer", kCommon);
    rapidjson::Document contents;
    ASSERT_TRUE(contentsOf(r.plain, contents));
    EXPECT_EQ(headerField(contents, "action"), "GetAnnounce");
    // 2. delay
    auto begin = std::chrono::steady_clock::now();
    r = opstest::postAction(server->port(), "SelectServer", kCommon);
    // Only a lower bound is checked, because a busy machine can make the reply later but not
    // earlier.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(150));
    EXPECT_TRUE(contentsOf(r.plain, contents));
    // 3. bad JSON: unpacks, does not parse
    r = opstest::postAction(server->port(), "SelectServer", kCommon);
    // Unpacking succeeds while the JSON check fails, which places the damage in the text and not
    // in the packaging.
    EXPECT_TRUE(r.unpacked);
    EXPECT_FALSE(contentsOf(r.plain, contents));
    // 4. HTTP 500
    r = opstest::postAction(server->port(), "SelectServer", kCommon);
    EXPECT_EQ(r.status, 500);
    EXPECT_FALSE(r.unpacked);
    // 5. cut body: the client cannot read the announced length
    r = opstest::postAction(server->port(), "SelectServer", kCommon);
    EXPECT_FALSE(r.transferred);
    // 6. time-out: no answer within the client's wait
    begin = std::chrono::steady_clock::now();
    // The client waits 300 ms here. The wide limit of five seconds below shows that the call ended
    // without hanging, and leaves room for a slow machine.
    r = opstest::postAction(server->port(), "SelectServer", kCommon, 300);
    EXPECT_FALSE(r.transferred);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    // 7. damaged gzip
    r = opstest::postAction(server->port(), "SelectServer", kCommon);
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.unpacked);
    // A gzip header takes at least 10 bytes, so a longer body shows that data did arrive and was
    // damaged, unlike the empty body in the next step.
    EXPECT_GT(r.body.size(), 10u);
    // 8. empty body
    r = opstest::postAction(server->port(), "SelectServer", kCommon);
    EXPECT_EQ(r.status, 200);
    // A complete reply of length zero differs from the cut body above, where the transfer itself
    // failed.
    EXPECT_EQ(r.contentLength, "0");
    EXPECT_TRUE(r.body.empty());
    // The cut and timed-out requests count as well, although the client got no usable reply to
    // them.
    EXPECT_EQ(server->requestCount(), 8u);
}

// Here the answer files themselves bring about the unusual replies, with no scripts: a refusal,
// contents sent as a string, damaged gzip, an empty body and a delay, one for each action.
TEST_F(OpsServerTest, AnswerFilesCarryResultsStringContentsAndFaults)
{
    startWith(VIRETH_TEST_DATA_DIR "/ops_faults");
    rapidjson::Document contents;
    opstest::Reply refused = opstest::postAction(server->port(), "CheckDevice", kCommon);
    ASSERT_TRUE(contentsOf(refused.plain, contents));
    EXPECT_EQ(headerField(contents, "result"), "refused");

    opstest::Reply login = opstest::postAction(server->port(), "UserLogin", kCommon);
    rapidjson::Document reply;
    reply.Parse(login.plain.c_str());
    ASSERT_TRUE(reply.IsObject());
    // Checked on the raw reply, because contentsOf accepts both forms and would hide the
    // difference.
    EXPECT_TRUE(reply["contents"].IsString());
    ASSERT_TRUE(contentsOf(login.plain, contents));
    // The capitals differ from the "ok" of the other answers, so the result reaches the client as
    // the file spells it.
    EXPECT_EQ(headerField(contents, "result"), "OK");

    opstest::Reply damaged = opstest::postAction(server->port(), "GetServerList", kCommon);
    EXPECT_EQ(damaged.status, 200);
    EXPECT_FALSE(damaged.unpacked);

    opstest::Reply empty = opstest::postAction(server->port(), "GetAnnounce", kCommon);
    EXPECT_TRUE(empty.body.empty());

    auto begin = std::chrono::steady_clock::now();
    opstest::Reply slow = opstest::postAction(server->port(), "SelectServer", kCommon);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(150));
    EXPECT_TRUE(contentsOf(slow.plain, contents));
}

// Calls the loader directly and starts no server for it: an unknown fault name, text that is not
// JSON and a missing directory must each make it return false.
TEST(OpsServerData, BadAnswerFilesAreRefusedWithTheirName)
{
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vireth-test-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    std::FILE* f = std::fopen((dir + "/CheckDevice.json").c_str(), "w");
    std::fputs("{\"_server\":{\"fault\":\"melt\"}}", f);
    std::fclose(f);
    peers::OpsServer server;
    std::string error;
    EXPECT_FALSE(server.loadDataDir(dir, &error));
    EXPECT_NE(error.find("CheckDevice.json"), std::string::npos) << error;
    // Opening with "w" empties the file, so the second bad text replaces the first.
    f = std::fopen((dir + "/CheckDevice.json").c_str(), "w");
    std::fputs("{not json", f);
    std::fclose(f);
    EXPECT_FALSE(server.loadDataDir(dir, &error));
    EXPECT_FALSE(server.loadDataDir(dir + "/missing", &error));
    // rmdir removes only an empty directory, so the file has to go first.
    std::remove((dir + "/CheckDevice.json").c_str());
    ::rmdir(dir.c_str());

    peers::OpsServer::Options outside;
    // This address means all interfaces of the machine, and start must return false for it.
    outside.host = "0.0.0.0";
    peers::OpsServer refused(outside);
    EXPECT_FALSE(refused.start(&error));
}

// The program answers from the bundled answer files and stops on SIGTERM.
TEST(OpsServerProgram, AnswersFromItsDataAndStopsOnASignal)
{
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child's standard output becomes the pipe, then the program replaces the child. execl
    // returns only on failure, and _exit then ends the child without running the test process's
    // exit handlers or flushing its copied buffers.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(VIRETH_OPS_SERVER_PROGRAM, VIRETH_OPS_SERVER_PROGRAM, "--port", "0", "--data", VIRETH_OPS_DATA_DIR,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its copy of the write end, so a child that dies early gives end of
    // file here instead of a read that waits forever. The stream takes over the descriptor, and
    // fclose closes it.
    std::FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {0};
    // Waiting for this line also waits until the program says it is listening, so no sleep is
    // needed before the post.
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
    unsigned port = 0;
    // Port 0 lets the system pick a free port, so the real number has to be taken from the printed
    // line.
    ASSERT_EQ(std::sscanf(line, "vireth_ops_server listening on 127.0.0.1:%u", &port), 1) << line;

    opstest::Reply reply = opstest::postAction(static_cast<uint16_t>(port), "GetAnnounce", kCommon);
    rapidjson::Document contents;
    ASSERT_TRUE(contentsOf(reply.plain, contents));
    EXPECT_EQ(headerField(contents, "result"), "ok");
    EXPECT_EQ(contents["content"].Size(), 1u);

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // True for a normal exit and false if the signal itself killed the process, so the program
    // must handle SIGTERM and return 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
    // fgets keeps the newline, so the expected text has one. The count of 1 is the single
    // GetAnnounce post above.
    EXPECT_EQ(std::string(line), "vireth_ops_server stopped after 1 requests\n");
    std::fclose(lines);
}

} // namespace
