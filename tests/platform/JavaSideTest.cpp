/*
 * Checks the simulated Java side through the same JNI calls that the game makes. JniHelper
 * resolves a static method into an environment, class and method ID, the call goes through that
 * environment, and javaside supplies the answer and records the arguments. Answers, handlers,
 * pending exceptions and the recorded calls are shared state, so each test starts from a reset.
 */
#include <gtest/gtest.h>

#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

namespace {

class JavaSideTest : public ::testing::Test {
protected:
    // The VM has to be set again every time, since the lookup test leaves it null.
    void SetUp() override
    {
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
    }
};

TEST_F(JavaSideTest, LookupNeedsClassNameAndSignature)
{
    JniMethodInfo info;
    // Class, name and signature must all match: the real getChannel is not found under the return
    // type int, nor under another class.
    const struct {
        const char* cls;
        const char* name;
        const char* sig;
        bool found;
    } cases[] = {
        {"com/tvx/vireth2/DevInfo", "getChannel", "()Ljava/lang/String;", true},
        {"com/tvx/vireth2/DevInfo", "getChannel", "()I", false},
        {"com/tvx/vireth2/DevInfo", "getNothing", "()V", false},
        {"com/tvx/other/Class", "getChannel", "()Ljava/lang/String;", false},
        {"com/tvx/operation/OpSDK", "payBy3RD",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;)V",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniHelper::getStaticMethodInfo(info, c.cls, c.name, c.sig), c.found);
    }
    // The first case found this very method, so the failure comes from the missing VM alone.
    JniHelper::setJavaVM(nullptr);
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/tvx/vireth2/DevInfo", "getChannel", "()Ljava/lang/String;"));
}

TEST_F(JavaSideTest, CallsCarryTheirArgumentsAndAnswerConfiguredValues)
{
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getChannel", javaside::Value::ofString("tvx_test"));
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "com/tvx/vireth2/DevInfo", "getChannel", "()Ljava/lang/String;"));
    jstring s = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    EXPECT_EQ(JniHelper::jstring2string(s), "tvx_test");
    // JNI local references are released by hand here, the string as well as the class, because no
    // return to Java frees them.
    info.env->DeleteLocalRef(s);
    info.env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "com/tvx/operation/OpSDK", "startPush",
                                               "(ILjava/lang/String;Ljava/lang/String;I)V"));
    jstring title = info.env->NewStringUTF("t");
    jstring text = info.env->NewStringUTF("\xE4\xBD\xA0\xE5\xA5\xBD");
    // The variadic call checks no types, so the arguments must follow the signature: int, string,
    // string, int.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, 417, title, text, 1700000000);
    info.env->DeleteLocalRef(title);
    info.env->DeleteLocalRef(text);
    EXPECT_EQ(javaside::liveLocalRefs(), 0);

    // The strings' references are already deleted, so the record must hold its own copies. The
    // second string checks that multi-byte UTF-8 text comes through unchanged.
    auto pushes = javaside::callsOf("startPush");
    ASSERT_EQ(pushes.size(), 1u);
    ASSERT_EQ(pushes[0].args.size(), 4u);
    EXPECT_EQ(pushes[0].args[0].i, 417);
    EXPECT_EQ(pushes[0].args[1].s, "t");
    EXPECT_EQ(pushes[0].args[2].s, "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(pushes[0].args[3].i, 1700000000);
}

TEST_F(JavaSideTest, RegisteredHandlersAndExceptions)
{
    // Registering replaces the built-in answer for this signature, which the end of the test shows
    // to be 512.
    javaside::registerMethod("com/tvx/vireth2/DevInfo", "getAvailMemory", "()I",
                             [](const std::vector<javaside::Value>&) { return javaside::Value::ofInt(77); });
    javaside::raiseExceptionOn("com/tvx/vireth2/DevInfo", "getAvailMemory");
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "com/tvx/vireth2/DevInfo", "getAvailMemory", "()I"));
    // The raised exception does not suppress the handler's result: 77 comes back with an exception
    // pending.
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID), 77);
    EXPECT_TRUE(info.env->ExceptionCheck());
    info.env->ExceptionClear();
    EXPECT_FALSE(info.env->ExceptionCheck());
    // The exception was armed for one call only, so this second call leaves nothing pending.
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID), 77);
    EXPECT_FALSE(info.env->ExceptionCheck());

    javaside::removeMethod("com/tvx/vireth2/DevInfo", "getAvailMemory");
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/tvx/vireth2/DevInfo", "getAvailMemory", "()I"));
    // A reset brings back even a removed built-in method, together with its default answer.
    javaside::reset();
    EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, "com/tvx/vireth2/DevInfo", "getAvailMemory", "()I"));
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID), 512);
}

} // namespace
