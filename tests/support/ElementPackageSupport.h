#pragma once
// Opens the whole "Element" script package (generated classes and the
// hand-written functions) in the engine's fresh script state.

#include "Base/Data/Lua/ElementPackage.h"
#include "System/Script/ElementBindings.h"
#include "System/Script/ElementManual.h"
#include "System/Script/EngineBindings.h"
#include "engine/lua/LuaEngine.h"

#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

inline engine::LuaStack* openElementPackageInFreshState()
{
    engine::LuaEngine::destroyInstance();
    engine::LuaStack* lua = engine::LuaEngine::getInstance()->getLuaStack();
    setElementPackageParts(openGeneratedScriptPackages, registerElementManualFunctions);
    tolua_Element_open(lua->getLuaState());
    register_all_element_manual(lua->getLuaState());
    return lua;
}

// Runs the code (it must run without error) and gives the global "out" as
// text ("" when it is no string or number).
inline std::string runForOut(engine::LuaStack* lua, const std::string& code, bool* ran = nullptr)
{
    const bool ok = lua->executeString(code) == 0;
    if (ran) *ran = ok;
    lua_State* L = lua->getLuaState();
    lua_getglobal(L, "out");
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

// runForOut for a test: the code must run without error (a failure is
// reported with the code).
inline std::string runExpectingOut(engine::LuaStack* lua, const std::string& code)
{
    bool ran = false;
    std::string out = runForOut(lua, code, &ran);
    EXPECT_TRUE(ran) << code;
    return out;
}
