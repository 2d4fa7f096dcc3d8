// The dynamic values and references that ask the ghost-mode script module.
#include "Base/Data/Param.h"
#include "engine/lua/LuaEngine.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <string>

namespace {

class GhostValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::LuaEngine::destroyInstance();
        ASSERT_EQ(engine::LuaEngine::getInstance()->executeString(
                      "lua = { ghost = { ghostModel = {\n"
                      "  get_boss_time = function(n) return n * 1.5 end,\n"
                      "  get_missile_time = function() return 2.25 end,\n"
                      "  get_boss = function(n) asked_boss = n; return 'boss_' .. n end,\n"
                      "} } }"),
                  0);
    }
    void TearDown() override { engine::LuaEngine::destroyInstance(); }

    float evaluated(const std::string& text)
    {
        Param p;
        EXPECT_TRUE(p.parse(text, 0, text.size())) << text;
        EXPECT_TRUE(p.isDynamic()) << text;
        p.evaluate(nullptr);
        EXPECT_EQ(p.intValue, static_cast<int>(p.value)) << text;
        return p.value;
    }

    int askedBoss()
    {
        lua_State* L = engine::LuaEngine::getInstance()->getLuaState();
        lua_getglobal(L, "asked_boss");
        int n = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : -1;
        lua_pop(L, 1);
        return n;
    }
};

} // namespace

TEST_F(GhostValuesTest, DelaysComeFromTheModuleAndIgnoreTheSign)
{
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"{ghost_boss_delay:2}", 3.0f},   {"-{ghost_boss_delay:2}", 3.0f},
        {"{ghost_boss_delay:x}", 1.5f},   // n defaults to 1
        {"{ghost_boss_delay:3.9}", 4.5f}, // n read as an integer
        {"{ghost_missile_delay}", 2.25f}, {"-{ghost_missile_delay}", 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(evaluated(c.text), c.expected);
    }
}

TEST_F(GhostValuesTest, BossReferenceAsksTheModuleAndKeepsItselfWithoutAnEnemy)
{
    struct Case {
        const char* text;
        int asked;
    } cases[] = {
        {"{ghost_boss:2}:boss", 2},
        {"{ghost_boss:abc}:", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CName ref;
        ref.parse(c.text);
        ASSERT_TRUE(ref.hasResolver());
        const CName before = ref;
        ref.resolve(nullptr);
        EXPECT_EQ(askedBoss(), c.asked);
        // The enemies model holds no "boss_<n>": the reference stays as it was.
        EXPECT_EQ(ref.key, before.key);
        EXPECT_EQ(ref.group, before.group);
        EXPECT_EQ(ref.iname, before.iname);
    }
}
