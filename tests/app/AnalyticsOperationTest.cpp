#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "Base/App/AnalyticsMine.h"
#include "Base/App/CCUserDefaultEx.h"
#include "System/Operation/CDevInfo.h"
#include "Base/Data/Tables/ConfigData.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/Operation/TVXOperation.h"
#include "Base/App/ThreadMgr.h"
#include "System/GameSetup.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"
#include "platform/umeng/MobClickCpp.h"

#include <sys/stat.h>

#include <thread>

namespace {

class AnalyticsOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        javaside::reset();
        GameSetup::installSeams(); // the channel comes from the device info
        JniHelper::setJavaVM(javaside::vm());
        umeng::stub::reset();
        // Drops an instance left by an earlier test, so that the next sharedAnalytics call starts
        // the kit again and is recorded in the freshly cleared log.
        AnalyticsMine::purge();
        CCUserDefaultEx::purgeSharedUserDefault();
        dir = testsupport::makeScratchDir();
        // Files written below the writable path land in a fresh scratch directory, which TearDown
        // removes.
        engine::FileUtils::getInstance()->setWritablePath(dir);
    }
    void TearDown() override
    {
        AnalyticsMine::purge();
        CCUserDefaultEx::purgeSharedUserDefault();
        testsupport::removeTree(dir);
    }
    std::string dir;
};

TEST_F(AnalyticsOperationTest, KitStartsOnceWithKeyAndChannelAndIsPumpedEveryFrame)
{
    ConfigData::umeng_appkey = "5520ab12fd98c5";
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getChannel", javaside::Value::ofString("tvx_huawei"));
    AnalyticsMine* a = AnalyticsMine::sharedAnalytics();
    // The second call must return the same object and, as the count below shows, must not start
    // the kit again.
    EXPECT_EQ(AnalyticsMine::sharedAnalytics(), a);
    auto starts = umeng::stub::callsOf("startWithAppkey");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, (std::vector<std::string>{"5520ab12fd98c5", "tvx_huawei"}));

    // Only the difference is compared, so pumps that happened earlier do not matter.
    int before = umeng::stub::mainloopCount();
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(umeng::stub::mainloopCount(), before + 2);

    // A purge starts the kit again on the next call, but the pump runs once per frame.
    AnalyticsMine::purge();
    AnalyticsMine::sharedAnalytics();
    EXPECT_EQ(umeng::stub::callsOf("startWithAppkey").size(), 2u);
    before = umeng::stub::mainloopCount();
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(umeng::stub::mainloopCount(), before + 1);
}

TEST_F(AnalyticsOperationTest, ForwardsCarryTheirArguments)
{
    javaside::removeMethod("com/tvx/vireth2/DevInfo", "getChannel");
    AnalyticsMine* a = AnalyticsMine::sharedAnalytics();
    EXPECT_EQ(umeng::stub::callsOf("startWithAppkey")[0].args[1], ""); // no Java method: empty channel
    a->startSession();
    a->stopSession(false);
    a->stopSession(true);
    a->onEvent("boss", "stage_3");
    // The keys are given as item, from but are expected back in map order, as
    // "from=shop,item=bomb".
    a->onEvent("buy", std::map<std::string, std::string>{{"item", "bomb"}, {"from", "shop"}}, 2);
    // A label combined with a counter is expected to arrive as an attribute map with the single
    // key "label".
    a->onEvent("win", "stage_4", 9);
    a->beginScene("MainMenu");
    a->endScene("MainMenu");
    a->pay(6.0, 60.0);
    a->pay(30.0, "vip_pack", 1, 30.0);
    a->buy("bomb", 3, 1.5);
    a->use("bomb", 1, 1.5);
    a->startLevel("1-1");
    a->finishLevel("1-1");
    a->failLevel("1-2");
    a->bonus(100.0, 2);
    a->bonus("gem", 5, 0.5, 3);
    // Expected to report nothing: the list below has no entry for it, and the size check would
    // notice an extra one.
    a->unloadPlugin();

    using V = std::vector<std::string>;
    // Names, arguments and order must all match. The 5 in both pay entries is the source, which
    // the wrapper supplies itself, as the calls above do not pass it.
    const std::vector<std::pair<std::string, V>> expected = {
        {"startWithAppkey", {ConfigData::umeng_appkey, ""}},
        {"applicationWillEnterForeground", {}},
        {"applicationDidEnterBackground", {}},
        {"end", {}},
        {"event", {"boss", "stage_3"}},
        {"event", {"buy", "from=shop,item=bomb", "2"}},
        {"event", {"win", "label=stage_4", "9"}},
        {"beginLogPageView", {"MainMenu"}},
        {"endLogPageView", {"MainMenu"}},
        {"pay", {"6", "5", "60"}},
        {"pay", {"30", "5", "vip_pack", "1", "30"}},
        {"buy", {"bomb", "3", "1.5"}},
        {"use", {"bomb", "1", "1.5"}},
        {"startLevel", {"1-1"}},
        {"finishLevel", {"1-1"}},
        {"failLevel", {"1-2"}},
        {"bonus", {"100", "2"}},
        {"bonus", {"gem", "5", "0.5", "3"}},
    };
    auto calls = umeng::stub::calls();
    // Asserted before the loop because the loop indexes expected by the size of calls.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].name, expected[i].first);
        EXPECT_EQ(calls[i].args, expected[i].second);
    }
}

TEST_F(AnalyticsOperationTest, PushNoticesFollowTheSetting)
{
    TVXOp_SDK::showPush("ab", "title", "text", 1700000000);
    auto pushes = javaside::callsOf("startPush");
    ASSERT_EQ(pushes.size(), 1u);
    // The notice id is the sum of the text's bytes, here 97 + 98 = 195.
    EXPECT_EQ(pushes[0].args[0].i, 'a' + 'b');
    EXPECT_EQ(pushes[0].args[1].s, "title");
    EXPECT_EQ(pushes[0].args[2].s, "text");
    EXPECT_EQ(pushes[0].args[3].i, 1700000000);
    EXPECT_EQ(TVXOp_SDK::pushId(""), 0);
    // 228 + 189 + 160 = 577; with signed chars the three bytes would add up to a negative number.
    EXPECT_EQ(TVXOp_SDK::pushId("\xE4\xBD\xA0"), 0xE4 + 0xBD + 0xA0); // bytes count as unsigned

    CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", false);
    TVXOp_SDK::showPush("ab", "title", "text", 1700000000);
    // Still the one call from before: with the setting off, showPush must not reach Java.
    EXPECT_EQ(javaside::callsOf("startPush").size(), 1u);
    // Every string created for the Java calls must have been released again, including on the path
    // that sends nothing.
    EXPECT_EQ(javaside::liveLocalRefs(), 0);
}

TEST_F(AnalyticsOperationTest, PaymentAnswerRunsLaterOnTheGameThread)
{
    std::vector<std::pair<int, std::string>> answers;
    TVXOp_SDK::pay("charge_6", "60 gems", 6, "order-1",
                   [&](int code, const std::string& text) { answers.emplace_back(code, text); });
    auto pays = javaside::callsOf("payBy3RD");
    ASSERT_EQ(pays.size(), 1u);
    ASSERT_EQ(pays[0].args.size(), 7u);
    EXPECT_EQ(pays[0].args[0].s, "charge_6");
    EXPECT_EQ(pays[0].args[1].s, "60 gems");
    EXPECT_EQ(pays[0].args[2].i, 6);
    EXPECT_EQ(pays[0].args[3].s, "order-1");
    EXPECT_EQ(javaside::liveLocalRefs(), 0);

    // The Java side answers on its own thread; the callback waits for the game thread.
    JNIEnv* env = javaside::env();
    jstring paid = env->NewStringUTF("provider-77");
    // Joining at once means both answers have been delivered before the checks, so an empty list
    // afterwards shows that they were queued and not run on the Java thread.
    std::thread([&] {
        Java_com_tvx_operation_OpSDK_nativePayCallback(env, nullptr, 1000, paid);
        Java_com_tvx_operation_OpSDK_nativePayCallback(env, nullptr, 1001, nullptr); // no order waits
    }).join();
    // The string is released before the callback runs, so the text must have been copied during
    // the native call.
    env->DeleteLocalRef(paid);
    EXPECT_TRUE(answers.empty());
    for (int frame = 0; frame < 4; ++frame) ThreadMgr::getInstance()->update(1.0f / 60);
    // Two answers came in but one order was placed, so only the first, code 1000, may reach the
    // callback.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(1000, std::string("provider-77")));
}

TEST_F(AnalyticsOperationTest, ResourceDirectoryIsCreatedBelowTheWritablePath)
{
    std::string res = TVXOp_SDK::getResourceDir();
    EXPECT_EQ(res, dir + "Dremal/resources");
    struct stat st;
    ASSERT_EQ(::stat(res.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // No answer was set in this test, so this is the default that reset restores.
    EXPECT_EQ(CDevInfo::getChannel(), "desktop");
}

} // namespace
