// The SDK facade: the start-up chain from the device check to the start
// callback over loopback, the upgrade stop, the device check's saved login
// type, and the notices and payment handed to the Java side.
#include "OpsSdkFixture.h"

#include "Base/App/CCUserDefaultEx.h"
#include "Base/App/Util.h"
#include "System/Model/PlayerModel.h"
#include "System/Operation/TVXOp_Config.h"
#include "System/Operation/TVXOp_LoginDialog.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/Operation/TVXOp_StartGameDialog.h"
#include "engine/ui/Text.h"

namespace {

using peers::OpsAnswer;

class SdkChainTest : public OpsSdkTest {
protected:
    void SetUp() override
    {
        OpsSdkTest::SetUp();
        // Makes guest the supported provider, which the chain test needs for the guest button it
        // presses.
        javaside::setAnswer("com/tvx/operation/OpSDK", "getSupport3RD", javaside::Value::ofString("guest"));
    }
    void TearDown() override
    {
        // The push setting and the device clock are process-wide. They are put back here, so a
        // test that stops at a failed ASSERT does not hand its values to the next one.
        CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", true);
        Util::setDeviceClock(nullptr);
        OpsSdkTest::TearDown();
    }
    // Joins all six arguments with "|", so one comparison covers them and an empty argument shows
    // as "||". The callback holds this fixture and must not outlive the test.
    TVXOp_SDK::StartCallback record()
    {
        return [this](const std::string& ip, int port, const std::string& uid, const std::string& nickname,
                      const std::string& icon, int gender) {
            started.push_back(ip + "|" + std::to_string(port) + "|" + uid + "|" + nickname + "|" + icon + "|" +
                              std::to_string(gender));
        };
    }
    template <class T>
    T* only()
    {
        auto all = dialogs<T>();
        // Null for none and also for several, so a dialog opened twice fails the ASSERT just as a
        // missing one does.
        return all.size() == 1 ? all[0] : nullptr;
    }
    std::vector<std::string> started;
};

} // namespace

TEST_F(SdkChainTest, TheChainRunsFromTheDeviceCheckToTheStartCallback)
{
    // The player's own list names server 2 while server 1 comes first in the full list. The dialog
    // must preselect 2, which tells the two rules apart.
    server->script("GetServerList", OpsAnswer::ok("GetServerList",
                                                  R"([{"id":1,"name":"一","ip":"127.0.0.1","port":7301,"status":0},)"
                                                  R"({"id":2,"name":"二","ip":"10.1.1.2","port":7302,"status":1}])",
                                                  R"("myserver":[{"id":2}])"));
    TVXOp_SDK::init("app-1", "chan-1", record());
    EXPECT_EQ(TVXOp_SDK::getAppId(), "app-1");
    EXPECT_EQ(TVXOp_SDK::getChannel(), "chan-1");
    // Checked before any frame is drained: init() sends the device check itself.
    EXPECT_EQ(posts("CheckDevice").size(), 1u);
    EXPECT_EQ(posts("CheckDevice")[0].param("channel"), "chan-1");
    drain(2);
    EXPECT_TRUE(dialogs<TVXOp_LoadingDialog>().empty()) << "the check's dialog is closed";

    TVXOp_LoginDialog* login = only<TVXOp_LoginDialog>();
    ASSERT_NE(login, nullptr);
    login->onClicked("btn_login_guest");
    drain(2);
    TVXOp_StartGameDialog* start = only<TVXOp_StartGameDialog>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getSelectedId(), 2);
    // Choosing a server and opening the dialog must not start the game; only the button does.
    EXPECT_TRUE(started.empty());
    start->onClicked("btn_startgame");
    // The two update steps between the click and the callback need frames to go on, so frames are
    // drained until the callback has run, 200 at most.
    for (int i = 0; i < 200 && started.empty(); ++i) drain(1);

    // Address and port are those of server 2, the icon is empty and the gender is 0. The vector
    // holds one string, so a second call of the callback would fail too.
    EXPECT_EQ(started, std::vector<std::string>{"10.1.1.2|7302|1001|飞行员1001||0"});
    std::vector<std::string> actions;
    for (const auto& r : posts()) actions.push_back(r.action);
    // Pins the order of the whole chain. The server is selected before any update is asked for,
    // resources (type 2) come before game data (type 1), and the notice is fetched last.
    EXPECT_EQ(actions, (std::vector<std::string>{"CheckDevice", "UserLogin", "GetServerList", "SelectServer",
                                                 "GetResource", "GetResource", "GetAnnounce"}));
    EXPECT_EQ(posts("GetResource")[0].param("type"), "2");
    EXPECT_EQ(posts("GetResource")[1].param("type"), "1");
    EXPECT_EQ(posts("GetAnnounce")[0].param("uid"), "1001");
    EXPECT_TRUE(TVXOp_SDK::bShowNotice()) << "kept for the main menu";
    EXPECT_TRUE(dialogs<TVXOp_LoadingDialog>().empty());
    EXPECT_EQ(TVXOp_SDK::getUId(), "1001");
    EXPECT_TRUE(TVXOp_SDK::getUpdatedFileList().empty());

    // The role report names the chosen server.
    TVXOp_SDK::uploadGameRole();
    const auto calls = javaside::callsOf("uploadGameRole");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[3].i, 2);
    EXPECT_EQ(calls[0].args[4].s, "二");
}

TEST_F(SdkChainTest, AnUpgradeAnswerEndsTheChain)
{
    // The answer carries a user id as well, yet the upgrade alone decides: no login dialog and no
    // further request.
    server->script("CheckDevice",
                   OpsAnswer::ok("CheckDevice", R"({"upgrade":1,"upgradeurl":"U","lastappver":12,"uid":"1"})"));
    TVXOp_SDK::init("a", "c", record());
    drain(5);
    const auto calls = javaside::callsOf("showUpgradeDialog");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0].s, "U");
    // The number 12 from the answer reaches Java as text.
    EXPECT_EQ(calls[0].args[1].s, "12");
    EXPECT_TRUE(dialogs<TVXOp_LoginDialog>().empty());
    EXPECT_EQ(posts().size(), 1u);

    // A value other than 1 stops the chain as well, and a missing address is passed on as an empty
    // string instead of keeping the dialog from showing. Recorded calls add up, so this one is the
    // second.
    server->script("CheckDevice", OpsAnswer::ok("CheckDevice", R"({"upgrade":3})"));
    TVXOp_SDK::init("a", "c", record());
    ASSERT_EQ(javaside::callsOf("showUpgradeDialog").size(), 2u);
    EXPECT_EQ(javaside::callsOf("showUpgradeDialog")[1].args[0].s, "");
    EXPECT_TRUE(dialogs<TVXOp_LoginDialog>().empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(SdkChainTest, TheDeviceCheckSavesAProviderTypeOnlyOnANewDevice)
{
    // The type is saved only if all three hold: no user id is stored, the answer has one, and its
    // type is not guest. Each of the last three rows breaks just one of them.
    struct Case {
        const char* content;
        const char* savedUid;
        const char* expectType; // the stored type afterwards
    } cases[] = {
        {R"({"uid":"123","logintype":"qq"})", "", "qq"},
        {R"({"uid":"123","logintype":"guest"})", "", ""},
        {R"({"uid":"123","logintype":"qq"})", "77", ""},
        {R"({"uid":"","logintype":"qq"})", "", ""},
    };
    for (const Case& c : cases) {
        TVXOp_Config* config = TVXOp_Config::getInstance();
        // Both keys are set anew for each case, since the store keeps what the case before wrote.
        config->putString(TVXOp_Config::KEY_UID, c.savedUid);
        config->putString(TVXOp_Config::KEY_LOGIN_TYPE, "");
        server->script("CheckDevice", OpsAnswer::ok("CheckDevice", c.content));
        int nexts = 0;
        TVXOp_SDK::checkDevice([&] { ++nexts; });
        // The next step runs exactly once, before checkDevice() returns, whether or not a type was
        // saved.
        EXPECT_EQ(nexts, 1) << c.content;
        EXPECT_EQ(config->getString(TVXOp_Config::KEY_LOGIN_TYPE, "?"), c.expectType) << c.content;
        EXPECT_EQ(config->getString(TVXOp_Config::KEY_UID, "?"), c.savedUid) << "the user id is not touched";
    }
}

TEST_F(SdkChainTest, NoticesPaymentAndGetters)
{
    // The id is the sum of the bytes: 97 + 98 = 195 for "ab", and the same for "ba", as order does
    // not count. Bytes are taken unsigned, so 0xE4 gives 228 and not a negative number.
    EXPECT_EQ(TVXOp_SDK::pushId("ab"), 195);
    EXPECT_EQ(TVXOp_SDK::pushId("ba"), 195);
    EXPECT_EQ(TVXOp_SDK::pushId("\xE4"), 228);
    EXPECT_EQ(TVXOp_SDK::pushId(""), 0);

    // With the setting off no new notice reaches Java, but cancelling still must, or a notice
    // planned earlier could not be withdrawn.
    CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", false);
    TVXOp_SDK::showPush("ab", "t", "m", 100);
    EXPECT_TRUE(javaside::callsOf("startPush").empty());
    TVXOp_SDK::cancelPush("ab");
    ASSERT_EQ(javaside::callsOf("cancelPush").size(), 1u);
    EXPECT_EQ(javaside::callsOf("cancelPush")[0].args[0].i, 195);
    CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", true);
    TVXOp_SDK::showPush("ab", "t", "m", 100);
    ASSERT_EQ(javaside::callsOf("startPush").size(), 1u);
    EXPECT_EQ(javaside::callsOf("startPush")[0].args[0].i, 195);
    TVXOp_SDK::clearAllPush();
    EXPECT_EQ(javaside::callsOf("clearAllPush").size(), 1u);

    player_model.setUid("1001");
    TVXOp_SDK::pay("c1", "60 钻石", 6, "o-1", nullptr);
    const auto pays = javaside::callsOf("payBy3RD");
    ASSERT_EQ(pays.size(), 1u);
    // pay() is not given a user id; it takes the one in the player model, which is why that is set
    // first and emptied again afterwards.
    EXPECT_EQ(pays[0].args[4].s, "1001");
    player_model.setUid("");

    EXPECT_EQ(TVXOp_SDK::getChargeInfo(), "");
    Util::setDeviceClock([]() -> std::time_t { return 1234567; });
    EXPECT_EQ(TVXOp_SDK::getNetworktime(), 1234567);

    // The answer repeats its argument, so the result proves that the saved login type was passed
    // to Java.
    javaside::registerMethod(
        "com/tvx/operation/OpSDK", "getLoginName", "(Ljava/lang/String;)Ljava/lang/String;",
        [](const std::vector<javaside::Value>& args) { return javaside::Value::ofString("name of " + args[0].s); });
    TVXOp_Config::getInstance()->putString(TVXOp_Config::KEY_LOGIN_TYPE, "weibo");
    EXPECT_EQ(TVXOp_SDK::getLoginTypeName(), "name of weibo");
}
