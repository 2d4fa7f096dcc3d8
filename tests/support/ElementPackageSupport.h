#pragma once
// Opens the whole "Element" script package (generated classes and the
// hand-written functions) in the engine's fresh script state.

#include "Base/Script/ElementPackage.h"
#include "System/Script/ElementBindings.h"
#include "System/Script/ElementManual.h"
#include "engine/lua/LuaEngine.h"

inline engine::LuaStack* openElementPackageInFreshState()
{
    engine::LuaEngine::destroyInstance();
    engine::LuaStack* lua = engine::LuaEngine::getInstance()->getLuaStack();
    setElementPackageParts(tolua_ElementGen_open, registerElementManualFunctions);
    tolua_Element_open(lua->getLuaState());
    register_all_element_manual(lua->getLuaState());
    return lua;
}
