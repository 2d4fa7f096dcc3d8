/*
 * Gives elements a Lua file in their data and checks when the script's init, onEnter and onExit
 * functions are called, each found under the module name plus a suffix. Before the base set-up,
 * the fixture writes small scripts into a scratch folder; their functions count themselves in the
 * Lua global "calls", which the tests read back. All scripts of one test run in the same Lua
 * state, so counts add up across elements and a later script can replace a function of an earlier
 * one.
 */
#include <memory>
#include <string>

#include "Base/Data/Lua/ElementScriptTypes.h"
#include "Base/Element/LuaCallerElement.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/ElementFixture.h"
#include "support/ScratchAssets.h"

extern "C" {
#include <lua.h>
}

namespace {

class LuaHooksTest : public ElementTest {
protected:
    void SetUp() override
    {
        // Starts from a new Lua state, or the counts and functions left by an earlier test would
        // show up in this one. The types must be registered after this, as they belong to the
        // state.
        engine::LuaEngine::destroyInstance();
        assets.reset(new testsupport::ScratchAssets());
        dir = assets->dir;
        registerElementScriptTypes(engine::LuaEngine::getInstance()->getLuaState());
        // Every hook counts its calls in a global named after it and
        // remembers the class type of the element it was given.
        const char* counter = "calls = calls or {}\n"
                              "local function count(name, e)\n"
                              "  calls[name] = (calls[name] or 0) + 1\n"
                              "  last = e\n"
                              "end\n";
        // "calls = calls or {}" keeps the counts when a second script runs in the same state; a
        // plain "calls = {}" would reset them.
        testsupport::writeFile(dir + "lua/screens/shop.lua",
                               std::string(counter) + "function shop_init(e) count('shop_init', e); return 5 end\n"
                                                      "function shop_onEnter(e) count('shop_onEnter', e) end\n"
                                                      "function shop_onExit(e) count('shop_onExit', e) end\n");
        // Defines the same global shop_init as the other shop.lua but counts it as "other_init",
        // so a test can tell which definition ran. It has no enter or exit function.
        testsupport::writeFile(dir + "lua/other/shop.lua",
                               std::string(counter) + "function shop_init(e) count('other_init', e) end\n");
        testsupport::writeFile(dir + "lua/exitonly.lua",
                               std::string(counter) + "function exitonly_onExit(e) count('exitonly_onExit', e) end\n");
        // The functions count before they raise, which separates a hook that failed from one that
        // was never called.
        testsupport::writeFile(
            dir + "lua/broken.lua",
            std::string(counter) +
                "function broken_init(e) count('broken_init', e); error('init failed') end\n"
                "function broken_onEnter(e) count('broken_onEnter', e); error('enter failed') end\n");
        testsupport::writeFile(dir + "lua/syntax.lua", "function syntax_init(e) this is not lua\n");
        ElementTest::SetUp();
    }
    void TearDown() override
    {
        ElementTest::TearDown(); // the scene's elements leave it with the scripts still running
        engine::LuaEngine::destroyInstance();
        assets.reset();
    }
    // Gives 0 both when no script has created the table and when the name was never counted, since
    // lua_tointeger turns nil into 0. Every push is popped again, so the Lua stack stays level
    // between checks.
    int calls(const std::string& name)
    {
        lua_State* L = engine::LuaEngine::getInstance()->getLuaState();
        lua_getglobal(L, "calls");
        int n = 0;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, name.c_str());
            n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return n;
    }
    std::unique_ptr<testsupport::ScratchAssets> assets;
    std::string dir;
};

TEST_F(LuaHooksTest, ModuleNameIsTheFileNameWithoutFolderOrExtension)
{
    // The name runs from after the last slash to the last dot behind it: "a.b/c.d.lua" gives
    // "c.d", and the dot in the folder "lua.v2" cuts nothing off.
    const std::pair<const char*, const char*> cases[] = {
        {"lua/screens/shop.lua", "shop"},
        {"shop.lua", "shop"},
        {"lua/screens/shop", "shop"},
        {"a.b/c.d.lua", "c.d"},
        {"lua/noext.", "noext"},
        {"", ""},
        {"lua.v2/chapterStory", "chapterStory"},
    };
    for (const auto& c : cases) EXPECT_EQ(BaseElement::luaModuleName(c.first), c.second) << c.first;
}

TEST_F(LuaHooksTest, InitOnceEnterOnEveryEntryExitOnEveryExit)
{
    BaseElement* e = make(R"({"lua_file": "lua/screens/shop.lua"})");
    EXPECT_EQ(e->getLuaModule(), "shop");
    EXPECT_EQ(calls("shop_init"), 1);
    EXPECT_EQ(calls("shop_onEnter"), 1);
    EXPECT_EQ(calls("shop_onExit"), 0);

    // The extra reference keeps the element alive while it has no parent; the world holds it again
    // before the release.
    e->retain();
    e->removeFromParentAndCleanup(false);
    EXPECT_EQ(calls("shop_onExit"), 1);
    world->addChild(e);
    e->release();
    EXPECT_EQ(calls("shop_init"), 1);
    EXPECT_EQ(calls("shop_onEnter"), 2);
    EXPECT_EQ(calls("shop_onExit"), 1);

    // An element made outside the running scene enters when it is added.
    auto* later = new BaseElement();
    later->setWorld(worldToken());
    // Outside the scene only the init hook runs, so shop_init goes from 1 to 2 while shop_onEnter
    // stays at 2.
    later->init(data(R"({"lua_file": "lua/screens/shop.lua"})"));
    EXPECT_EQ(calls("shop_init"), 2);
    EXPECT_EQ(calls("shop_onEnter"), 2);
    world->addChild(later);
    later->release();
    EXPECT_EQ(calls("shop_onEnter"), 3);
}

TEST_F(LuaHooksTest, ScriptsWithOneBaseNameShareTheirHooks)
{
    BaseElement* first = make(R"({"lua_file": "lua/screens/shop.lua"})");
    BaseElement* second = make(R"({"lua_file": "lua/other/shop.lua"})");
    EXPECT_EQ(first->getLuaModule(), second->getLuaModule());
    EXPECT_EQ(calls("shop_init"), 1);
    EXPECT_EQ(calls("other_init"), 1);
    // The script run last defined shop_init; the enter hook is still the first one's.
    BaseElement* third = make(R"({"lua_file": "lua/screens/shop.lua"})");
    // Running the first script again for the third element put its own shop_init back, so this
    // count rises and not "other_init".
    EXPECT_EQ(calls("shop_init"), 2);
    // One for each element: the second one's script has no shop_onEnter, so it called the global
    // that the first script left.
    EXPECT_EQ(calls("shop_onEnter"), 3);
    (void)third;
}

TEST_F(LuaHooksTest, MissingHooksFilesAndErrorsLeaveTheElementGoingOn)
{
    testsupport::LogCapture log;
    BaseElement* exitOnly = make(R"({"lua_file": "lua/exitonly.lua"})");
    EXPECT_EQ(exitOnly->getLuaModule(), "exitonly");
    exitOnly->RemoveSelf();
    EXPECT_EQ(calls("exitonly_onExit"), 1);

    BaseElement* broken = make(R"({"lua_file": "lua/broken.lua", "v": 1, "direction": 0})");
    EXPECT_EQ(calls("broken_init"), 1);
    EXPECT_EQ(calls("broken_onEnter"), 1);
    EXPECT_TRUE(log.contains("init failed"));
    EXPECT_TRUE(log.contains("enter failed"));
    // The suffix is joined to the module name, so this runs broken_init once more, and it raises
    // again.
    EXPECT_EQ(LuaCaller::callLuaFunc<int>(broken, "_init"), 0); // the default result
    // Two frames give x = 1 at speed 1, not 2, because updates start in the frame after
    // initialisation.
    frames(2);
    EXPECT_EQ(broken->getPositionX(), 1.0f); // initialised and updating

    // The module name comes from the path alone, so it is set even when the script cannot be
    // compiled or found.
    BaseElement* syntax = make(R"({"lua_file": "lua/syntax.lua"})");
    EXPECT_EQ(syntax->getLuaModule(), "syntax");
    EXPECT_TRUE(log.contains("syntax.lua"));
    BaseElement* missing = make(R"({"lua_file": "lua/nowhere.lua"})");
    EXPECT_EQ(missing->getLuaModule(), "nowhere");
    EXPECT_TRUE(log.contains("nowhere.lua"));
    BaseElement* none = make();
    EXPECT_EQ(none->getLuaModule(), "");
    frames(1);
}

TEST_F(LuaHooksTest, HooksReceiveTheElement)
{
    BaseElement* e = make(R"({"lua_file": "lua/screens/shop.lua"})");
    lua_State* L = engine::LuaEngine::getInstance()->getLuaState();
    lua_getglobal(L, "last");
    // shop_onEnter, the latest hook to run, stored its argument in "last"; a hook called without
    // the element would have left nil.
    EXPECT_TRUE(lua_isuserdata(L, -1));
    lua_pop(L, 1);
    (void)e;
}

} // namespace
