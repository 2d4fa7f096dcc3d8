/*
 * Tests the push lists, the device facts read through JNI and the directory helpers. The Java side
 * is simulated: tests set its answers and count the calls it received. The push lists, the clock
 * and the Java side are shared by the whole process, so they are reset around the tests that use
 * them. Time is a fixed number, which makes it exact when a push comes due.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "support/ScratchDir.h"
#include "Base/App/Util.h"
#include "System/Operation/TVXOp_PushApi.h"
#include "System/Operation/TVXOp_Utils.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

namespace {

// Gives each test empty push lists, a fresh Java side and a clock that stands at 1000. The lists
// and the clock are put back afterwards, because they outlive the fixture object.
class PushListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        TVXOp_PushApi::reset();
        Util::setDeviceClock([]() -> std::time_t { return 1000; });
    }
    void TearDown() override
    {
        TVXOp_PushApi::reset();
        Util::setDeviceClock(nullptr);
    }
};

// Follows pushes from adding to showing. An alarm time of -1 and a null push both mean that
// nothing is there to report.
TEST_F(PushListTest, LocalPushesReplaceTheirIdAndComeDueByShowTime)
{
    EXPECT_EQ(TVXOp_PushApi::getNextAlarmTime(), -1);
    EXPECT_EQ(TVXOp_PushApi::getShownPush(), nullptr);

    TVXOp_PushApi::addLocalPush(7, "t", "first", 5000);
    TVXOp_PushApi::addLocalPush(8, "t", "later", 9000);
    // Id 7 is already listed, so this takes the place of the first entry: two pushes remain, and
    // the next alarm moves from 5000 to 2000.
    TVXOp_PushApi::addLocalPush(7, "t", "replaced", 2000);
    ASSERT_EQ(TVXOp_PushApi::localPushes().size(), 2u);
    // One cancel for each add, even when the id was new.
    EXPECT_EQ(javaside::callsOf("cancelPush").size(), 3u);
    EXPECT_EQ(TVXOp_PushApi::getNextAlarmTime(), 2000);
    EXPECT_EQ(TVXOp_PushApi::getShownPush(), nullptr); // nothing due at 1000

    // A server push of show time 0 is due at once and comes first.
    TVXOp_PushApi::serverPushes().push_back(new TVXOp_PushEntry(1, "s", "server", 0));
    EXPECT_EQ(TVXOp_PushApi::getNextAlarmTime(), 0);
    // Asking for the shown push takes it off its list and hands it to the caller, who must delete
    // it; hence the unique_ptr.
    std::unique_ptr<TVXOp_PushEntry> shown(TVXOp_PushApi::getShownPush());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, "server");
    EXPECT_TRUE(TVXOp_PushApi::serverPushes().empty());

    Util::setDeviceClock([]() -> std::time_t { return 2000; }); // due when not later than now
    shown.reset(TVXOp_PushApi::getShownPush());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, "replaced");
    // What remains is id 8 at 9000, which is not due at 2000.
    EXPECT_EQ(TVXOp_PushApi::getShownPush(), nullptr);

    TVXOp_PushApi::removeLocalPush(8);
    // Removing an id that is not listed does nothing.
    TVXOp_PushApi::removeLocalPush(99);
    EXPECT_EQ(TVXOp_PushApi::getNextAlarmTime(), -1);
}

TEST_F(PushListTest, InitEmptiesTheServerListAndClearsTheJavaSide)
{
    TVXOp_PushApi::serverPushes().push_back(new TVXOp_PushEntry(1, "s", "server", 0));
    TVXOp_PushApi::addLocalPush(3, "t", "local", 5000);
    TVXOp_PushApi::initPush();
    EXPECT_TRUE(TVXOp_PushApi::serverPushes().empty());
    // The local push survives initPush; only the server list is emptied.
    EXPECT_EQ(TVXOp_PushApi::localPushes().size(), 1u);
    EXPECT_EQ(javaside::callsOf("clearAllPush").size(), 1u);
}

TEST(DeviceFacts, ForwardToTheJavaSideAndTakeItsDefaults)
{
    javaside::reset();
    JniHelper::setJavaVM(javaside::vm());
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getDeviceId", javaside::Value::ofString("dev-42"));
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getAppVerCode", javaside::Value::ofInt(12));
    EXPECT_EQ(TVXOp_Utils::getDeviceId(), "dev-42");
    // The IMEI call gives the same answer as the device id.
    EXPECT_EQ(TVXOp_Utils::getIMEI(), "dev-42");
    EXPECT_EQ(TVXOp_Utils::getAppVerCode(), 12);
    EXPECT_EQ(TVXOp_Utils::getAppVer(), "1.0.0");
    EXPECT_EQ(TVXOp_Utils::getApplicationName(), "Vireth");
    EXPECT_EQ(TVXOp_Utils::getOS(), "android");
    EXPECT_TRUE(TVXOp_Utils::isNetworkConnected());
    javaside::removeMethod("com/tvx/vireth2/DevInfo", "getDeviceId");
    // With the Java method gone, the result is an empty string and not the earlier answer.
    EXPECT_EQ(TVXOp_Utils::getDeviceId(), "");
    // Drops the answers set here and brings the removed method back, so later tests start from the
    // defaults.
    javaside::reset();
}

TEST(DirectoryHelpers, CreateOneLevelAndRemoveTrees)
{
    std::string dir = testsupport::makeScratchDir();
    EXPECT_TRUE(TVXOp_Utils::createDirectory(dir + "one"));
    EXPECT_TRUE(TVXOp_Utils::createDirectory(dir + "one")); // already there
    // The parent "two" does not exist, and only the last level is created.
    EXPECT_FALSE(TVXOp_Utils::createDirectory(dir + "two/three"));
    testsupport::writeFile(dir + "one/a/b.txt", "x");
    // The folder still holds a subfolder with a file, so the removal has to go down the tree. Zero
    // means success, unlike the true returned by createDirectory.
    EXPECT_EQ(TVXOp_Utils::removeDiectory(dir + "one"), 0);
    EXPECT_FALSE(TVXOp_Utils::dirIsExist(dir + "one"));
    testsupport::writeFile(dir + "f.txt", "x");
    EXPECT_EQ(TVXOp_Utils::deleteFile(dir + "f.txt"), 0);
    EXPECT_FALSE(TVXOp_Utils::fileIsExist(dir + "f.txt"));
    testsupport::removeTree(dir);
}

} // namespace
