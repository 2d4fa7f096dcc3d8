// The bundled start scene's own script: its step count, its steps after the
// four caches, and a failing step that is passed over.
#include <gtest/gtest.h>

#include "Base/Element/LuaCallerElement.h"
#include "start/StartSceneFixture.h"

namespace {

bool moduleLoaded(const char* chunk)
{
    lua_State* L = engine::LuaEngine::getInstance()->getLuaState();
    engine::LuaEngine::getInstance()->executeString(std::string("script_probe = ") + chunk + " ~= nil");
    lua_getglobal(L, "script_probe");
    const bool loaded = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return loaded;
}

TEST_F(StartSceneTest, TheBundledScriptAnnouncesItsStepsAndEndsTheLoading)
{
    EXPECT_EQ(start->getLuaModule(), "startScene");
    EXPECT_EQ(start->getLuaLoadingCount(), 3);
    engine::LuaEngine::getInstance()->executeString("lua.ghost = nil");
    chainEnds();
    ASSERT_TRUE(nettest::pumpUntil([this] { return goingHome(); }));
    EXPECT_EQ(gpLoadingDialog, nullptr) << "the script's last call closed the dialog";
    EXPECT_TRUE(moduleLoaded("lua.wingmansModel"));
    EXPECT_TRUE(moduleLoaded("lua.ghost and lua.ghost.ghostModel"));
}

TEST_F(StartSceneTest, AFailingScriptStepIsReportedAndTheLoadingGoesOn)
{
    engine::LuaEngine::getInstance()->executeString(
        "game_data = nil; game_data_init = function() error('broken table') end");
    chainEnds();
    // The step's error goes to the script's output; the player still gets home.
    ASSERT_TRUE(nettest::pumpUntil([this] { return goingHome(); }));
    EXPECT_EQ(gpLoadingDialog, nullptr);
    EXPECT_TRUE(moduleLoaded("lua.wingmansModel")) << "the later steps ran";
}

} // namespace
