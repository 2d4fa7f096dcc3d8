// The scripts' plane-get dialog: it opens on the parent's world, hands both
// texts back, runs the handler when the dialog goes, and wrong arguments
// raise the binding's error naming the function.
#include <gtest/gtest.h>

#include "Base/Element/LuaCallerElement.h"
#include "support/HangarFixture.h"
#include "support/ElementPackageSupport.h"

namespace {

class HangarScriptTest : public HangarTest {
protected:
    void SetUp() override
    {
        HangarTest::SetUp();
        // A fresh state in place of the one made before the Refs were
        // counted; it stays for the next test.
        lua = openElementPackageInFreshState();
        ScreenSetup::installScriptType();
        lua->pushObject(static_cast<BaseElement*>(world), "BaseElement");
        lua_setglobal(lua->getLuaState(), "w");
    }
    void TearDown() override
    {
        LuaCaller::setScriptTypeHook(nullptr);
        HangarTest::TearDown();
    }
    std::string run(const std::string& code) { return runExpectingOut(lua, code); }
    engine::LuaStack* lua = nullptr;
};

TEST_F(HangarScriptTest, ThePlaneGetDialogHandsItsTextsBackAndCallsBackWhenItGoes)
{
    EXPECT_EQ(run("local a, b = PlaneSelectElement:showPlaneGetDialog(w, 'plane1', '转化', function() out = 'closed' "
                  "end) out = a .. '|' .. b"),
              "plane1|转化");
    std::vector<BaseElement*> open = inWorld("scenes/planeGetDialog");
    ASSERT_EQ(1u, open.size());
    open[0]->RemoveSelf();
    EXPECT_EQ(run(""), "closed");

    for (const char* call : {"PlaneSelectElement:showPlaneGetDialog(w, 'plane1', '')",
                             "PlaneSelectElement:showPlaneGetDialog('w', 'plane1', '', function() end)",
                             "PlaneSelectElement:showPlaneGetDialog(w, 'plane1', '', function() end, 5)"}) {
        const std::string msg = run(std::string("local ok, err = pcall(function() ") + call +
                                    " end) out = tostring(ok) .. ' ' .. tostring(err)");
        EXPECT_NE(msg.find("false "), std::string::npos) << call;
        EXPECT_NE(msg.find("error in function 'showPlaneGetDialog'."), std::string::npos) << call << " -> " << msg;
    }
}

} // namespace
