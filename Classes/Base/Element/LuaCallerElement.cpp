// LuaCaller's members that read the element (its script module and its class
// type): they live with the element, so LuaCallerBase needs only the script
// engine.
#include "Base/Element/LuaCallerElement.h"

#include <tolua++.h>

#include "Base/Element/BaseElement.h"
#include "engine/lua/LuaEngine.h"

namespace {

LuaCaller::ScriptTypeHook& scriptTypeHook()
{
    static LuaCaller::ScriptTypeHook hook;
    return hook;
}

// Looks a key up on a value with its metamethods, protected: arguments (value, key).
int lookupField(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

} // namespace

bool LuaCaller::pushHook(BaseElement* element, const std::string& suffix)
{
    if (!element || element->getLuaModule().empty()) return false;
    lua_State* L = state();
    lua_getglobal(L, (element->getLuaModule() + suffix).c_str());
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

bool LuaCaller::pushTableFunction(BaseElement* element, const std::string& function)
{
    if (!element || element->getLuaModule().empty()) return false;
    lua_State* L = state();
    pushParam(element);
    lua_getfenv(L, -1);
    bool hasTable = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!hasTable) return false;
    // The object's own table first, then its class (the binding's lookup).
    lua_pushcfunction(L, lookupField);
    lua_pushvalue(L, -2);
    lua_pushstring(L, function.c_str());
    if (lua_pcall(L, 2, 1, 0) != 0) {
        reportError();
        return false;
    }
    return lua_isfunction(L, -1);
}

std::string LuaCaller::scriptTypeOf(BaseElement* element)
{
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    std::string type = (element && !element->getClsType().empty()) ? element->getClsType() : "BaseElement";
    if (stack->isTypeRegistered(type.c_str())) return type;
    if (element && scriptTypeHook()) {
        std::string fallback = scriptTypeHook()(element);
        if (!fallback.empty()) return fallback;
    }
    return "BaseElement";
}

void LuaCaller::setScriptTypeHook(ScriptTypeHook hook)
{
    scriptTypeHook() = std::move(hook);
}

void LuaCaller::pushParam(BaseElement* element)
{
    engine::LuaStack* stack = engine::LuaEngine::getInstance()->getLuaStack();
    if (!element) {
        stack->pushNil();
        return;
    }
    stack->pushObject(element, scriptTypeOf(element).c_str());
}
