// Login and server choice through the SDK's dialogs, against the local
// operations server: the login buttons, guest, quick and provider logins,
// the start-game and server-list dialogs, logout, the loading dialog and
// the announcements.
#include "OpsSdkFixture.h"

#include "System/Operation/TVXOp_Config.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_File.h"
#include "System/Operation/TVXOp_LoginDialog.h"
#include "System/Operation/TVXOp_NoticeDialog.h"
#include "System/Operation/TVXOp_SelectServerDialog.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_StartGameDialog.h"
#include "System/Operation/TVXOp_UserServer.h"
#include "System/Operation/TVXOp_Utils.h"
#include "System/Operation/TVXOperation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using peers::OpsAnswer;
// The class name is in JNI's slash form; each Java answer and call signature in these tests is set
// up under it.
const char* const kOpSdk = "com/tvx/operation/OpSDK";

TVXOp_LoginApi* login()
{
    return TVXOp_LoginApi::getInstance();
}

std::string textOf(TVXOp_Dialog* dialog, const std::string& name)
{
    auto* label = dialog->C<engine::ui::Text>(name);
    return label ? label->getStringValue() : "<none>";
}

// Each run of the chain callback becomes one joined string, so a single comparison covers the
// number of runs, the order and all six arguments. An empty list means the login has not yet
// reached the game.
struct Chain {
    std::vector<std::string> calls;
    // The callback keeps a pointer to this object, so the Chain must outlive the login it is given
    // to and must not be moved meanwhile. The tests declare it before they start the login.
    TVXOp_LoginApi::ChainCallback callback()
    {
        return [this](const std::string& ip, int port, const std::string& uid, const std::string& nickname,
                      const std::string& icon, int gender) {
            calls.push_back(ip + "|" + std::to_string(port) + "|" + uid + "|" + nickname + "|" + icon + "|" +
                            std::to_string(gender));
        };
    }
};

class LoginDialogTest : public OpsSdkTest {
protected:
    // The base fixture sets up first, then the display name is answered here, so "weibo" is
    // expected on a button as "WEIBO". A call without arguments gets an empty name.
    void SetUp() override
    {
        OpsSdkTest::SetUp();
        // The provider's display name is its type in capitals.
        javaside::registerMethod(kOpSdk, "getLoginName", "(Ljava/lang/String;)Ljava/lang/String;",
                                 [](const std::vector<javaside::Value>& args) {
                                     std::string name = args.empty() ? "" : args[0].s;
                                     for (char& c : name) c = static_cast<char>(std::toupper(c));
                                     return javaside::Value::ofString(name);
                                 });
    }
    // The types go in as one comma-separated text: "guest,qq" reaches the dialog as the list
    // guest, qq. Call it before the login starts.
    void offer(const std::string& types)
    {
        javaside::setAnswer(kOpSdk, "getSupport3RD", javaside::Value::ofString(types));
    }
    // The Java side's answer to a provider or quick login.
    void answerLogin(int code, const char* type, const char* uid3rd, const char* nickname)
    {
        JNIEnv* env = javaside::env();
        jstring s[] = {env->NewStringUTF(type), env->NewStringUTF(uid3rd), env->NewStringUTF(nickname),
                       env->NewStringUTF(""), env->NewStringUTF("")};
        Java_com_tvx_operation_OpSDK_nativeLoginCallback(env, nullptr, code, s[0], s[1], s[2], 1, s[3], s[4]);
        // The call comes from C++, so no return to Java frees the local references; they are
        // released by hand.
        for (jstring x : s) env->DeleteLocalRef(x);
        drain(5);
    }
    // Null stands for no dialog and also for more than one, so a non-null result proves that
    // exactly one is open.
    TVXOp_LoginDialog* loginDialog()
    {
        auto all = dialogs<TVXOp_LoginDialog>();
        return all.size() == 1 ? all[0] : nullptr;
    }
    TVXOp_StartGameDialog* startDialog()
    {
        auto all = dialogs<TVXOp_StartGameDialog>();
        return all.size() == 1 ? all[0] : nullptr;
    }
    // A missing widget counts as disabled, so a true result also proves that the button exists.
    static bool enabled(TVXOp_Dialog* d, const std::string& name)
    {
        engine::ui::Widget* w = d->C(name);
        return w && w->isEnabled();
    }
};

} // namespace

// A button's tag is the index of its type in the offered list. In the first case guest is 0, so
// the provider slots carry 1, 2 and 3 and the fourth stays disabled. In the second, guest comes
// last at index 5 and its button stays off, while "d" at index 4 finds no slot left.
TEST_F(LoginDialogTest, ButtonsFollowTheOfferedTypes)
{
    struct Case {
        std::vector<std::string> types;
        bool guest;
        int guestTag;
        std::vector<int> slotTags; // -1: disabled
    } cases[] = {
        {{"guest", "qq", "weibo", "weixin"}, true, 0, {1, 2, 3, -1}},
        {{"qq", "a", "b", "c", "d", "guest"}, false, 0, {0, 1, 2, 3}},
        {{"weixin"}, false, 0, {0, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        TVXOp_LoginDialog* d = TVXOp_LoginDialog::showDialog(c.types, false, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(enabled(d, "btn_login_guest"), c.guest);
        if (c.guest) {
            // The tag is read only for an enabled button, as the cases name no tag for a disabled
            // one.
            EXPECT_EQ(d->C("btn_login_guest")->getTag(), c.guestTag);
        }
        for (int slot = 0; slot < 4; ++slot) {
            const std::string n = std::to_string(slot + 1);
            EXPECT_EQ(enabled(d, "btn_login_" + n), c.slotTags[slot] >= 0) << slot;
            if (c.slotTags[slot] >= 0) {
                EXPECT_EQ(d->C("btn_login_" + n)->getTag(), c.slotTags[slot]) << slot;
            }
        }
        // Each round removes its dialog, so the next case starts without the buttons of the last
        // one.
        d->RemoveSelf();
    }
    // The looks of the three known providers and of another one.
    TVXOp_LoginDialog* d = TVXOp_LoginDialog::showDialog({"qq", "weibo", "weixin", "other"}, false, nullptr);
    ASSERT_NE(d, nullptr);
    // The fourth entry repeats the first: a type that is not one of the three known ones gets the
    // same button texture as "qq" and, further down, no picture.
    const char* normals[] = {"AnNiu_DengLu_LanSe_n.png", "AnNiu_DengLu_ZiSe_n.png", "AnNiu_DengLu_LuSe_n.png",
                             "AnNiu_DengLu_LanSe_n.png"};
    const char* names[] = {"QQ", "WEIBO", "WEIXIN", "OTHER"};
    for (int slot = 0; slot < 4; ++slot) {
        const std::string n = std::to_string(slot + 1);
        EXPECT_EQ(d->C<engine::ui::Button>("btn_login_" + n)->getNormalTextureName(), normals[slot]);
        EXPECT_EQ(textOf(d, "text_login_" + n), names[slot]);
        // Slots 0 to 2 hold the known providers and show their picture; for "other" it is hidden
        // and only the name tells what the button is.
        EXPECT_EQ(d->C("image_login_" + n)->isVisible(), slot < 3);
    }
    EXPECT_EQ(d->C<engine::ui::ImageView>("image_login_1")->getTextureName(), "DengLuJieMian_QQ.png");
}

// The dialog cannot open in a bare scene, yet the caller must still hear of it: the callback runs
// once, with 1001, the same code as a refused login, and the return value is null.
TEST_F(LoginDialogTest, WithoutAWorldTheLoginDialogAnswersAFailure)
{
    director()->replaceScene(engine::Scene::create());
    // The new scene has to be in place before a dialog is asked for, hence the frames in between.
    frames(2);
    std::vector<int> codes;
    EXPECT_EQ(
        TVXOp_LoginDialog::showDialog({"guest"}, false,
                                      [&](int code, const std::string&, const std::string&, const std::string&, int,
                                          const std::string&, const std::string&) { codes.push_back(code); }),
        nullptr);
    EXPECT_EQ(codes, std::vector<int>{1001});
    // The loading dialog has no callback, so null is its whole answer, and the global handle must
    // not be left pointing at anything.
    EXPECT_EQ(TVXOp_LoadingDialog::showDialog("x"), nullptr);
    EXPECT_EQ(gpLoadingDialog, nullptr);
}

// First start, no saved account: the dialog offers every type; the guest
// login, the server list, the start-game dialog and the chain callback.
TEST_F(LoginDialogTest, GuestLoginThroughTheDialogsReachesTheChainCallback)
{
    offer("guest,qq");
    Chain chain;
    // With no account saved there is nothing to log in quickly with, so Java's loginFast is not
    // called and the dialog opens at once.
    login()->loginDirect(chain.callback());
    TVXOp_LoginDialog* d = loginDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getTypes(), (std::vector<std::string>{"guest", "qq"}));
    EXPECT_TRUE(javaside::callsOf("loginFast").empty());

    // The click is delivered by widget name. The request is already recorded when the call
    // returns, whereas the dialog is gone only after the drain below.
    d->onClicked("btn_login_guest");
    const auto sent = posts("UserLogin");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("logintype"), "guest");
    EXPECT_EQ(sent[0].param("gender"), "0");
    // The names are searched in the sent pairs because a guest login must leave these parameters
    // out altogether, not send them empty.
    for (const char* absent : {"uid_3rd", "nickname", "headerurl"}) {
        for (const auto& p : sent[0].params) EXPECT_NE(p.first, absent);
    }
    drain(2);
    EXPECT_EQ(loginDialog(), nullptr);
    TVXOp_Config* config = TVXOp_Config::getInstance();
    EXPECT_EQ(config->getString(TVXOp_Config::KEY_UID, ""), "1001");
    EXPECT_EQ(config->getString(TVXOp_Config::KEY_LOGIN_TYPE, ""), "guest");
    // The fallback of 5 differs from the expected 0, so the check passes only if a gender was
    // really stored.
    EXPECT_EQ(config->getInt(TVXOp_Config::KEY_GENDER, 5), 0);

    TVXOp_StartGameDialog* start = startDialog();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getSelectedId(), 1); // the latest-login server
    EXPECT_EQ(textOf(start, "text_nickname"), "飞行员1001");
    EXPECT_EQ(textOf(start, "text_server_name"), "本地服务器");
    EXPECT_EQ(textOf(start, "text_server_status"), "新区");
    EXPECT_EQ(start->C("text_server_status")->getColor(), engine::Color3B(0, 255, 0));

    // Starting the game asks the server first. Only its answer closes the dialog and runs the
    // chain callback with the address, the account and the gender.
    start->onClicked("btn_startgame");
    EXPECT_EQ(posts("SelectServer").back().param("id"), "1");
    EXPECT_EQ(posts("SelectServer").back().param("uid"), "1001");
    drain(2);
    EXPECT_EQ(startDialog(), nullptr);
    // Reads as address, port, uid, nickname, icon and gender; the two bars side by side are the
    // empty icon.
    EXPECT_EQ(chain.calls, std::vector<std::string>{"127.0.0.1|7301|1001|飞行员1001||0"});
    EXPECT_EQ(TVXOp_LoginApi::getServerId(), 1);
    EXPECT_EQ(TVXOp_LoginApi::getServerName(), "本地服务器");
}

// The same dialog lives through three attempts: a server error, a provider's refusal and a
// success. Comparing the pointer with the first one shows that it was kept, not closed and opened
// anew.
TEST_F(LoginDialogTest, AFailedLoginKeepsTheDialogWithATip)
{
    offer("guest,qq");
    Chain chain;
    login()->login(chain.callback());
    TVXOp_LoginDialog* d = loginDialog();
    ASSERT_NE(d, nullptr);
    // The scripted error serves one request only; the provider login at the end gets the server's
    // ordinary answer.
    server->script("UserLogin", OpsAnswer::envelope("UserLogin", "error", "{}"));
    d->onClicked("btn_login_guest");
    EXPECT_EQ(tips, std::vector<std::string>{"登录失败"});
    EXPECT_EQ(loginDialog(), d);

    // A provider refusing the login changes nothing and sends nothing.
    d->onClicked("btn_login_1");
    // The click only hands over to the Java side. Nothing goes to the operations server until the
    // provider's answer comes in through answerLogin().
    ASSERT_EQ(javaside::callsOf("loginBy3RD").size(), 1u);
    answerLogin(1001, "qq", "", "");
    // The one request is still the guest login from above, and the one tip is still its failure.
    EXPECT_EQ(posts("UserLogin").size(), 1u);
    EXPECT_EQ(loginDialog(), d);
    EXPECT_EQ(tips.size(), 1u);

    // The provider's account: its nickname wins over the server's.
    d->onClicked("btn_login_1");
    answerLogin(1000, "qq", "Q-7", "M");
    const auto sent = posts("UserLogin");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].param("uid_3rd"), "Q-7");
    EXPECT_EQ(sent[1].param("nickname"), "M");
    EXPECT_EQ(loginDialog(), nullptr);
    EXPECT_EQ(login()->getNickName(), "M");
    EXPECT_EQ(login()->getLoginType(), "qq");
    ASSERT_NE(startDialog(), nullptr);
    // Logging in is not enough to reach the game: the chain waits until a server has been chosen
    // in the start-game dialog.
    EXPECT_TRUE(chain.calls.empty());
}

// Follows a saved "qq" account through the quick login, the logout and a second direct login,
// which has to open the dialog.
TEST_F(LoginDialogTest, ASavedProviderAccountLogsInQuicklyOncePerProcess)
{
    offer("guest,qq,weibo");
    javaside::setAnswer(kOpSdk, "isLoginValid", javaside::Value::ofInt(1));
    // Type, provider uid, nickname, gender, icon and uid. The nickname is left empty, so the name
    // read later can only come from the server's answer.
    login()->saveUserData("qq", "Q-1", "", 0, "", "1001");
    Chain chain;
    login()->loginDirect(chain.callback());
    EXPECT_EQ(loginDialog(), nullptr);
    ASSERT_EQ(javaside::callsOf("loginFast").size(), 1u);
    // The offer included guest, but a saved provider type takes it off the list; the dialog after
    // logout relies on this too.
    EXPECT_EQ(login()->getLoginTypes(), (std::vector<std::string>{"qq", "weibo"})) << "no guest with a provider";
    answerLogin(1000, "qq", "Q-1", "");
    EXPECT_EQ(posts("UserLogin").back().param("uid_3rd"), "Q-1");
    drain(2);
    ASSERT_NE(startDialog(), nullptr);
    EXPECT_EQ(login()->getNickName(), "飞行员1001") << "the server's, as the provider gave none";

    // Logout keeps the type: the login dialog comes back without guest.
    startDialog()->onClicked("btn_logout");
    drain(2);
    EXPECT_EQ(startDialog(), nullptr);
    ASSERT_NE(loginDialog(), nullptr);
    EXPECT_FALSE(enabled(loginDialog(), "btn_login_guest"));
    TVXOp_Config* config = TVXOp_Config::getInstance();
    EXPECT_EQ(config->getString(TVXOp_Config::KEY_LOGIN_TYPE, ""), "qq");
    EXPECT_EQ(config->getString(TVXOp_Config::KEY_UID_THIRD, "x"), "");
    EXPECT_EQ(config->getInt(TVXOp_Config::KEY_GENDER, 0), -1);
    // The dialog from the logout has to go first; otherwise the check at the end could find it
    // instead of a new one.
    loginDialog()->RemoveSelf();

    // A second direct login in the same process shows the dialog.
    login()->loginDirect(chain.callback());
    // A count still at 1 means that Java was not asked for a second quick login.
    EXPECT_EQ(javaside::callsOf("loginFast").size(), 1u);
    EXPECT_NE(loginDialog(), nullptr);
}

// The saved account is valid for Java, so the quick login starts, but the provider then answers
// 1001. The user must get the dialog, and no UserLogin may be sent for an account the provider did
// not confirm.
TEST_F(LoginDialogTest, AQuickLoginTheProviderRefusesFallsBackToTheDialog)
{
    offer("guest,qq");
    javaside::setAnswer(kOpSdk, "isLoginValid", javaside::Value::ofInt(1));
    login()->saveUserData("qq", "Q-1", "", 0, "", "1001");
    Chain chain;
    login()->loginDirect(chain.callback());
    answerLogin(1001, "qq", "", "");
    EXPECT_NE(loginDialog(), nullptr);
    EXPECT_TRUE(posts("UserLogin").empty());
}

TEST_F(LoginDialogTest, StartGameDialogChoosesAndRefusesServers)
{
    std::vector<TVXOp_ServerEntry*> servers;
    for (int id : {3, 7, 9, 11, 12}) {
        auto* s = new TVXOp_ServerEntry();
        s->id = id;
        s->name = "s" + std::to_string(id);
        s->ip = id == 12 ? "" : "10.0.0." + std::to_string(id);
        s->port = 7000 + id;
        s->status = id == 7 ? 2 : id == 11 ? 3 : 0;
        servers.push_back(s);
    }
    // Left empty on purpose: without a latest login the dialog falls back to the last server in
    // the list.
    std::vector<TVXOp_UserServer*> latest;
    std::vector<std::string> started;
    auto* d = TVXOp_StartGameDialog::showDialog(
        servers, latest, [&](int code, int id, const std::string& name, const std::string& ip, int port) {
            started.push_back(std::to_string(code) + "|" + std::to_string(id) + "|" + name + "|" + ip + "|" +
                              std::to_string(port));
        });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getSelectedId(), 12) << "the last server without a latest login";

    // The server list: 5 servers in 3 rows, the last row's second panel empty.
    d->onClicked("text_select_server");
    auto lists = dialogs<TVXOp_SelectServerDialog>();
    ASSERT_EQ(lists.size(), 1u);
    auto* list = lists[0]->C<engine::ui::ListView>("listview_server");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    // The servers fill the panels in pairs: 3 and 7, 9 and 11, then 12 alone. The panel left over
    // must neither react to touches nor keep the template's child widgets.
    engine::ui::Widget* empty = list->getItems()[2]->findWidgetByName("panel_item_2");
    EXPECT_FALSE(empty->isTouchEnabled());
    EXPECT_TRUE(empty->getChildren().empty());
    engine::ui::Widget* seven = list->getItems()[0]->findWidgetByName("panel_item_2");
    // The panel's tag carries the server id, by which a touched panel is told apart.
    EXPECT_EQ(seven->getTag(), 7);
    auto* status = dynamic_cast<engine::ui::Text*>(seven->findWidgetByName("text_server_status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getStringValue(), "维护中");
    EXPECT_EQ(status->getColor(), engine::Color3B(166, 166, 166));
    lists[0]->onClicked("panel_root"); // closes, no change
    drain(1);
    EXPECT_TRUE(dialogs<TVXOp_SelectServerDialog>().empty());
    EXPECT_EQ(d->getSelectedId(), 12);

    // Server 12 is selected but its address is empty, so the dialog treats it as no choice at all
    // and asks for one.
    d->onClicked("btn_startgame");
    EXPECT_EQ(tips, std::vector<std::string>{"请先选择服务器"}); // no address

    struct Pick {
        int id;
        const char* tip;
    } picks[] = {{7, "服务器正在维护中"}, {11, "服务器已关闭"}};
    for (const Pick& p : picks) {
        // The panel opens the list just as the text did above, so both ways in are covered.
        d->onClicked("panel_selected_server");
        lists = dialogs<TVXOp_SelectServerDialog>();
        ASSERT_EQ(lists.size(), 1u);
        // Row 0 holds 3 and 7, row 1 holds 9 and 11: the touch's end reports.
        auto* rows = lists[0]->C<engine::ui::ListView>("listview_server");
        // Both wanted servers sit in the second panel of their row, so only the row differs: 0 for
        // server 7 and 1 for server 11.
        engine::ui::Widget* panel = rows->getItems()[p.id == 7 ? 0 : 1]->findWidgetByName("panel_item_2");
        // The start of a touch must leave the list open. Only its end selects the server and
        // closes the list.
        lists[0]->onItemSelected(panel, static_cast<int>(engine::ui::TouchEventType::Began));
        EXPECT_EQ(dialogs<TVXOp_SelectServerDialog>().size(), 1u);
        lists[0]->onItemSelected(panel, static_cast<int>(engine::ui::TouchEventType::Ended));
        drain(1);
        EXPECT_EQ(d->getSelectedId(), p.id);
        d->onClicked("btn_startgame");
        EXPECT_EQ(tips.back(), p.tip);
    }
    // Maintenance, closure and a missing address are all turned down within the dialog, before any
    // request is made.
    EXPECT_TRUE(posts("SelectServer").empty());

    // An error answer shows its text and keeps the dialog.
    d->onClicked("panel_selected_server");
    // Hands the result in directly, without a touch on a panel, to select server 9, which has an
    // address and status 0.
    dialogs<TVXOp_SelectServerDialog>()[0]->handleResult(9);
    server->script("SelectServer", OpsAnswer::envelope("SelectServer", "error", R"({"error":"满了"})"));
    d->onClicked("btn_startgame");
    EXPECT_EQ(tips.back(), "满了");
    // An error without a text of its own falls back to the dialog's general message.
    server->script("SelectServer", OpsAnswer::envelope("SelectServer", "error", "{}"));
    d->onClicked("btn_startgame");
    EXPECT_EQ(tips.back(), "选择服务器失败!");
    EXPECT_TRUE(started.empty());
    // Both scripted errors are used up, so this third try gets the ordinary answer. The callback
    // runs for the first time, with code 0; the failed tries did not call it.
    d->onClicked("btn_startgame");
    EXPECT_EQ(started, std::vector<std::string>{"0|9|s9|10.0.0.9|7009"});
    drain(1);
    EXPECT_TRUE(dialogs<TVXOp_StartGameDialog>().empty());
    // The entries were allocated by the test and are released only now, after the dialog that was
    // given them has gone.
    TVXOp_clearEntries(servers);
}

TEST_F(LoginDialogTest, TheLatestLoginPanelReportsTheFirstLatestServer)
{
    // Both entries live on the stack, so they must outlast the dialogs that are given their
    // addresses.
    TVXOp_ServerEntry a;
    a.id = 4;
    a.name = "a";
    TVXOp_UserServer mine;
    mine.id = 4;
    std::vector<int> reported;
    auto report = [&](int id, void* unused) {
        EXPECT_EQ(unused, nullptr);
        reported.push_back(id);
    };
    auto* d = TVXOp_SelectServerDialog::showDialog({&a}, {&mine}, report);
    ASSERT_NE(d, nullptr);
    auto* latest = d->C<engine::ui::ListView>("listview_login");
    ASSERT_EQ(latest->getItems().size(), 1u);
    EXPECT_EQ(latest->getItems()[0]->findWidgetByName("panel_item_1")->getTag(), 4);
    d->onClicked("panel_latest_login");
    // With no latest login the same click still closes the dialog but reports nothing, so the only
    // id recorded is the 4 from the first dialog.
    auto* none = TVXOp_SelectServerDialog::showDialog({&a}, {}, report);
    none->onClicked("panel_latest_login");
    drain(1);
    EXPECT_EQ(reported, std::vector<int>{4});
    EXPECT_TRUE(dialogs<TVXOp_SelectServerDialog>().empty());
}

TEST_F(LoginDialogTest, LoadingDialogAnimatesItsProgress)
{
    TVXOp_LoadingDialog* d = TVXOp_LoadingDialog::showDialog("加载中");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(gpLoadingDialog, d);
    EXPECT_EQ(textOf(d, "text_loading"), "加载中");
    // An empty message is ignored, so the earlier text stays.
    d->setMessage("");
    EXPECT_EQ(textOf(d, "text_loading"), "加载中");

    // The target changes at once and is capped, 150 becoming 100, while the shown value only
    // catches up with it over the following frames.
    d->setProgress(150);
    EXPECT_EQ(d->getTarget(), 100);
    frames(3); // a tick every 1/24 s
    EXPECT_GT(d->getShown(), 0);
    EXPECT_LT(d->getShown(), 100);
    // Far more frames than the way to 100 needs, so the check does not depend on the exact step.
    frames(300);
    EXPECT_EQ(d->getShown(), 100);
    EXPECT_EQ(textOf(d, "loading_percent"), "100%");
    EXPECT_EQ(d->C<engine::ui::LoadingBar>("ProgressBar_loading")->getPercent(), 100);

    // Going to 0 takes effect at once, without a frame in between, unlike a rise.
    d->setProgress(0);
    EXPECT_EQ(textOf(d, "loading_percent"), "0%");
    EXPECT_EQ(d->getShown(), 0);
    d->setProgress(80);
    frames(300);
    // The shown value stands at 80 and the target drops to 40. One tick, called by hand, brings it
    // straight down to 40.
    d->setProgress(40);
    d->showProgress(0);
    EXPECT_EQ(d->getShown(), 40) << "restarts from 80, capped at the new target";

    // The handle follows the newest dialog and is cleared when it goes.
    TVXOp_LoadingDialog* second = TVXOp_LoadingDialog::showDialog("");
    EXPECT_EQ(gpLoadingDialog, second);
    second->RemoveSelf();
    EXPECT_EQ(gpLoadingDialog, nullptr);
    // The handle is null although the first dialog is still open: it does not go back to an older
    // one. The first dialog therefore has to be closed through its own pointer.
    TVXOp_LoadingDialog::closeDialog(); // nothing to close
    d->close();
    drain(1);
    EXPECT_TRUE(dialogs<TVXOp_LoadingDialog>().empty());
}

TEST_F(LoginDialogTest, AnnouncementsOpenOneAfterAnother)
{
    server->script("GetAnnounce",
                   OpsAnswer::ok("GetAnnounce", R"([{"announceid":1,"title":"一","type":"text","message":"a<br>b"},)"
                                                R"({"announceid":2,"title":"","type":"text","message":"B"},)"
                                                R"({"announceid":3,"title":"三","type":"html","message":"C"}])"));
    int nexts = 0;
    // Fetching and showing are separate steps. The continuation runs as soon as the list has
    // arrived, so the login can go on while the announcements wait for showNotice().
    TVXOp_NoticeApi::getInstance()->getNotice([&] { ++nexts; });
    EXPECT_EQ(nexts, 1);
    EXPECT_TRUE(TVXOp_NoticeApi::bShowNotice());
    EXPECT_TRUE(dialogs<TVXOp_NoticeDialog>().empty()) << "kept, not shown";

    TVXOp_NoticeApi::showNotice();
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        auto open = dialogs<TVXOp_NoticeDialog>();
        ASSERT_EQ(open.size(), 1u) << i;
        titles.push_back(textOf(open[0], "text_title"));
        // Still true while the third dialog is open; it turns false only once the last one has
        // been closed.
        EXPECT_TRUE(TVXOp_NoticeApi::bShowNotice());
        open[0]->onClicked("btn_other");
        // Closing is what leads to the next announcement, and it is open after the drain. The list
        // is therefore worked off in the server's order.
        open[0]->onClicked("btn_close");
        drain(1);
    }
    EXPECT_EQ(titles[0], "一");
    EXPECT_EQ(titles[2], "三");
    // The "<br>" arrives as a backslash followed by the letter n, two characters and not a line
    // break, which is the form the rich text is given.
    EXPECT_EQ(richTexts, (std::vector<std::string>{"a\\nb", "B", "C"}));
    EXPECT_TRUE(dialogs<TVXOp_NoticeDialog>().empty());
    EXPECT_FALSE(TVXOp_NoticeApi::bShowNotice());
    // With the list worked off, asking again must open nothing.
    TVXOp_NoticeApi::showNotice();
    EXPECT_TRUE(dialogs<TVXOp_NoticeDialog>().empty());

    server->script("GetAnnounce", OpsAnswer::ok("GetAnnounce", "[]"));
    // An empty list leaves nothing to show, and the continuation may be null.
    TVXOp_NoticeApi::getInstance()->getNotice(nullptr);
    EXPECT_FALSE(TVXOp_NoticeApi::bShowNotice());
}

// The second argument of showDialog() asks for automatic login. A saved account that is still
// valid starts the provider login without a click; one no longer valid leaves the dialog waiting.
TEST_F(LoginDialogTest, AutoLoginUsesTheSavedValidAccount)
{
    login()->saveUserData("weibo", "W-1", "", 0, "", "5");
    for (int valid : {0, 1}) {
        // The recorded calls are cleared in each round, so the counts of 0 and 1 belong to that
        // round alone.
        javaside::clearCalls();
        javaside::setAnswer(kOpSdk, "isLoginValid", javaside::Value::ofInt(valid));
        TVXOp_LoginDialog* d = TVXOp_LoginDialog::showDialog({"weibo"}, true, nullptr);
        ASSERT_NE(d, nullptr);
        const auto calls = javaside::callsOf("loginBy3RD");
        ASSERT_EQ(calls.size(), valid ? 1u : 0u);
        if (valid) {
            EXPECT_EQ(calls[0].args[0].s, "weibo");
        }
        d->RemoveSelf();
    }
}

TEST_F(LoginDialogTest, HeadPictureFileNames)
{
    EXPECT_EQ(TVXOp_LoginApi::getFileName("http://a.b/c/d.jpg"), TVXOp_Utils::encFileName("httpa.bcd.jpg") + ".png");
    EXPECT_EQ(TVXOp_LoginApi::getPostfix("x.gif"), ".png");
    server->addFile("/icons/me.jpg", "icon-bytes");
    const std::string url = server->baseUrl() + "/icons/me.jpg";
    TVXOp_LoginApi::downloadUserIcon(url);
    const std::string path = TVXOp_File::getCachePath() + "/" + TVXOp_LoginApi::getFileName(url);
    // The file holds the bytes just as they were served; only the name says ".png", the picture is
    // not converted.
    EXPECT_EQ(testsupport::readFile(path), "icon-bytes");
    // With the first download wiped from the record, the list stays empty only if neither the file
    // already kept nor the empty URL leads to a request.
    server->clearRequests();
    TVXOp_LoginApi::downloadUserIcon(url); // kept: not asked again
    TVXOp_LoginApi::downloadUserIcon("");
    EXPECT_TRUE(server->requests().empty());
}
