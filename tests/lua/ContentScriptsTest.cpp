// The bundled scripts hold every function native code calls into, and the
// ghost raid module answers as the stage data and the sortie expect.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "Base/Element/LuaCallerElement.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/FileUtils.h"

namespace {

// Loads the bundled Lua scripts into a fresh engine for each test and checks them from the native
// side, through LuaCaller and the raw Lua state. SetUp points the shared file utilities at the
// assets folder before the engine is created, and TearDown destroys the engine before it puts the
// old paths back. The tests check that the functions exist, then the rolls and results of the
// ghost module, then single wingman values. Checks that use the raw stack leave it empty, which
// some tests verify at their end.
class ContentScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        m_savedRoot = fu->getAssetRoot();
        m_savedPaths = fu->getSearchPaths();
        // With no search paths left, files resolve against the asset root alone, and purging the
        // cache drops entries found through earlier paths.
        fu->setSearchPaths({});
        fu->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        fu->purgeCachedEntries();
        // Destroying the engine discards modules and globals left by earlier code, so stack and L
        // belong to a new state and are valid for this test only.
        engine::LuaEngine::destroyInstance();
        stack = engine::LuaEngine::getInstance()->getLuaStack();
        L = stack->getLuaState();
    }
    void TearDown() override
    {
        engine::LuaEngine::destroyInstance();
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        fu->setAssetRoot(m_savedRoot);
        fu->setSearchPaths(m_savedPaths);
        fu->purgeCachedEntries();
    }

    // The type of lua.<module>.<function> after loading the module.
    int moduleFieldType(const std::string& module, const std::string& function)
    {
        LuaCaller::loadModule(module);
        lua_getglobal(L, "lua");
        // The global lua must be a table by now: indexing nil here would raise a Lua error outside
        // any protected call.
        lua_getfield(L, -1, module.c_str());
        int type = LUA_TNIL;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, function.c_str());
            type = lua_type(L, -1);
        }
        // Clears the whole stack, not just the values pushed here, so a caller must not keep
        // anything on it.
        lua_settop(L, 0);
        return type;
    }

    // Collects the names in the enemy table. A missing or broken file gives an empty set, so the
    // caller asserts that there are names before it compares with them.
    static std::set<std::string> enemyNames()
    {
        std::string text = engine::FileUtils::getInstance()->getStringFromFile("data/data_enemy.json");
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        std::set<std::string> names;
        if (!doc.IsArray()) return names;
        for (const auto& row : doc.GetArray())
            if (row.IsObject() && row.HasMember("name") && row["name"].IsString())
                names.insert(row["name"].GetString());
        return names;
    }

    engine::LuaStack* stack = nullptr;
    lua_State* L = nullptr;

private:
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

TEST_F(ContentScriptsTest, EveryFunctionNativeCodeCallsIsThere)
{
    LuaCaller::runFile("lua/game_data.lua");
    lua_getglobal(L, "game_data_init");
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);

    const char* const wingmen[] = {"getAttack",          "getCritical",     "getHp",          "getDefence",
                                   "getDodge",           "getHealing",      "getScore",       "getTotalForce",
                                   "getAttackSourceAdd", "getDefSourceAdd", "getHpSourceAdd", "getUpCname",
                                   "getDownCname",       "getStar",         "getIbreak"};
    for (const char* f : wingmen) EXPECT_EQ(moduleFieldType("wingmansModel", f), LUA_TFUNCTION) << f;
    // The ghost module sits two tables deep.
    const char* const ghost[] = {"get_boss_time", "get_missile_time", "get_boss",
                                 "rand_boss",     "get_hp_rate",      "is_plane_dead"};
    for (const char* f : ghost) {
        // The nested lookup runs as Lua code, where a failed assert makes executeString return
        // something other than 0.
        LuaCaller::loadModule("ghost.ghostModel");
        ASSERT_EQ(stack->executeString(std::string("assert(type(lua.ghost.ghostModel.") + f + ") == 'function')"), 0)
            << f;
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ContentScriptsTest, GhostRaidBossesDelaysAndLostPlanes)
{
    const std::string m = "ghost.ghostModel";
    const std::set<std::string> enemies = enemyNames();
    ASSERT_FALSE(enemies.empty());
    for (int seed : {1, 2, 3, 4}) {
        // Fixed seeds make each roll repeatable, and four of them try several boss orders.
        ASSERT_EQ(stack->executeString("math.randomseed(" + std::to_string(seed) + ")"), 0);
        // Rolls the order that get_boss reads below, so it has to come first.
        LuaCaller::callLuaModuleFunc<int>(m, "rand_boss");
        // Each boss of the rolled order is an enemy of the tables, each once.
        std::string first = LuaCaller::callLuaModuleFunc<std::string>(m, "get_boss", 1);
        std::string second = LuaCaller::callLuaModuleFunc<std::string>(m, "get_boss", 2);
        EXPECT_EQ(enemies.count(first), 1u) << first;
        EXPECT_EQ(enemies.count(second), 1u) << second;
        EXPECT_NE(first, second);
    }
    // A position past the rolled order gives an empty name rather than an error.
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<std::string>(m, "get_boss", 9), "");
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "get_boss_time", 1), 4.0f);
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "get_boss_time", 2), 10.0f);
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "get_missile_time"), 2.5f);

    // Checked before set_result, which changes the module's state: the rate starts at 1.0 with no
    // plane lost.
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "get_hp_rate"), 1.0f);
    EXPECT_FALSE(LuaCaller::callLuaModuleFunc<bool>(m, "is_plane_dead", "plane1"));
    // Goes through Lua source because the second argument is a Lua table of lost planes. One win
    // raises the rate from 1.0 to 1.1, and only the listed plane1 counts as dead.
    ASSERT_EQ(stack->executeString("lua.ghost.ghostModel.set_result(true, {'plane1'})"), 0);
    EXPECT_TRUE(LuaCaller::callLuaModuleFunc<bool>(m, "is_plane_dead", "plane1"));
    EXPECT_FALSE(LuaCaller::callLuaModuleFunc<bool>(m, "is_plane_dead", "plane2"));
    // 1.1 has no exact binary form, so the comparison allows for rounding, unlike the exact 1.0
    // above.
    EXPECT_FLOAT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "get_hp_rate"), 1.1f);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ContentScriptsTest, WingmanIconAndBattleValues)
{
    const std::string m = "wingmansModel";
    // The star comes back as text while getIbreak gives a number, so each call names the type it
    // expects.
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<std::string>(m, "getStar", "wing_hawk"), "2");
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<int>(m, "getIbreak", "wing_hawk"), 3);
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "getAttack", "wing_owl"), 25.0f);
    EXPECT_FLOAT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "getCritical", "wing_owl"), 0.04f);
    // An unknown wingman gives the zero of every value.
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<std::string>(m, "getStar", "nobody"), "0");
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>(m, "getAttack", "nobody"), 0.0f);
    // The showcase passes a level as well.
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<std::string>(m, "getUpCname", "wing_hawk", 3), "planes/wing_hawk_up");
}

} // namespace
