// Local notices through the operations SDK to the Java side.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/App/CCUserDefaultEx.h"
#include "support/StaticDataScope.h"
#include "System/Model/PushModel.h"
#include "System/Operation/TVXOp_SDK.h"
#include "platform/jni/JavaSide.h"
#include "platform/jni/JniHelper.h"

namespace {

// The test calls setPush and reads back what arrived on the recorded Java side, turned into one
// text line per notice call. The way there leads through the notice rows of the static data, the
// user's push setting and the SDK's ids. The Java machine has to be set before the first call and
// is taken away again afterwards.
class PushModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        javaside::reset();
        JniHelper::setJavaVM(javaside::vm());
        PushModel::setBackend(PushModel::defaultBackend());
        CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", true);
    }
    void TearDown() override
    {
        // The setting lives in a shared store, and the test switches it off, so it is put back on
        // for whatever runs next.
        CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", true);
        JniHelper::setJavaVM(nullptr);
    }

    // "method id title text time" per Java call of a notice method.
    static std::vector<std::string> noticeCalls()
    {
        std::vector<std::string> out;
        for (const auto& c : javaside::calls()) {
            if (c.method != "startPush" && c.method != "cancelPush") continue;
            std::string line = c.method;
            // An argument of type 'S' is printed as text and the others as integers.
            for (const auto& a : c.args) line += " " + (a.type == 'S' ? a.s : std::to_string(a.i));
            out.push_back(line);
        }
        return out;
    }

private:
    // As a member, the static data is loaded before SetUp and dropped after TearDown.
    modeltest::StaticDataScope m_data{"catalogue"};
};

TEST_F(PushModelTest, NoticesByNameAndTime)
{
    const std::string id24 = std::to_string(TVXOp_SDK::pushId("hour24_push"));
    // A name without a row still has an id, which is what lets such a notice be cancelled.
    const std::string idNone = std::to_string(TVXOp_SDK::pushId("no_such_push"));
    struct Case {
        const char* name;
        int time;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"hour24_push", 1800000000, {"startPush " + id24 + " first title first text 1800000000"}}, // first row wins
        {"hour24_push", 0, {"startPush " + id24 + " first title first text 0"}},                   // only -1 cancels
        {"hour24_push", -1, {"cancelPush " + id24}},
        {"no_such_push", 5, {}},                        // no row, no call
        {"no_such_push", -1, {"cancelPush " + idNone}}, // cancelling needs no row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "@" + std::to_string(c.time));
        // Each case compares the complete list of calls, so those of the case before must be gone.
        javaside::clearCalls();
        PushModel::setPush(c.name, c.time);
        EXPECT_EQ(c.calls, noticeCalls());
    }

    // With notices switched off nothing is scheduled, but cancelling still works.
    CCUserDefaultEx::sharedUserDefault()->setBoolForKey("setting_push", false);
    javaside::clearCalls();
    PushModel::setPush("day7_push", 1800000000);
    PushModel::setPush("day7_push", -1);
    EXPECT_EQ((std::vector<std::string>{"cancelPush " + std::to_string(TVXOp_SDK::pushId("day7_push"))}),
              noticeCalls());
}

} // namespace
