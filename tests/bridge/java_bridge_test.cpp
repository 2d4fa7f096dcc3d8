// The Java bridge over the fake Java side: every call with its class, name,
// signature, arguments and default; the natives' answers; the file helpers.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Base/App/ThreadMgr.h"
#include "System/Operation/CDevInfo.h"
#include "System/Operation/TVXOperation.h"
#include "engine/platform/Log.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"
#include "support/GameThreadQueue.h"

namespace {

// Both names use the slash-separated form that JNI class lookup expects. The same strings name the
// class when a test removes, replaces or scripts a method, and they are compared with the class
// recorded for each call.
const char* const kDev = "com/tvx/vireth2/DevInfo";
const char* const kOp = "com/tvx/operation/OpSDK";

// Each test gets a freshly reset Java side and a bridge bound to its VM, and leaves the bridge
// with no VM. The game thread's queue is run at both ends, so an answer posted in one test does
// not surface in the next.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Java side is reset before the bridge gets its VM, and the queue is run last, so
        // tasks left from earlier go off before the test stores any callback.
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        drain();
    }
    void TearDown() override
    {
        // Tasks run first, while the VM is still set and the test's strings still exist. Only then
        // are the strings released and the VM taken away.
        drain();
        for (jstring s : m_strings) javaside::env()->DeleteLocalRef(s);
        JniHelper::setJavaVM(nullptr);
    }
    // Runs the game thread's queue empty (one task per frame).
    static int drain()
    {
        // The loop makes 100 updates whether or not tasks are waiting, so the result is 100 and at
        // one task a frame it clears at most 100 tasks. A test that can queue more needs
        // testsupport::runQueuedTasks() instead.
        int frames = 0;
        for (; frames < 100; ++frames) ThreadMgr::getInstance()->update(1.0f / 60.0f);
        return frames;
    }
    // A single update runs one queued task, which lets a test check that an answer arrives on
    // exactly the next frame.
    static void frame() { ThreadMgr::getInstance()->update(1.0f / 60.0f); }
    // A Java string as the Java side passes one; released after the test.
    jstring js(const char* text)
    {
        // The fixture keeps ownership of the local reference, so the caller must not delete it. It
        // stays valid until TearDown, long enough for the queued answers to run.
        m_strings.push_back(javaside::env()->NewStringUTF(text));
        return m_strings.back();
    }

private:
    std::vector<jstring> m_strings;
};

// Every call of both classes: what it gives with the stand-in's answer and
// without the method, and the arguments the Java side received.
TEST_F(JavaBridgeTest, EveryMethodByNameSignatureAndDefault)
{
    // One row is one bridge call, made twice: once with the Java method present and once after its
    // removal. The method field holds the Java name, which can differ from the C++ one, as with
    // payBy3RD and TVXOperation::pay.
    struct Case {
        const char* cls;
        const char* method;
        std::function<std::string()> call; // the result as text ("" for none)
        std::string withMethod;
        std::string withoutMethod;
        // Strings appear as they are and numbers in decimal, so an int 33 is expected as "33".
        std::vector<std::string> args; // as the Java side saw them
    };
    // The two converters bring every result to text so that one table can hold them all. A bool
    // goes through num and reads as "1" or "0".
    auto text = [](std::string s) { return s; };
    auto num = [](long long v) { return std::to_string(v); };
    // Calls without a result give "" in both columns, so for them the recorded call and its
    // arguments are the real check. The lambdas capture text and num by reference, which holds
    // because the table is used only inside this test.
    const std::vector<Case> cases = {
        {kDev, "getDeviceId", [&] { return text(CDevInfo::getDeviceId()); }, "desktop-device-0001", "", {}},
        {kDev, "getSubscriberId", [&] { return text(CDevInfo::getSubscriberId()); }, "", "", {}},
        {kDev, "isNetworkConnected", [&] { return num(CDevInfo::isNetworkConnected()); }, "1", "0", {}},
        {kDev, "getAppVerCode", [&] { return num(CDevInfo::getAppVerCode()); }, "1", "0", {}},
        {kDev, "getAppVerName", [&] { return text(CDevInfo::getAppVerName()); }, "1.0.0", "", {}},
        {kDev, "getChannel", [&] { return text(CDevInfo::getChannel()); }, "desktop", "", {}},
        {kDev, "getAppId", [&] { return text(CDevInfo::getAppId()); }, "vireth2", "", {}},
        {kDev, "getAppName", [&] { return text(CDevInfo::getAppName()); }, "Vireth", "", {}},
        {kDev,
         "onAppExit",
         [&] {
             CDevInfo::onAppExit();
             return std::string();
         },
         "",
         "",
         {}},
        {kDev, "getAvailMemory", [&] { return num(CDevInfo::getAvailMemory()); }, "512", "0", {}},
        {kDev, "getTotalMemory", [&] { return num(CDevInfo::getTotalMemory()); }, "2048", "0", {}},
        {kDev,
         "getTextFromClipboard",
         [&] {
             // A callback stays on the C++ side: the Java method is expected to receive no
             // arguments here, and the login and pay rows likewise list only their other values.
             CDevInfo::getTextFromClipboard(nullptr);
             return std::string();
         },
         "",
         "",
         {}},
        {kOp,
         "startPush",
         [&] {
             // The numbers cross as integers and the strings as UTF-8, so the Chinese text must
             // come back unchanged.
             TVXOperation::startPush(417, "t", "你好", 1700000000);
             return std::string();
         },
         "",
         "",
         {"417", "t", "你好", "1700000000"}},
        {kOp,
         "clearAllPush",
         [&] {
             TVXOperation::clearAllPush();
             return std::string();
         },
         "",
         "",
         {}},
        {kOp,
         "cancelPush",
         [&] {
             TVXOperation::cancelPush(33);
             return std::string();
         },
         "",
         "",
         {"33"}},
        {kOp,
         "showUpgradeDialog",
         [&] {
             TVXOperation::showUpgradeDialog("http://u", "12");
             return std::string();
         },
         "",
         "",
         {"http://u", "12"}},
        {kOp, "getSupport3RD", [&] { return text(TVXOperation::getSupport3RD()); }, "", "", {}},
        {kOp, "getLoginName", [&] { return text(TVXOperation::getLoginName("qq")); }, "", "", {"qq"}},
        {kOp, "isLoginValid", [&] { return num(TVXOperation::isLoginValid("qq")); }, "0", "0", {"qq"}},
        {kOp,
         "showFloatButton",
         [&] {
             // The flag is not passed on to Java: the expected argument list is empty.
             TVXOperation::showFloatButton(true);
             return std::string();
         },
         "",
         "",
         {}},
        {kOp, "bShowExitDialog", [&] { return num(TVXOperation::bShowExitDialog()); }, "0", "0", {}},
        {kOp,
         "uploadGameRole",
         [&] {
             TVXOperation::uploadGameRole("acc", "Ace", "12", 3, "S3");
             return std::string();
         },
         "",
         "",
         {"acc", "Ace", "12", "3", "S3"}},
        {kOp,
         "loginBy3RD",
         [&] {
             TVXOperation::loginBy3RD("qq", nullptr);
             return std::string();
         },
         "",
         "",
         {"qq"}},
        {kOp,
         "loginFast",
         [&] {
             TVXOperation::loginFast("wx", nullptr);
             return std::string();
         },
         "",
         "",
         {"wx"}},
        {kOp,
         "showExitDialog",
         [&] {
             TVXOperation::showExitDialog(nullptr);
             return std::string();
         },
         "",
         "",
         {}},
        {kOp,
         "payBy3RD",
         [&] {
             // Eight parameters go in and seven reach Java, since the callback is held back. The 6
             // is compared as the text "6".
             TVXOperation::pay("c1", "60钻石", 6, "o1", "acc", "Ace", "12", nullptr);
             return std::string();
         },
         "",
         "",
         {"c1", "60钻石", "6", "o1", "acc", "Ace", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The reset brings back the method removed by the previous row and forgets its calls, so
        // each row stands alone.
        javaside::reset();
        EXPECT_EQ(c.withMethod, c.call());
        auto calls = javaside::callsOf(c.method);
        // This must be an ASSERT, since the lines below read calls[0]. It also catches a bridge
        // function that calls Java twice.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.cls, calls[0].className);
        std::vector<std::string> args;
        for (const auto& a : calls[0].args) args.push_back(a.type == 'S' ? a.s : std::to_string(a.i));
        EXPECT_EQ(c.args, args);
        // Native code that does not return to Java gets no automatic release of local references,
        // so the bridge must delete each one it makes. This test creates none through js(), so any
        // left over would be the bridge's.
        EXPECT_EQ(0, javaside::liveLocalRefs());

        // Second round: the method is gone and the record of the first call is cleared, otherwise
        // callsOf would still find that call. The function must now give its default without
        // reaching Java.
        javaside::removeMethod(c.cls, c.method);
        javaside::clearCalls();
        EXPECT_EQ(c.withoutMethod, c.call());
        EXPECT_TRUE(javaside::callsOf(c.method).empty());
    }
    // A method of the same name with another signature is not the method.
    javaside::reset();
    // The replacement returns an int, "()I", and would answer 5. Getting "" shows that the lookup
    // goes by signature as well as name and falls back to the default.
    javaside::removeMethod(kDev, "getChannel");
    javaside::registerMethod(kDev, "getChannel", "()I",
                             [](const std::vector<javaside::Value>&) { return javaside::Value::ofInt(5); });
    EXPECT_EQ("", CDevInfo::getChannel());
    EXPECT_EQ("android", CDevInfo::getOS());
    EXPECT_EQ("com.tvx.vireth2", CDevInfo::getPackageName());
}

TEST_F(JavaBridgeTest, LoginIsValidOnlyForOne)
{
    // 2 and -1 are there because a plain nonzero test would accept them; only an answer of exactly
    // 1 counts as valid.
    const int answers[] = {0, 1, 2, -1};
    for (int a : answers) {
        javaside::setAnswer(kOp, "isLoginValid", javaside::Value::ofInt(a));
        EXPECT_EQ(a == 1, TVXOperation::isLoginValid("qq")) << a;
    }
}

TEST_F(JavaBridgeTest, MemoryQueryReportsAJavaException)
{
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old one has to be put back before this test
    // returns.
    auto old = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    javaside::raiseExceptionOn(kDev, "getAvailMemory");
    // The exception does not replace the result: the value Java gave, 512, still comes back, and
    // the failure shows only in the log.
    EXPECT_EQ(512, CDevInfo::getAvailMemory());
    javaside::raiseExceptionOn(kDev, "getTotalMemory");
    EXPECT_EQ(2048, CDevInfo::getTotalMemory());
    engine::setLogSink(old);
    int failures = 0;
    for (const auto& l : lines)
        failures += (l == "Failed to call getAvailMemory" || l == "Failed to call getTotalMemory");
    EXPECT_EQ(2, failures);
    // JNI forbids most calls while an exception is pending, so the bridge has to clear it as well
    // as report it.
    EXPECT_FALSE(javaside::env()->ExceptionCheck());
}

TEST_F(JavaBridgeTest, ExitAnswersCallBackOnceAFrameLater)
{
    std::vector<bool> answers;
    TVXOperation::showExitDialog([&](bool leave) { answers.push_back(leave); });
    // The first answer takes the stored callback, and any nonzero value means leave, so 5 gives
    // true. The second finds no callback and is dropped, which the drain below confirms.
    Java_com_tvx_operation_OpSDK_nativeExitCallback(javaside::env(), nullptr, 5);
    Java_com_tvx_operation_OpSDK_nativeExitCallback(javaside::env(), nullptr, 0);
    EXPECT_TRUE(answers.empty()); // never inside the native
    frame();
    EXPECT_EQ((std::vector<bool>{true}), answers);
    drain();
    EXPECT_EQ((std::vector<bool>{true}), answers);

    // A new request stores a new callback, and this time 0 arrives as false.
    TVXOperation::showExitDialog([&](bool leave) { answers.push_back(leave); });
    Java_com_tvx_operation_OpSDK_nativeExitCallback(javaside::env(), nullptr, 0);
    drain();
    EXPECT_EQ((std::vector<bool>{true, false}), answers);
}

TEST_F(JavaBridgeTest, TheLatestLoginRequestGetsTheAnswer)
{
    std::vector<std::string> got;
    // Both login calls share one callback slot. The second request replaces this callback before
    // any answer comes, so "first" must never be recorded.
    TVXOperation::loginBy3RD("qq", [&](int, const std::string&, const std::string&, const std::string&, int,
                                       const std::string&, const std::string&) { got.push_back("first"); });
    TVXOperation::loginFast("qq",
                            [&](int code, const std::string& type, const std::string& uid3rd, const std::string& nick,
                                int gender, const std::string& icon, const std::string& uid) {
                                got.push_back(std::to_string(code) + "|" + type + "|" + uid3rd + "|" + nick + "|" +
                                              std::to_string(gender) + "|" + icon + "|" + uid);
                            });
    // The seven values are joined with bars in callback order, so a swapped or lost field changes
    // the text. The second answer, 1001, comes after the callback was taken and adds nothing.
    Java_com_tvx_operation_OpSDK_nativeLoginCallback(javaside::env(), nullptr, 1000, js("qq"), js("q-77"), js("小明"),
                                                     1, js("http://i"), js("u9"));
    Java_com_tvx_operation_OpSDK_nativeLoginCallback(javaside::env(), nullptr, 1001, js("qq"), js(""), js(""), 0,
                                                     js(""), js(""));
    drain();
    EXPECT_EQ((std::vector<std::string>{"1000|qq|q-77|小明|1|http://i|u9"}), got);

    std::vector<std::string> paid;
    TVXOperation::pay("c", "p", 6, "o", "a", "n", "g", [&](int code, const std::string& message) {
        paid.push_back(std::to_string(code) + ":" + message);
    });
    // Payment has its own callback, and the code and message pass through unchanged, giving
    // "1002:取消".
    Java_com_tvx_operation_OpSDK_nativePayCallback(javaside::env(), nullptr, 1002, js("取消"));
    drain();
    EXPECT_EQ((std::vector<std::string>{"1002:取消"}), paid);

    // The clipboard: the text of the answer, once.
    std::vector<std::string> pasted;
    CDevInfo::getTextFromClipboard([&](const std::string& t) { pasted.push_back(t); });
    Java_com_tvx_vireth2_DevInfo_nativeClipboardCallback(javaside::env(), nullptr, js("CODE-1"));
    Java_com_tvx_vireth2_DevInfo_nativeClipboardCallback(javaside::env(), nullptr, js("CODE-2"));
    drain();
    EXPECT_EQ((std::vector<std::string>{"CODE-1"}), pasted);
    // An answer without a stored callback is dropped.
    Java_com_tvx_operation_OpSDK_nativePayCallback(javaside::env(), nullptr, 1000, js("late"));
    drain();
    EXPECT_EQ(1u, paid.size());
}

// Answers from Java threads while the game thread keeps storing callbacks:
// every stored callback is answered at most once (run under ThreadSanitizer).
TEST_F(JavaBridgeTest, NativesFromOtherThreadsMeetNewCallbacks)
{
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> javaThreads;
    for (int t = 0; t < 3; ++t) {
        // Each thread asks for its own env, because a JNIEnv belongs to one thread. The null
        // message avoids sharing a jstring, as a local reference is valid only in the thread that
        // made it.
        javaThreads.emplace_back([&] {
            while (!stop) {
                Java_com_tvx_operation_OpSDK_nativeExitCallback(javaside::env(), nullptr, 1);
                Java_com_tvx_operation_OpSDK_nativePayCallback(javaside::env(), nullptr, 1000, nullptr);
            }
        });
    }
    // At least 300 stores, and on until some answer came through: on a loaded
    // machine the Java threads may not have run at all during the first ones.
    int stores = 0;
    // The deadline limits only the extra waiting: the first 300 stores are made however long they
    // take.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stores < 300 || (answered.load() == 0 && std::chrono::steady_clock::now() < deadline)) {
        // Each turn stores two callbacks and may replace ones not yet answered, so the number of
        // answers can fall below the number stored but never exceed it.
        TVXOperation::showExitDialog([&](bool) { ++answered; });
        TVXOperation::pay("c", "p", 1, "o", "a", "n", "g", [&](int, const std::string&) { ++answered; });
        // One task runs per turn while two or more may be posted, so the queue can grow well past
        // what drain() clears.
        frame();
        ++stores;
    }
    // The threads use stop from this stack frame, so they must be joined before the test can
    // return, and before the last callbacks are taken below.
    stop = true;
    for (auto& t : javaThreads) t.join();
    // Take the callbacks still stored, then run every answer posted, however
    // many (the queue runs one a frame): each holds `answered`, and one left
    // queued would run in a later test against this test's dead frame.
    Java_com_tvx_operation_OpSDK_nativeExitCallback(javaside::env(), nullptr, 1);
    Java_com_tvx_operation_OpSDK_nativePayCallback(javaside::env(), nullptr, 1000, nullptr);
    ASSERT_TRUE(testsupport::runQueuedTasks());
    // With 300 stores, at most 600 answers may arrive; more would mean that some callback ran
    // twice.
    EXPECT_LE(answered.load(), 2 * stores);
    EXPECT_GT(answered.load(), 0);
}

// A temporary folder that lives as long as the object, so its contents go even when an assertion
// ends the test early.
class ScratchTree {
public:
    ScratchTree()
    {
        // The process id keeps test processes running at the same time apart. A folder left by an
        // earlier process with the same id is removed before the new one is made.
        root = std::filesystem::temp_directory_path() / ("vireth_rmdir_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~ScratchTree() { std::filesystem::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the one-byte file is on disk
    // when the function returns.
    static void write(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
    std::filesystem::path root;
};

TEST_F(JavaBridgeTest, RemoveDirectoryOnAFileATreeAndAMissingPath)
{
    ScratchTree scratch;
    namespace fs = std::filesystem;
    const fs::path file = scratch.root / "single.txt";
    ScratchTree::write(file);
    EXPECT_EQ(0, CDevInfo::removeDiectory(file.string()));
    EXPECT_FALSE(fs::exists(file));

    const fs::path tree = scratch.root / "tree";
    // Files at three depths plus an empty folder: a directory can be removed only once it is
    // empty, so the removal has to work from the inside out.
    fs::create_directories(tree / "a" / "b");
    fs::create_directories(tree / "empty");
    ScratchTree::write(tree / "top.txt");
    ScratchTree::write(tree / "a" / "mid.txt");
    ScratchTree::write(tree / "a" / "b" / "deep.txt");
    EXPECT_TRUE(CDevInfo::dirIsExist(tree.string()));
    EXPECT_EQ(0, CDevInfo::removeDiectory(tree.string()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_FALSE(CDevInfo::dirIsExist(tree.string()));

    // A path that does not exist counts as already removed and gives 0, unlike deleteFile, which
    // reports a missing file as nonzero.
    EXPECT_EQ(0, CDevInfo::removeDiectory((scratch.root / "missing").string()));

    // A symbolic link inside is left alone, so is what it points to, and the
    // folder holding it stays.
    const fs::path keep = scratch.root / "keep";
    fs::create_directories(keep);
    ScratchTree::write(keep / "precious.txt");
    const fs::path linked = scratch.root / "linked";
    fs::create_directories(linked);
    fs::create_directory_symlink(keep, linked / "to_keep");
    EXPECT_NE(0, CDevInfo::removeDiectory(linked.string()));
    EXPECT_TRUE(fs::exists(keep / "precious.txt"));
    EXPECT_TRUE(fs::is_symlink(linked / "to_keep"));

    // The other helpers.
    const fs::path made = scratch.root / "made";
    EXPECT_EQ(0, CDevInfo::createDirectory(made.string()));
    // Creating a folder that already exists gives -1, so a caller that only needs it to be there
    // has to allow for that result.
    EXPECT_EQ(-1, CDevInfo::createDirectory(made.string()));
    ScratchTree::write(made / "f");
    EXPECT_EQ(0, CDevInfo::deleteFile((made / "f").string()));
    EXPECT_NE(0, CDevInfo::deleteFile((made / "f").string()));
}

} // namespace
