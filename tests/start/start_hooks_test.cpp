// What the start scene leaves installed for every scene: the back-key exit
// flow, the network layer's error and wait hooks, and the game's exit.
#include "StartSceneFixture.h"

#include <algorithm>

#include "support/GameThreadQueue.h"

#include "System/Operation/TVXOp_Hooks.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "System/Operation/TVXOperation.h"

// Declared by hand so the test can call the native entry point as the Java side would. The name
// and the C linkage must match the definition, or the test does not link.
extern "C" void Java_com_tvx_operation_OpSDK_nativeExitCallback(JNIEnv* env, jclass cls, jint answer);

namespace {

// Looks for an event that starts with "push:", the name and "@". The 6 is the five characters of
// "push:" plus the "@": for "hour24_push" (11 characters) the first 17 are compared. The "@" keeps
// a name from matching a longer one that begins with it.
bool scheduled(const std::vector<std::string>& events, const std::string& name)
{
    for (const std::string& e : events)
        if (e.compare(0, name.size() + 6, "push:" + name + "@") == 0) return true;
    return false;
}

// Adds up the comparisons, each worth 0 or 1, so a test can tell one call from a repeated one.
int javaCalls(const char* method)
{
    int n = 0;
    for (const javaside::Call& c : javaside::calls()) n += c.method == method;
    return n;
}

} // namespace

TEST_F(StartSceneTest, TheNextFrameInstallsTheBackKeyAndBothNetworkHooks)
{
    // The chain that starts too asks a closed port and gives up at once.
    TVXOp_OnlineApi::setServer("http://127.0.0.1", 1);
    // Checked before the step to show that creating the scene installs nothing by itself; the
    // hooks arrive with the frame below.
    EXPECT_FALSE(static_cast<bool>(NetworkManager::getInstance()->errorHook));
    engine::Director::getInstance()->stepFrame();
    EXPECT_TRUE(static_cast<bool>(NetworkManager::getInstance()->errorHook));
    EXPECT_TRUE(static_cast<bool>(NetworkManager::getInstance()->waitHook));
    EXPECT_TRUE(scheduled(events, "hour24_push"));
    EXPECT_TRUE(scheduled(events, "day7_push"));
}

TEST_F(StartSceneTest, TheBackKeyAsksOnceAndCancelRestoresTheBusyTouchFlag)
{
    // Starts from true so that the change can be seen: the dialog turns the flag off while it
    // shows, and cancelling has to bring back the old value. Starting from false would look the
    // same before and after.
    world->setRefuseTouchesWhileBusy(true);
    EXPECT_TRUE(StartScene::onKeyBack());
    std::vector<ConfirmDialog*> shown = dialogs("uic/confirmDialogTwo");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getMessage(), StartScene::kExitText);
    EXPECT_EQ(shown[0]->getIName(), StartScene::kExitDialogName);
    EXPECT_EQ(shown[0]->getLocalZOrder(), StartScene::kDialogZOrder);
    EXPECT_FALSE(world->isRefuseTouchesWhileBusy());

    EXPECT_TRUE(StartScene::onKeyBack()); // a second key while it shows does nothing
    EXPECT_EQ(dialogs("uic/confirmDialogTwo").size(), 1u);

    shown[0]->cancel();
    EXPECT_TRUE(world->isRefuseTouchesWhileBusy());
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
}

TEST_F(StartSceneTest, TheBackKeyOkLeavesTheGame)
{
    StartScene::onKeyBack();
    std::vector<ConfirmDialog*> shown = dialogs("uic/confirmDialogTwo");
    ASSERT_EQ(shown.size(), 1u);
    // trigger() stands for the player pressing OK, where the test above uses cancel().
    shown[0]->trigger();
    engine::Director::getInstance()->stepFrame(); // the end takes effect in the frame
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
    EXPECT_EQ(javaCalls("onAppExit"), 1);
    EXPECT_TRUE(scheduled(events, "hour24_push"));
    EXPECT_TRUE(scheduled(events, "day7_push"));
}

// With the Java side offering its own dialog, the back key opens none in the world and leaves the
// busy-touch flag alone. The game ends or stays by the number the native callback receives: 0
// stays, 1 ends.
TEST_F(StartSceneTest, TheJavaSideExitDialogDecidesWhenItIsOffered)
{
    javaside::setAnswer("com/tvx/operation/OpSDK", "bShowExitDialog", javaside::Value::ofInt(1));
    // The order matters: both cases share one director, and once it has ended the "stays" case
    // could no longer be checked, so the ending answer comes last.
    struct Case {
        int answer;
        bool ended;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        world->setRefuseTouchesWhileBusy(true);
        EXPECT_TRUE(StartScene::onKeyBack());
        EXPECT_TRUE(dialogs("uic/confirmDialogTwo").empty());
        EXPECT_TRUE(world->isRefuseTouchesWhileBusy());
        Java_com_tvx_operation_OpSDK_nativeExitCallback(javaside::env(), nullptr, c.answer);
        ASSERT_TRUE(testsupport::runQueuedTasks()) << c.answer; // the answer is a game-thread task
        engine::Director::getInstance()->stepFrame();
        EXPECT_EQ(engine::Director::getInstance()->hasEnded(), c.ended) << c.answer;
    }
}

// The return value says whether the caller should still show its own tip. 4004 and 4005 return
// false and open a dialog with the server's text instead; 4003 and -1 return true and open none.
TEST_F(StartSceneTest, ServerLogoutCodesShowTheServerTextAndNoTip)
{
    struct Case {
        int code;
        bool tip;
    } cases[] = {{4004, false}, {4005, false}, {4003, true}, {-1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(StartScene::onNetworkError(c.code, "登录已失效"), c.tip) << c.code;
    }
    ASSERT_TRUE(testsupport::runQueuedTasks()); // each dialog opens in a game-thread task
    std::vector<ConfirmDialog*> shown = dialogs("uic/confirmDialogOne");
    // Two of the four codes open a dialog. Both carry the same text, so this also shows that a
    // second one is not folded into the first.
    ASSERT_EQ(shown.size(), 2u);
    for (ConfirmDialog* dialog : shown) {
        EXPECT_EQ(dialog->getMessage(), "登录已失效");
        EXPECT_EQ(dialog->getLocalZOrder(), StartScene::kDialogZOrder);
    }
}

TEST_F(StartSceneTest, TheWaitDialogHoldsTheNetworkThreadUntilOk)
{
    world->setRefuseTouchesWhileBusy(true);
    // The call returns before any dialog exists, as it only queues the opening; the busy-touch
    // flag is therefore checked after the queue has run.
    EXPECT_TRUE(StartScene::onNetworkWait());
    ASSERT_TRUE(testsupport::runQueuedTasks()); // the dialog opens in a game-thread task
    std::vector<ConfirmDialog*> shown = dialogs("uic/confirmDialogOne");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getMessage(), StartScene::kWaitText);
    EXPECT_EQ(shown[0]->getLocalZOrder(), StartScene::kDialogZOrder);
    EXPECT_FALSE(world->isRefuseTouchesWhileBusy());
    // OK puts the flag back to the value it had before the dialog, as cancel does for the exit
    // question.
    shown[0]->trigger();
    EXPECT_TRUE(world->isRefuseTouchesWhileBusy());
}

TEST_F(StartSceneTest, ALaterStartSceneLeavesTheInstalledHooksInPlace)
{
    TVXOp_OnlineApi::setServer("http://127.0.0.1", 1);
    int asked = 0;
    // A hook set before the scene's first frame stands for one left by an earlier scene. It counts
    // its calls, so calling it afterwards tells whether it is still the same one.
    NetworkManager::getInstance()->errorHook = [&asked](int, const std::string&) { return ++asked > 0; };
    engine::Director::getInstance()->stepFrame();
    ASSERT_TRUE(static_cast<bool>(NetworkManager::getInstance()->errorHook));
    NetworkManager::getInstance()->errorHook(1, "");
    EXPECT_EQ(asked, 1);
    // The wait hook was empty, so the frame fills it: a hook already in place does not stop the
    // other from being installed.
    EXPECT_TRUE(static_cast<bool>(NetworkManager::getInstance()->waitHook));
}

TEST_F(StartSceneTest, DialogsThatWaitForThePlayerStayAboveTheSdkDialogs)
{
    // Whatever z-order the SDK dialog's data gives it.
    TVXOp_LoadingDialog* loading = TVXOp_LoadingDialog::showDialog("");
    ASSERT_NE(nullptr, loading);
    // Raised before the waiting dialogs open, so they have to end up above 2000 and not just above
    // the SDK dialog's usual place.
    loading->setLocalZOrder(2000);
    // The lost-connection notice, the SDK's retry question and the exit question.
    EXPECT_TRUE(StartScene::onNetworkWait());
    ASSERT_TRUE(testsupport::runQueuedTasks());
    TVXOp_Hooks::get().confirm(
        "重试?", [] {}, nullptr);
    EXPECT_TRUE(StartScene::onKeyBack());
    std::vector<ConfirmDialog*> waiting = dialogs("uic/confirmDialogOne");
    const std::vector<ConfirmDialog*> exit = dialogs("uic/confirmDialogTwo");
    waiting.insert(waiting.end(), exit.begin(), exit.end());
    // One each for the lost connection, the retry question and the exit question, gathered from
    // both dialog kinds.
    ASSERT_EQ(3u, waiting.size());
    // An SDK dialog opened while they wait goes below them.
    TVXOp_LoadingDialog* later = TVXOp_LoadingDialog::showDialog("");
    ASSERT_NE(nullptr, later);
    // Checked against both SDK dialogs, the one opened before the waiting dialogs and the one
    // opened after them, so the order of opening cannot decide who is on top.
    for (ConfirmDialog* dialog : waiting) {
        EXPECT_GT(dialog->getLocalZOrder(), loading->getLocalZOrder()) << dialog->getMessage();
        EXPECT_GT(dialog->getLocalZOrder(), later->getLocalZOrder()) << dialog->getMessage();
    }
    // The topmost child of the world is one of them, so it takes the touch.
    engine::Node* top = nullptr;
    // On equal z-order the later child wins, hence >= and not >: siblings of the same z-order are
    // drawn in the order they were added, the last on top.
    for (engine::Node* child : world->getChildren())
        if (!top || child->getLocalZOrder() >= top->getLocalZOrder()) top = child;
    EXPECT_NE(waiting.end(), std::find(waiting.begin(), waiting.end(), top));
}
