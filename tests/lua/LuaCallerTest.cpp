/*
 * Checks the bridge through which C++ calls Lua: global functions, hooks named after an element's
 * module, functions inside module tables and functions stored on an element's own script object. A
 * call pushes its arguments, runs the function and converts the result to the requested C++ type,
 * and a missing or failing function gives that type's default. The tests share one rule, that a
 * call leaves the Lua stack as it found it, so many of them end by checking the stack's height.
 * The other tests cover the script type an element is pushed under, what becomes of its script
 * value when it dies, and running files.
 */
#include <gtest/gtest.h>

#include "support/ScratchAssets.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/Lua/ElementScriptTypes.h"
#include "Base/Element/LuaCallerElement.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/FileUtils.h"

#include <tolua++.h>

#include <memory>

namespace {

// Each test starts with a new Lua state, a scratch asset folder for script files and one element
// whose module is "shop".
class LuaCallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A state left by an earlier suite would bring its globals along, so it is dropped before
        // the new one is made by getInstance below.
        engine::LuaEngine::destroyInstance();
        assets.reset(new testsupport::ScratchAssets());
        dir = assets->dir;
        stack = engine::LuaEngine::getInstance()->getLuaStack();
        L = stack->getLuaState();
        // The element types must be known to the state before the first element is pushed into it.
        registerElementScriptTypes(L);
        element = new BaseElement();
        // The module name is the prefix of the hooks: the suffix "_init" makes the call look for
        // the global function shop_init.
        element->setLuaModule("shop");
    }
    void TearDown() override
    {
        // The element goes while the state still exists, because its destruction also clears its
        // script value there. The scratch files are removed last.
        element->release();
        engine::LuaEngine::destroyInstance();
        assets.reset();
    }
    // ASSERT_EQ returns only from this helper, so a test goes on after a chunk that failed.
    void run(const std::string& code) { ASSERT_EQ(stack->executeString(code), 0) << code; }
    std::unique_ptr<testsupport::ScratchAssets> assets;
    std::string dir;
    std::vector<std::string> savedPaths;
    engine::LuaStack* stack = nullptr;
    // Borrowed from the stack object, and valid only until the engine instance is destroyed.
    lua_State* L = nullptr;
    BaseElement* element = nullptr;
};

// Covers the two plain ways of calling, by global name and by module plus suffix. A missing
// function, a value that is no function and a raised error all give 0.
TEST_F(LuaCallerTest, GlobalAndHookCallsGiveResultsOrDefaults)
{
    run("function answer() return 42 end\n"
        "function shop_init(e) seen = e; return 7 end\n"
        "function shop_do(e, what) did = what; return #what end\n"
        "function shop_bad(e) error('hook failed') end\n"
        "shop_table = {}");
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("answer"), 42);
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("missing"), 0);
    EXPECT_EQ(LuaCaller::callLuaFunc<int>(element, "_init"), 7);
    // The element is passed first and the extra arguments follow it. The hook returns the length
    // of "fire", which is 4.
    EXPECT_EQ(LuaCaller::callLuaFunc<int>(element, "_do", std::string("fire")), 4);
    EXPECT_EQ(LuaCaller::callLuaFunc<int>(element, "_table"), 0); // not a function: popped
    {
        testsupport::LogCapture log;
        EXPECT_EQ(LuaCaller::callLuaFunc<int>(element, "_bad"), 0);
        EXPECT_TRUE(log.contains("hook failed"));
    }
    // The hook saw the element itself, typed as a BaseElement.
    lua_getglobal(L, "seen");
    // Index 1 counts from the bottom, so this works only because the calls above left the stack
    // empty before "seen" was pushed.
    EXPECT_EQ(LuaCaller::getReturnVal<BaseElement*>(1), element);
    lua_pop(L, 1);
    // No module: nothing is called.
    BaseElement* plain = new BaseElement();
    EXPECT_EQ(LuaCaller::callLuaFunc<int>(plain, "_init"), 0);
    EXPECT_EQ(LuaCaller::callLuaTableFunc(plain, "showPlane", "a", "b"), 0);
    plain->release();
    // One check for the whole test: a call that left a value behind, even on a failing path, would
    // show here.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCallerTest, ResultConversionsFollowTheRules)
{
    run("function num() return 3.75 end\n"
        "function numtext() return '12' end\n"
        "function one() return 1 end\n"
        "function yes() return true end\n"
        "function tbl() return {} end\n"
        "function obj(e) return e end");
    // The same 3.75 is read as 3 for an int, as 3.75 for a float and as "3.75" for a string, so
    // the requested type alone decides the conversion.
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("num"), 3);
    EXPECT_EQ(LuaCaller::callLuaFunc<float>("num"), 3.75f);
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("numtext"), 12);
    // Numbers outside the int range clamp, NaN reads 0, negatives truncate toward zero.
    run("function huge() return 1e300 end\n"
        "function tiny() return -1e300 end\n"
        "function nan() return 0/0 end\n"
        "function neg() return -2.9 end");
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("huge"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as one literal.
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("tiny"), -2147483647 - 1);
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("nan"), 0);
    EXPECT_EQ(LuaCaller::callLuaFunc<int>("neg"), -2);
    EXPECT_EQ(LuaCaller::callLuaFunc<std::string>("num"), "3.75");
    EXPECT_FALSE(LuaCaller::callLuaFunc<bool>("one")); // a number is not a boolean
    EXPECT_TRUE(LuaCaller::callLuaFunc<bool>("yes"));
    EXPECT_EQ(LuaCaller::callLuaFunc<std::string>("tbl"), "");
    EXPECT_EQ(LuaCaller::callLuaFunc<BaseElement*>("tbl"), nullptr);
    // With a traceback handler defined, an element result still comes back.
    run("function __G__TRACKBACK__(m) return m end");
    // The function is pushed first and its arguments after it. The count given to executeFunction
    // tells it how far below the top the function sits.
    lua_getglobal(L, "obj");
    LuaCaller::pushParam(element);
    EXPECT_EQ(LuaCaller::executeFunction<BaseElement*>(1), element);
    // A slot that holds no function gives the default and is cleaned away.
    lua_pushinteger(L, 5);
    lua_pushinteger(L, 6);
    // With one argument, the slot below it holds the 5, which is no function. Both numbers have to
    // go, or the stack would grow with each failed call.
    EXPECT_EQ(LuaCaller::executeFunction<int>(1), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCallerTest, ModulesLoadOnceThroughTheSearchPath)
{
    // The module name ghost.ghostModel stands for the file lua/ghost/ghostModel.lua and also for
    // the global table lua.ghost.ghostModel, which the file has to fill in itself. The counter
    // goes up each time the file runs.
    testsupport::writeFile(dir + "lua/ghost/ghostModel.lua", "loads = (loads or 0) + 1\n"
                                                             "lua = lua or {}; lua.ghost = lua.ghost or {}\n"
                                                             "lua.ghost.ghostModel = {\n"
                                                             "  get_boss = function(n) return 'boss_' .. n end,\n"
                                                             "  get_boss_time = function(n) return n * 1.5 end,\n"
                                                             "  get_missile_time = function() return 2.25 end,\n"
                                                             "  speed_of = function(name) return #name end,\n"
                                                             "  broken = function() error('model failed') end }\n");
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<std::string>("ghost.ghostModel", "get_boss", 3), "boss_3");
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>("ghost.ghostModel", "get_boss_time", 2), 3.0f);
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>("ghost.ghostModel", "get_missile_time"), 2.25f);
    // The same 2.25 as above, cut down to 2 because an int was asked for.
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<int>("ghost.ghostModel", "get_missile_time"), 2);
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>("ghost.ghostModel", "speed_of", "abc"), 3.0f);
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>("ghost.ghostModel", "no_such"), 0.0f);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(LuaCaller::callLuaModuleFunc<float>("ghost.ghostModel", "broken"), 0.0f);
        EXPECT_TRUE(log.contains("model failed"));
    }
    lua_getglobal(L, "loads");
    // Seven calls went to the module, including the missing and the failing function, yet its file
    // ran once.
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(LuaCaller::callLuaModuleFunc<std::string>("wingmansModel", "getUpCname", "w1"), "");
        // A module without a file gives the default, and the log names the path that was looked
        // for.
        EXPECT_TRUE(log.contains("lua/wingmansModel.lua"));
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCallerTest, NestedCallsKeepTheCallersStack)
{
    // The module table is built by hand and no file is written for it, so the call has to work
    // with the table that is already there.
    run("lua = { m = { f = function(x) return x + 1 end } }");
    // Stands for whatever a running caller keeps on the stack. Neither the call nor loadModule may
    // remove or move it.
    lua_pushstring(L, "caller's value");
    EXPECT_EQ(LuaCaller::callLuaModuleFunc<int>("m", "f", 41), 42);
    LuaCaller::loadModule("m");
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "caller's value");
    lua_pop(L, 1);
}

TEST_F(LuaCallerTest, TableFunctionsLiveOnTheElementsScriptObject)
{
    LuaCaller::pushParam(element);
    lua_setglobal(L, "dialog");
    // The function is stored as a field of the element's script value, not in a global or a
    // module. It returns 5 only if the self it receives is that same value, so the result also
    // proves identity.
    run("function dialog.showPlane(self, a, b) shown = a .. '+' .. b; return self == dialog and 5 or 0 end");
    EXPECT_EQ(LuaCaller::callLuaTableFunc(element, "showPlane", "p1", std::string("p2")), 5);
    lua_getglobal(L, "shown");
    EXPECT_STREQ(lua_tostring(L, -1), "p1+p2");
    lua_pop(L, 1);
    // Nothing named "setall" was put on the object, so the call gives 0.
    EXPECT_EQ(LuaCaller::callLuaTableFunc(element, "setall", "x"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

// A plain C function registered with Lua cannot capture anything, so the test hands it the element
// through this global and clears it at the end.
BaseElement* gDialog = nullptr;

// A native operation that scripts call and that calls back into a script object.
int nativeShowPlane(lua_State* L)
{
    // Null when the argument is neither text nor a number, which is why the call below falls back
    // to an empty string. The text stays valid during the nested call because the argument remains
    // in slot 1.
    const char* a = lua_tostring(L, 1);
    int result = LuaCaller::callLuaTableFunc(gDialog, "showPlane", a ? a : "", "from native");
    lua_pushinteger(L, result + 100);
    return 1;
}

// Here the call into the object starts while a script is already running: C++ calls outer, outer
// calls the native function, and that calls showPlane on the same state.
TEST_F(LuaCallerTest, TableFunctionsRunTheSameWhenReachedFromAScript)
{
    gDialog = element;
    LuaCaller::pushParam(element);
    lua_setglobal(L, "dialog");
    lua_pushcfunction(L, nativeShowPlane);
    lua_setglobal(L, "showPlaneGetDialog");
    run("function dialog.showPlane(self, a, b) shown = a .. '+' .. b; return self == dialog and 5 or 0 end\n"
        "function outer(x) local r = showPlaneGetDialog(x); return r * 2 end");
    lua_getglobal(L, "outer");
    lua_pushstring(L, "p9");
    // showPlane returns 5, the native function adds 100 to make 105, and outer doubles it to 210.
    // Each layer changes the number, so a skipped one would be noticed.
    EXPECT_EQ(LuaCaller::executeFunction<int>(1), 210);
    lua_getglobal(L, "shown");
    EXPECT_STREQ(lua_tostring(L, -1), "p9+from native");
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
    // TearDown releases the element, so the pointer must not outlive the test.
    gDialog = nullptr;
}

TEST_F(LuaCallerTest, ElementsArePushedByTheirClassTypeWhenKnown)
{
    element->setClsType("MaterialIcon");
    // The class type is set but the state does not know it yet, so the base type is used.
    EXPECT_EQ(LuaCaller::scriptTypeOf(element), "BaseElement");
    // Registers the type by hand with BaseElement as its base. The class has to be declared
    // between the begin and end calls of the module.
    tolua_usertype(L, "MaterialIcon");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "MaterialIcon", "MaterialIcon", "BaseElement", nullptr);
    tolua_endmodule(L);
    EXPECT_EQ(LuaCaller::scriptTypeOf(element), "MaterialIcon");
    element->setClsType("");
    EXPECT_EQ(LuaCaller::scriptTypeOf(element), "BaseElement");
}

TEST_F(LuaCallerTest, TheScreenLayersHookNamesTypesTheScriptsDoNotKnow)
{
    // The screen layer answers "UIElement" for its elements; an unknown class
    // type then falls back to it, a known one still wins, and an empty answer
    // leaves "BaseElement".
    LuaCaller::setScriptTypeHook([this](BaseElement* e) { return e == element ? "Node" : ""; });
    element->setClsType("NoSuchScreen");
    EXPECT_EQ(LuaCaller::scriptTypeOf(element), "Node");
    element->setClsType("BaseElement");
    EXPECT_EQ(LuaCaller::scriptTypeOf(element), "BaseElement");
    BaseElement* other = new BaseElement();
    other->setClsType("NoSuchScreen");
    EXPECT_EQ(LuaCaller::scriptTypeOf(other), "BaseElement");
    other->release();
    LuaCaller::setScriptTypeHook(nullptr);
    element->setClsType("NoSuchScreen");
    EXPECT_EQ(LuaCaller::scriptTypeOf(element), "BaseElement");
}

TEST_F(LuaCallerTest, DestroyedElementsLeaveTheScripts)
{
    BaseElement* doomed = new BaseElement();
    doomed->setLuaModule("x");
    LuaCaller::pushParam(doomed);
    lua_setglobal(L, "doomed");
    // Setting a field gives the script value data of its own, so the global refers to an object
    // that was really in use before the element died.
    run("doomed.note = 'kept'");
    doomed->release();
    lua_getglobal(L, "doomed");
    // The Lua variable still holds its value, but the native pointer inside it is now null, so
    // scripts cannot reach freed memory through it.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), nullptr);
    lua_pop(L, 1);
}

TEST_F(LuaCallerTest, RunFileReportsFailuresAndGoesOn)
{
    testsupport::writeFile(dir + "lua/screens/shop.lua", "function shop_onExit(e) return 3 end");
    testsupport::writeFile(dir + "lua/bad.lua", "function (");
    // Running the file defines the global shop_onExit, which the next line reaches through the
    // module name "shop".
    LuaCaller::runFile("lua/screens/shop.lua");
    EXPECT_EQ(LuaCaller::callLuaFunc<int>(element, "_onExit"), 3);
    testsupport::LogCapture log;
    LuaCaller::runFile("lua/bad.lua");
    // The syntax error ends up in the log under the file's name, and control returns to the
    // caller.
    EXPECT_TRUE(log.contains("bad.lua"));
}

} // namespace
