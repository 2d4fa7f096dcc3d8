/*
 * Checks the Lua host itself: finding and running script files, calling functions through the
 * stack or a stored handler, and mapping native addresses to script values. Running a chunk or
 * file gives 0 on success and 1 on failure, while calling a function gives its result as an int,
 * or 0 when there is none. In both cases errors go to the log instead of being thrown, and the
 * caller's stack is kept. Each test works on a new engine and on scratch folders that take the
 * place of the real asset root and search paths.
 */
#include <gtest/gtest.h>

#include <tolua++.h>

#include "support/ScratchDir.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/FileUtils.h"

using engine::FileUtils;
using engine::LuaEngine;

namespace {

// Points the shared FileUtils at a scratch tree for one test and puts the old settings back
// afterwards.
class LuaHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LuaEngine::destroyInstance();
        root = testsupport::makeScratchDir();
        fu = FileUtils::getInstance();
        // FileUtils is a process-wide singleton, so its settings are saved before they are
        // replaced and restored in TearDown.
        savedRoot = fu->getAssetRoot();
        savedPaths = fu->getSearchPaths();
        fu->setAssetRoot(root + "assets");
        // Earlier entries win, so the two download folders come before the packaged "lua" folder.
        fu->setSearchPaths({root + "download", root + "download/lua", "lua"});
        stack = LuaEngine::getInstance()->getLuaStack();
        L = stack->getLuaState();
    }
    void TearDown() override
    {
        LuaEngine::destroyInstance();
        fu->setAssetRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
        testsupport::removeTree(root);
    }
    // Gives 0 when the global is missing or not a number, and leaves the stack balanced.
    double globalNumber(const char* name)
    {
        lua_getglobal(L, name);
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    std::string root, savedRoot;
    std::vector<std::string> savedPaths;
    FileUtils* fu = nullptr;
    engine::LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

TEST_F(LuaHostTest, RequireResolvesDottedNamesAndDownloadsShadowPackagedFiles)
{
    testsupport::writeFile(root + "assets/lua/a/b.lua", "which = 'packaged'; return 1");
    ASSERT_EQ(stack->executeString("require('lua.a.b')"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_getglobal(L, "which");
    EXPECT_STREQ(lua_tostring(L, -1), "packaged");
    lua_pop(L, 1);

    // A downloaded copy on an earlier search path wins for a fresh state.
    testsupport::writeFile(root + "download/lua/a/b.lua", "which = 'downloaded'");
    // The earlier lookup may be remembered, so the cache is emptied to let the new file be found.
    fu->purgeCachedEntries();
    // require keeps loaded modules for the life of a state, so only a new state loads the name
    // again. The old stack and L die with the engine and have to be fetched anew.
    LuaEngine::destroyInstance();
    stack = LuaEngine::getInstance()->getLuaStack();
    L = stack->getLuaState();
    ASSERT_EQ(stack->executeString("require('lua.a.b')"), 0);
    lua_getglobal(L, "which");
    EXPECT_STREQ(lua_tostring(L, -1), "downloaded");
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, FailuresAreLoggedWithTheFileNameAndNeverThrow)
{
    testsupport::writeFile(root + "assets/lua/broken.lua", "x = = 1");
    testsupport::writeFile(root + "assets/lua/raises.lua", "error('boom from file')");
    // Each case holds a label, an action and a piece of text the log must contain. Dotted module
    // names show up in the log as paths, as in lua/no/such.lua.
    struct Case {
        const char* what;
        std::function<int()> run;
        const char* expected;
    } cases[] = {
        {"syntax error in a file", [&] { return stack->executeScriptFile("lua/broken.lua"); }, "broken.lua"},
        {"runtime error in a file", [&] { return stack->executeScriptFile("lua/raises.lua"); }, "boom from file"},
        {"missing file", [&] { return stack->executeScriptFile("lua/none.lua"); }, "lua/none.lua"},
        {"missing module", [&] { return stack->executeString("require('lua.no.such')"); }, "lua/no/such.lua"},
        {"broken module", [&] { return stack->executeString("require('lua.broken')"); }, "broken.lua"},
        {"bad text", [&] { return stack->executeString("local = "); }, "string"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        EXPECT_EQ(c.run(), 1);
        EXPECT_TRUE(log.contains(c.expected)) << (log.lines.empty() ? "" : log.lines.front());
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(LuaHostTest, ScriptTracebackHandlerSeesErrors)
{
    ASSERT_EQ(stack->executeString("seen = nil; function __G__TRACKBACK__(m) seen = m; return 'handled: ' .. m end"),
              0);
    testsupport::LogCapture log;
    // The handler both sees the message and changes it: "seen" holds the raw error, while the log
    // gets the text the handler returned.
    EXPECT_EQ(stack->executeString("error('oops')"), 1);
    lua_getglobal(L, "seen");
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("oops"), std::string::npos);
    lua_pop(L, 1);
    EXPECT_TRUE(log.contains("handled: "));
}

TEST_F(LuaHostTest, ExecuteFunctionReadsNumbersAndBooleansAndRestoresTheStack)
{
    ASSERT_EQ(stack->executeString("function f(a, b) return a + b end\n"
                                   "function t() return true end\n"
                                   "function s() return 'x' end\n"
                                   "function e() error('bad') end"),
              0);
    // Stays below each of the calls and must be the only value left at the end.
    lua_pushinteger(L, 99); // something of the caller's below the call
    lua_getglobal(L, "f");
    stack->pushInt(2);
    stack->pushFloat(3.5f);
    // 2 + 3.5 is 5.5, which is cut to 5. A true result counts as 1 and the text 'x' as 0.
    EXPECT_EQ(stack->executeFunction(2), 5);
    EXPECT_EQ(stack->executeGlobalFunction("t"), 1);
    EXPECT_EQ(stack->executeGlobalFunction("s"), 0);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(stack->executeGlobalFunction("e"), 0);
        EXPECT_TRUE(log.contains("bad"));
    }
    EXPECT_EQ(stack->executeGlobalFunction("undefined"), 0);
    // Takes the place of the function in a call without arguments, and must be removed just like a
    // real one.
    lua_pushinteger(L, 1); // not a function
    EXPECT_EQ(stack->executeFunction(0), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 99);
}

TEST_F(LuaHostTest, FunctionHandlersStayValid)
{
    ASSERT_EQ(stack->executeString("function twice(n) return n * 2 end"), 0);
    lua_getglobal(L, "twice");
    // Stores a reference to the function at the top and returns its number. The stack copy is
    // popped afterwards, since the reference does not depend on it.
    int handler = stack->refFunction(-1);
    lua_pop(L, 1);
    ASSERT_GT(handler, 0);
    // Clears the global and forces a collection, so the handler's reference is all that keeps the
    // function alive.
    ASSERT_EQ(stack->executeString("twice = nil; collectgarbage()"), 0);
    stack->pushInt(21);
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 1), 42);
    // A number that was never handed out gives 0 and no crash.
    EXPECT_EQ(stack->executeFunctionByHandler(handler + 100, 0), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHostTest, StringsKeepZeroBytesWhenGivenALength)
{
    // With a length, all three bytes are kept. Without one the text ends at the first zero byte,
    // so only "a" remains.
    stack->pushString("a\0b", 3);
    size_t len = 0;
    lua_tolstring(L, -1, &len);
    EXPECT_EQ(len, 3u);
    stack->pushString("a\0b");
    lua_tolstring(L, -1, &len);
    EXPECT_EQ(len, 1u);
    stack->clean();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHostTest, CjsonIsOpened)
{
    // t.a[2] is 2 and the encoded empty table is "{}" with length 2, so n becomes 4. Both decoding
    // and encoding have to work for that.
    ASSERT_EQ(
        stack->executeString("local t = require('cjson').decode('{\"a\":[1,2]}'); n = t.a[2] + #cjson.encode({})"), 0);
    EXPECT_EQ(globalNumber("n"), 4.0);
}

TEST_F(LuaHostTest, ObjectMapKeepsIdentityAndForgetsDeadObjects)
{
    // Only the address of this int matters: it serves as the identity of a native object.
    int objectA = 0;
    stack->pushObject(&objectA, "Node");
    stack->pushObject(&objectA, "Node");
    // Pushing the same address twice gives one script value, which lets scripts compare objects
    // and keep fields on them.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_setglobal(L, "obj");
    lua_pop(L, 1);
    // The field is kept with the script value, not in the native object, so it must disappear
    // along with the mapping.
    ASSERT_EQ(stack->executeString("obj.extra = 5; assert(obj.extra == 5)"), 0);
    stack->pushObject(nullptr, "Node");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    stack->removeScriptObjectByObject(&objectA);
    lua_getglobal(L, "obj");
    // The old script value still exists in "obj", but it no longer points to anything native.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), nullptr);
    lua_pop(L, 1);
    // A new object at the same address does not inherit the old peer table.
    stack->pushObject(&objectA, "Node");
    lua_setglobal(L, "fresh");
    // Memory can be reused for a new object, so the same address must now give a different script
    // value without the old field.
    ASSERT_EQ(stack->executeString("assert(fresh.extra == nil); assert(fresh ~= obj)"), 0);
    EXPECT_TRUE(stack->isTypeRegistered("NodeRGBA"));
    EXPECT_FALSE(stack->isTypeRegistered("NoSuchType"));
}

} // namespace
