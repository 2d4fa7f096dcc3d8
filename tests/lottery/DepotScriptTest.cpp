// The scripts' batch oil offer: its handler runs at once when no oil is held,
// after the reply when it was confirmed, and wrong arguments raise the
// binding's error naming the function.
#include <gtest/gtest.h>

#include "Base/Element/LuaCallerElement.h"
#include "LotteryFixture.h"
#include "System/Screens/DepotSaleConfirm.h"
#include "support/ElementPackageSupport.h"

namespace {

// Calls the batch oil offer from Lua and reads the outcome back through the script variable out.
// SetUp starts a fresh Lua state on top of the lottery fixture and then installs the script type;
// TearDown clears the hook before it destroys the engine.
class DepotScriptTest : public LotteryTest {
protected:
    void SetUp() override
    {
        LotteryTest::SetUp();
        lua = openElementPackageInFreshState();
        ScreenSetup::installScriptType();
    }
    void TearDown() override
    {
        LuaCaller::setScriptTypeHook(nullptr);
        engine::LuaEngine::destroyInstance();
        LotteryTest::TearDown();
    }
    std::string run(const std::string& code) { return runExpectingOut(lua, code); }
    engine::LuaStack* lua = nullptr;
};

TEST_F(DepotScriptTest, TheHandlerRunsOnceTheOfferIsDoneWith)
{
    EXPECT_EQ(run("out = '' DepotSaleConfirm:importAllExp(function() out = 'done' end)"), "done");

    hold({{"oil_small", 2}});
    // The result is still empty because the handler waits for the confirmation and its reply.
    EXPECT_EQ(run("out = '' DepotSaleConfirm:importAllExp(function() out = 'poured' end)"), "");
    auto* dialog = opened<DepotSaleConfirm>("scenes/DepotSaleConfirm");
    ASSERT_NE(dialog, nullptr);
    reply(10028, "", {{"oil_small", 0}, {"exp", 400}});
    click(dialog, "btn_confirm");
    // Empty code leaves out as it was, so this polls the value the handler will set.
    ASSERT_TRUE(until([&] { return run("") == "poured"; }));

    // The calls cover a missing handler, a wrong type and one argument too many. pcall turns the
    // raised error into text that can be searched.
    for (const char* call : {"DepotSaleConfirm:importAllExp()", "DepotSaleConfirm:importAllExp(1)",
                             "DepotSaleConfirm:importAllExp(function() end, 2)"}) {
        const std::string msg = run(std::string("local ok, err = pcall(function() ") + call +
                                    " end) out = tostring(ok) .. ' ' .. tostring(err)");
        EXPECT_NE(msg.find("false "), std::string::npos) << call;
        EXPECT_NE(msg.find("error in function 'importAllExp'."), std::string::npos) << call << " -> " << msg;
    }
}

} // namespace
