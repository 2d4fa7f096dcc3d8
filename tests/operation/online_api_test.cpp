// The operations protocol over loopback: packaging, the request body and
// its parameters, the reply envelope, the four attempts and the retry
// dialog, and each action's reading of its reply.
#include "OpsSdkFixture.h"

#include <memory>

#include "Base/Element/Kinds/RichTextElement.h"
#include "System/Operation/TVXOp_Buffer.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_HttpClient.h"
#include "System/Operation/TVXOp_NoticeDialog.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_UserServer.h"
#include "System/UI/ConfirmDialog.h"

namespace {

using peers::OpsAnswer;
using peers::OpsFault;
using Params = std::vector<std::pair<std::string, std::string>>;

TVXOp_OnlineApi* api()
{
    return TVXOp_OnlineApi::getInstance();
}

// Takes over the array and frees it with delete[], so each output may be passed here only once.
// The length is given explicitly, so zero bytes within the data are kept.
std::string text(unsigned char* bytes, int length)
{
    std::unique_ptr<unsigned char[]> held(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

class OnlineApiTest : public OpsSdkTest {};

} // namespace

TEST(OpsBufferTest, PresizedBufferTakesTheBodyInOneAllocationAndEndsInZero)
{
    TVXOp_Buffer buffer;
    unsigned char* out = nullptr;
    int length = 0;
    // A buffer that has received nothing reports failure instead of handing out an empty array.
    EXPECT_FALSE(buffer.getData(out, length));
    buffer.setCapacity(10);
    ASSERT_TRUE(buffer.addData(reinterpret_cast<const unsigned char*>("abc"), 3));
    const unsigned char* first = buffer.data();
    // 3 and 7 bytes fill the announced 10 exactly. The unchanged pointer shows that no second
    // allocation took place.
    ASSERT_TRUE(buffer.addData(reinterpret_cast<const unsigned char*>("defghij"), 7));
    EXPECT_EQ(buffer.data(), first); // it fitted the first allocation
    // The eleventh byte goes beyond the announced capacity, so the buffer has to grow and must
    // still end in a zero, which the length does not count.
    ASSERT_TRUE(buffer.addData(reinterpret_cast<const unsigned char*>("k"), 1));
    EXPECT_EQ(buffer.data()[11], 0);
    ASSERT_TRUE(buffer.getData(out, length));
    EXPECT_EQ(out[length], 0);
    // The array from getData() belongs to the caller: text() frees it here, before the buffer
    // itself is cleared.
    EXPECT_EQ(text(out, length), "abcdefghijk");
    buffer.clear();
    EXPECT_EQ(buffer.length(), 0);
    // Clearing also gives up the capacity, so a buffer used again has to be presized again.
    EXPECT_EQ(buffer.capacity(), 0);
}

TEST(OpsHttpClientTest, PackagingIsUndoneByTheServerAndBack)
{
    TVXOp_HttpClient client;
    // The text includes a character of several bytes, so lengths must be counted in bytes all the
    // way.
    const std::string plain = "{\"action\":\"CheckDevice\",\"k\":\"值\"}";
    unsigned char* packed = nullptr;
    int packedLength = 0;
    ASSERT_TRUE(client.packageData(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()),
                                   packed, packedLength));
    std::string unpacked;
    ASSERT_TRUE(peers::OpsServer::unpackage(text(packed, packedLength), unpacked));
    EXPECT_EQ(unpacked, plain);

    unsigned char* empty = nullptr;
    // An empty input is refused, so there is no output array to free.
    EXPECT_FALSE(client.packageData(reinterpret_cast<const unsigned char*>(""), 0, empty, packedLength));

    // The reply direction, with and without the content marker byte.
    const std::string reply = peers::OpsServer::package("{\"r\":1}");
    struct Case {
        bool contentFlag;
        std::string body;
        bool ok;
    } cases[] = {{false, reply, true},
                 {true, std::string(1, '\0') + reply, true},
                 {true, "\x01" + reply, false},
                 {false, "not gzip", false},
                 {false, "", false}};
    for (const Case& c : cases) {
        // The flag decides whether a marker byte is expected before the packaged data, so it is
        // set before each reply is unpacked.
        client.setContentFlag(c.contentFlag);
        TVXOp_Buffer buffer;
        buffer.addData(reinterpret_cast<const unsigned char*>(c.body.data()), static_cast<int>(c.body.size()));
        unsigned char* out = nullptr;
        int length = 0;
        // Stops the test on a mismatch, since text() below would otherwise free and read an output
        // that was not filled.
        ASSERT_EQ(client.unPackageData(buffer, out, length), c.ok) << c.body.size();
        if (c.ok) {
            EXPECT_EQ(text(out, length), "{\"r\":1}");
        }
    }
}

TEST_F(OnlineApiTest, CheckDeviceSendsTheCommonParametersInOrderWithTheProtocolHeaders)
{
    // Starts at -1, so an answer of 0 (no upgrade) cannot be mistaken for a callback that did not
    // run. The callback has already run when checkDevice() returns.
    int upgrade = -1;
    TVXOp_Bundle bundle;
    api()->checkDevice([&](int code, const TVXOp_Bundle& b) {
        upgrade = code;
        bundle = b;
    });
    EXPECT_EQ(upgrade, 0);
    EXPECT_EQ(bundle.getString("uid", ""), "1001");
    EXPECT_EQ(bundle.getString("logintype", ""), "guest");
    // The upgrade address is present only when there is an upgrade to offer.
    EXPECT_FALSE(bundle.has("url"));

    ASSERT_EQ(posts().size(), 1u);
    const peers::OpsRequest r = posts()[0];
    EXPECT_EQ(r.target, "/op/o.do?encrypt=1");
    EXPECT_EQ(r.action, "CheckDevice");
    // Not logged in: no "uid".
    EXPECT_EQ(r.params, (Params{{"appid", "1008"},
                                {"deviceid", "desktop-device-0001"},
                                {"channel", ""},
                                {"appver", "1.0.0"},
                                {"os", "android"},
                                {"appvercode", "1"},
                                {"pkg", "com.tvx.vireth2"}}));
    EXPECT_EQ(r.header("Content-Encoding"), "gzip");
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r.header("Charset"), "UTF-8");
    EXPECT_EQ(r.header("Accept"), "*/*");
    EXPECT_TRUE(confirms.empty());
}

TEST_F(OnlineApiTest, BodyEscapesKeysAndValuesAsJson)
{
    // initParams() lays down the common parameters and addParam() adds to them; postRequest()
    // sends them as they stand. The extra parameter has to come in between.
    api()->initParams();
    // One key and one value cover the quote, the backslash, a line break, a control character and
    // a letter outside ASCII.
    api()->addParam("q\"k", "a\"b\\c\nd\x01é");
    // The 14 characters are exactly the opening brace, the action pair and its comma, so the
    // action must come first in the body.
    EXPECT_EQ(api()->requestBody("X").substr(0, 14), "{\"action\":\"X\",");
    api()->postRequest("SelectServer", false, nullptr);
    ASSERT_FALSE(posts().empty());
    const peers::OpsRequest r = posts().back();
    ASSERT_TRUE(r.decoded) << r.plain;
    EXPECT_EQ(r.param("q\"k"), "a\"b\\c\nd\x01é");
}

// The contents and the header may each be an object or a text holding JSON, and the action and
// result are compared without regard to case. The third case has no content at all and still
// counts as an answer.
TEST_F(OnlineApiTest, EnvelopeVariantsAreReadAlike)
{
    struct Case {
        const char* what;
        std::string reply;
        bool error;
    } cases[] = {
        {"object", R"({"contents":{"header":{"action":"SelectServer","result":"ok"},"content":{}}})", false},
        {"text contents",
         R"({"contents":"{\"header\":{\"action\":\"selectserver\",\"result\":\"OK\"},\"content\":{}}"})", false},
        {"text header", R"({"contents":{"header":"{\"action\":\"SelectServer\",\"result\":\"Ok\"}"}})", false},
        {"error", R"({"contents":{"header":{"action":"SelectServer","result":"fail"},"content":{"error":"E"}}})", true},
    };
    for (const Case& c : cases) {
        server->script("SelectServer", OpsAnswer::raw(c.reply));
        std::vector<std::string> answers;
        // Keeps "ok" or the error's text, so one value shows both which way the reply was read and
        // that the callback ran once.
        api()->selectServer(3, [&](bool ok, const std::string& error) { answers.push_back(ok ? "ok" : error); });
        EXPECT_EQ(answers, std::vector<std::string>{c.error ? "E" : "ok"}) << c.what;
    }
    EXPECT_EQ(posts("SelectServer").back().param("id"), "3");
    // A result of "fail" is a valid answer: it reaches the callback and must not open the retry
    // dialog.
    EXPECT_TRUE(confirms.empty());
}

// Every kind of failed attempt counts the same: four in a row, then the
// retry dialog, whose button sends the same action with the same parameters.
TEST_F(OnlineApiTest, FourFailedAttemptsOpenTheRetryDialogWhichSendsAgain)
{
    const std::string ok = R"({"contents":{"header":{"action":"SelectServer","result":"ok"},"content":{}}})";
    struct Case {
        const char* what;
        OpsAnswer answer;
    } cases[] = {
        {"wrong action", OpsAnswer::raw(ok).withHeaderAction("GetAnnounce")},
        {"bad json", OpsAnswer::faulty(OpsFault::BadJson)},
        {"http 500", OpsAnswer::faulty(OpsFault::Http500)},
        {"damaged gzip", OpsAnswer::faulty(OpsFault::DamagedGzip)},
        {"empty body", OpsAnswer::faulty(OpsFault::EmptyBody)},
        {"cut body", OpsAnswer::faulty(OpsFault::CutBody)},
        {"no contents", OpsAnswer::raw(R"({"header":{}})")},
        {"no header", OpsAnswer::raw(R"({"contents":{"content":{}}})")},
    };
    for (const Case& c : cases) {
        // The requests are counted and indexed from 0 in each round, so those of the case before
        // have to go first.
        server->clearRequests();
        confirms.clear();
        // Exactly as many faulty replies as there are attempts, so the request sent from the
        // dialog finds none left and is answered normally.
        for (int i = 0; i < 4; ++i) server->script("SelectServer", c.answer);
        int answered = 0;
        // A success adds 1 and a failure 100, so 0 means that the callback stayed silent through
        // all four attempts, and 1 that it ran once, with success.
        api()->selectServer(5, [&](bool okay, const std::string&) { answered += okay ? 1 : 100; });
        EXPECT_EQ(posts().size(), 4u) << c.what;
        EXPECT_EQ(answered, 0) << c.what;
        ASSERT_EQ(confirms.size(), 1u) << c.what;
        EXPECT_EQ(confirms[0].text, "无法连接至服务器，请检查您的网络连接后再点击[确认]重试");
        EXPECT_FALSE(confirms[0].onCancel) << "one button";
        confirms[0].onOk(); // the bundled answer now
        EXPECT_EQ(answered, 1) << c.what;
        // One more request and not another four: the first good answer ends the new series.
        ASSERT_EQ(posts().size(), 5u);
        EXPECT_EQ(posts()[4].param("id"), "5");
        EXPECT_EQ(posts()[4].params, posts()[0].params);
    }
}

TEST_F(OnlineApiTest, AnAttemptEndsAtTheTimeOut)
{
    // Keeps the four attempts short, about 600 ms in all.
    api()->setTimeOutMs(150);
    for (int i = 0; i < 4; ++i) server->script("GetAnnounce", OpsAnswer::faulty(OpsFault::Timeout));
    bool answered = false;
    // The callback owns the entries it receives, so it must release them even though it is not
    // expected to run here.
    api()->getNotice([&](std::vector<TVXOp_NoticeEntry*>& list) {
        answered = true;
        TVXOp_clearEntries(list);
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(confirms.size(), 1u);
}

TEST_F(OnlineApiTest, CheckDeviceReadsTheUpgradeAndTheAccount)
{
    struct Case {
        std::string content;
        int code;
        std::vector<std::string> keys; // present, with their texts "key=value"
    } cases[] = {
        {R"({"upgrade":1,"upgradeurl":"U","lastappver":12,"uid":"123","logintype":"qq"})",
         1,
         {"uid=123", "logintype=qq", "url=U", "vercode=12"}},
        {R"({"upgrade":2,"upgradeurl":"U","lastappver":12})", 2, {}},
        {R"({"upgrade":"1","uid":"","logintype":"qq"})", 1, {"url=", "vercode=0"}},
        {R"({"uid":"9"})", 0, {"uid=9", "logintype="}},
    };
    for (const Case& c : cases) {
        server->script("CheckDevice", OpsAnswer::ok("CheckDevice", c.content));
        int code = -1;
        TVXOp_Bundle bundle;
        api()->checkDevice([&](int upgrade, const TVXOp_Bundle& b) {
            code = upgrade;
            bundle = b;
        });
        EXPECT_EQ(code, c.code) << c.content;
        // The equal number of keys shows that nothing beyond the listed ones was put in.
        EXPECT_EQ(bundle.size(), c.keys.size()) << c.content;
        for (const std::string& kv : c.keys) {
            const std::string key = kv.substr(0, kv.find('='));
            EXPECT_EQ(bundle.getString(key, "<none>"), kv.substr(kv.find('=') + 1)) << c.content << " " << key;
        }
    }
}

TEST_F(OnlineApiTest, UserLoginSendsOptionalParametersOnlyWhenSet)
{
    std::vector<int> codes;
    TVXOp_Bundle last;
    auto onAnswer = [&](int code, const TVXOp_Bundle& b) {
        codes.push_back(code);
        last = b;
    };
    api()->userLogin("guest", "", "", 0, "", onAnswer);
    Params expected = posts("UserLogin")[0].params;
    // The first five are appid, deviceid, channel, appver and os, as nobody is logged in. What is
    // left shows that the gender is sent even when it is 0, while the other optional parameters
    // are left out.
    expected.erase(expected.begin(), expected.begin() + 5); // the common ones
    EXPECT_EQ(expected, (Params{{"logintype", "guest"}, {"pkg", "com.tvx.vireth2"}, {"gender", "0"}}));
    EXPECT_EQ(last.getString("uid", ""), "1001");
    EXPECT_EQ(last.getString("nickname", ""), "飞行员1001");

    api()->userLogin("qq", "Q1", "M", 1, "http://h", onAnswer);
    const peers::OpsRequest r = posts("UserLogin")[1];
    EXPECT_EQ(r.param("uid_3rd"), "Q1");
    EXPECT_EQ(r.param("nickname"), "M");
    EXPECT_EQ(r.param("gender"), "1");
    EXPECT_EQ(r.param("headerurl"), "http://h");

    // The error reply carries a uid, yet the callback gets code 0 and an empty bundle, so no
    // account can be taken over from a failed login.
    server->script("UserLogin", OpsAnswer::envelope("UserLogin", "error", R"({"uid":"7"})"));
    api()->userLogin("guest", "", "", 0, "", onAnswer);
    EXPECT_EQ(codes, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(last.size(), 0u);
}

TEST_F(OnlineApiTest, ServerListTakesTheLatestListOnlyWhenItIsAnArray)
{
    const std::string servers = R"([{"id":1,"name":"a","ip":"10.0.0.1","port":7301,"status":0},)"
                                R"({"id":2,"name":"b","ip":"10.0.0.2","port":7302,"status":2}])";
    struct Case {
        const char* what;
        std::string extra; // members of "contents" beside header and content
        int latest;        // -1: the retry dialog
    } cases[] = {
        {"absent", "", 0},
        {"empty text", R"("myserver":"")", 0},
        {"empty array", R"("myserver":[])", 0},
        {"array", R"("myserver":[{"id":2},{"id":9}])", 1},
        {"not an array", R"("myserver":"x")", -1},
    };
    for (const Case& c : cases) {
        confirms.clear();
        server->script("GetServerList", OpsAnswer::ok("GetServerList", servers, c.extra));
        // The value -2 means that the callback did not run; it differs from the table's -1, which
        // marks the case where that is expected.
        int got = -2;
        size_t serverCount = 0;
        api()->getServerList([&](std::vector<TVXOp_ServerEntry*>& s, std::vector<TVXOp_UserServer*>& l) {
            got = static_cast<int>(l.size());
            serverCount = s.size();
            // Both lists are handed over to the callback, which has to release their entries.
            TVXOp_clearEntries(s);
            TVXOp_clearEntries(l);
        });
        if (c.latest < 0) {
            EXPECT_EQ(got, -2) << c.what;
            ASSERT_EQ(confirms.size(), 1u) << c.what;
            EXPECT_EQ(confirms[0].text, "获取游戏服务器失败，是否重试？");
            // Unlike the dialog after four failed attempts, this one can be declined, and
            // declining leaves the game.
            ASSERT_TRUE(confirms[0].onCancel);
            confirms[0].onCancel();
            EXPECT_EQ(exits, 1);
        } else {
            EXPECT_EQ(got, c.latest) << c.what;
            EXPECT_EQ(serverCount, 2u) << c.what;
            EXPECT_TRUE(confirms.empty()) << c.what;
        }
    }
    // An error result offers the list again; confirming asks again.
    server->script("GetServerList", OpsAnswer::envelope("GetServerList", "error", "{}"));
    confirms.clear();
    int lists = 0;
    api()->getServerList([&](std::vector<TVXOp_ServerEntry*>& s, std::vector<TVXOp_UserServer*>& l) {
        ++lists;
        TVXOp_clearEntries(s);
        TVXOp_clearEntries(l);
    });
    ASSERT_EQ(confirms.size(), 1u);
    // The scripted error is used up, so confirming sends a request that succeeds, and the first
    // callback finally gets its lists.
    confirms[0].onOk();
    EXPECT_EQ(lists, 1);
}

TEST_F(OnlineApiTest, ResourceAndAnnouncementAnswers)
{
    std::vector<std::string> answers;
    auto onAnswer = [&](bool ok, const std::string& url) { answers.push_back((ok ? "1:" : "0:") + url); };
    api()->updateResourceData(2, 3, 4, onAnswer); // bundled: empty url
    server->script("GetResource", OpsAnswer::ok("GetResource", R"({"url":"http://x/p"})"));
    api()->updateResourceData(1, 3, 4, onAnswer);
    // The address is sent along with an error result and must be ignored: the answer is a failure
    // with an empty text.
    server->script("GetResource", OpsAnswer::envelope("GetResource", "error", R"({"url":"http://x/p"})"));
    api()->updateResourceData(1, 3, 4, onAnswer);
    // With resource updates switched off the callback still runs, with a failure and no address,
    // so a caller waiting for it can go on.
    ConfigData::dbg_disable_res_update = true;
    api()->updateResourceData(1, 3, 4, onAnswer);
    EXPECT_EQ(answers, (std::vector<std::string>{"0:", "1:http://x/p", "0:", "0:"}));
    const std::vector<peers::OpsRequest> sent = posts("GetResource");
    ASSERT_EQ(sent.size(), 3u); // switched off: no request
    EXPECT_EQ(sent[1].param("type"), "1");
    EXPECT_EQ(sent[1].param("aver"), "3");
    EXPECT_EQ(sent[1].param("rver"), "4");

    std::vector<size_t> counts;
    auto onList = [&](std::vector<TVXOp_NoticeEntry*>& list) {
        counts.push_back(list.size());
        TVXOp_clearEntries(list);
    };
    api()->getNotice(onList);
    server->script("GetAnnounce", OpsAnswer::envelope("GetAnnounce", "error", "{}"));
    api()->getNotice(onList);
    // An error result gives an empty list instead of the retry dialog, so announcements cannot
    // hold up the login.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 0}));
}

TEST_F(OnlineApiTest, TheUserIdJoinsTheCommonParametersOnceLoggedIn)
{
    TVXOp_LoginApi::getInstance()->saveUserData("guest", "", "n", 0, "", "1001");
    // The parameters are built anew from the saved account, so this has to follow saveUserData().
    // The uid goes in front of appid and moves the others back by one.
    api()->initParams();
    ASSERT_FALSE(api()->params().empty());
    EXPECT_EQ(api()->params()[0], (std::pair<std::string, std::string>("uid", "1001")));
}

// Without the test's hooks the SDK's dialogs are the game's own: the retry
// confirmation and the announcement's rich text.
TEST_F(OnlineApiTest, TheDefaultHooksUseTheGamesConfirmationAndRichText)
{
    // The fixture's hooks would catch the confirmation, so they are reset before the request that
    // leads to it.
    TVXOp_Hooks::reset();
    for (int i = 0; i < 4; ++i) server->script("SelectServer", OpsAnswer::faulty(OpsFault::EmptyBody));
    int answered = 0;
    api()->selectServer(2, [&](bool ok, const std::string&) { answered += ok; });
    auto confirm = dialogs<ConfirmDialog>();
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(confirm[0]->getMessage(), "无法连接至服务器，请检查您的网络连接后再点击[确认]重试");
    EXPECT_TRUE(confirm[0]->isAutoClose());
    // Stands in for the press of the button. The four faulty replies are used up, so the fifth
    // request is answered.
    confirm[0]->trigger();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(posts("SelectServer").size(), 5u);

    TVXOp_NoticeDialog::showDialog(0, "t", "第一行\\n第二行", nullptr);
    auto notices = dialogs<TVXOp_NoticeDialog>();
    ASSERT_EQ(notices.size(), 1u);
    auto* message = dynamic_cast<RichTextElement*>(notices[0]->findElementByIName("text_message"));
    ASSERT_NE(message, nullptr);
    // The text holds a backslash and the letter n, not a line break, and must reach the rich text
    // unchanged.
    EXPECT_EQ(message->getMarkup(), "第一行\\n第二行");
}

// A plain GET (the update download's settings): the URL's space and "#" go
// escaped, the announced length presizes the buffer, progress only rises.
TEST_F(OnlineApiTest, AGetEscapesTheUrlAndFollowsContentLength)
{
    const std::string body(3000, 'p');
    server->addFile("/files/a b#c.bin", body);
    peers::OpsFileAnswer chunks;
    // The 3000 bytes arrive in pieces of 500, which gives the progress several steps to report.
    chunks.chunkSize = 500;
    server->setFileAnswer("/files/a b#c.bin", chunks);
    TVXOp_HttpClient client;
    // Encryption and compression are on unless switched off; a plain file would otherwise fail to
    // unpack.
    client.setEncryptFlag(false);
    client.setCompressFlag(false);
    std::vector<long long> progress;
    client.setCallback([&](long long received, long long total) {
        EXPECT_EQ(total, 3000);
        progress.push_back(received);
    });
    unsigned char* out = nullptr;
    int length = 0;
    // No body is passed, which makes the request a GET.
    ASSERT_TRUE(client.sendRequest(server->baseUrl() + "/files/a b#c.bin", 0, nullptr, 0, out, length));
    EXPECT_EQ(text(out, length), body);
    // Exactly the announced 3000, so the buffer did not have to grow while the pieces came in.
    EXPECT_EQ(client.buffer().capacity(), 3000);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 3000);
    // Each value must be greater than the one before; a repeated report of the same amount would
    // fail too.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    const auto gets = server->requests();
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets.back().method, "GET");
    EXPECT_EQ(gets.back().target, "/files/a%20b%23c.bin");
    EXPECT_EQ(gets.back().header("Content-Encoding"), "") << "no gzip header without the compress flag";

    // With the status checked (the download), a 404 fails; without, its body
    // goes on to unpacking.
    TVXOp_HttpClient checked;
    checked.setEncryptFlag(false);
    checked.setCompressFlag(false);
    // Has to be asked for: without it the status is not looked at, and the error page would be
    // taken for the file.
    checked.setStatusChecked(true);
    EXPECT_FALSE(checked.sendRequest(server->baseUrl() + "/files/none", 0, nullptr, 0, out, length));
}
