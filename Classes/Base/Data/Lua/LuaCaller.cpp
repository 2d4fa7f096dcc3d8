/*
 * Moves values and calls between native code and the Lua state owned by the script engine. A
 * module call runs through loadModule, pushModuleFunction and pushParam, then the protected call
 * in executeFunction, which relies on pushTraceback, reportError and getReturnVal. Some helpers
 * leave values on the stack, so the calling template saves the top beforehand and restores it
 * afterwards.
 */
#include "Base/Data/Lua/LuaCaller.h"

#include <tolua++.h>

#include "Base/Data/TextUtil.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/Log.h"

lua_State* LuaCallerBase::state()
{
    return engine::LuaEngine::getInstance()->getLuaState();
}

void LuaCallerBase::runFile(const std::string& path)
{
    engine::LuaEngine::getInstance()->executeScriptFile(path);
}

// For "ghost.ghostModel" the walk looks up lua, then ghost, then ghostModel. A step that gives no
// table, or a name without pieces, counts as not loaded and leads to the require of
// "lua.ghost.ghostModel".
void LuaCallerBase::loadModule(const std::string& name)
{
    lua_State* L = state();
    int top = lua_gettop(L);
    std::vector<std::string> pieces = TextUtil::split(name, ".", true);
    bool loaded = false;
    lua_getglobal(L, "lua");
    if (lua_istable(L, -1) && !pieces.empty()) {
        loaded = true;
        for (const auto& piece : pieces) {
            lua_getfield(L, -1, piece.c_str());
            if (!lua_istable(L, -1)) {
                loaded = false;
                break;
            }
        }
    }
    // Each step of the walk left one value, and the saved top drops them together.
    lua_settop(L, top);
    if (!loaded) engine::LuaEngine::getInstance()->executeString("require(\"lua." + name + "\")");
}

// Leaves the walked tables on the stack, on failure too, so the caller must restore its own top.
// On success the function is topmost, ready for its arguments to be pushed above it.
bool LuaCallerBase::pushModuleFunction(const std::string& module, const std::string& function)
{
    lua_State* L = state();
    lua_getglobal(L, "lua");
    if (!lua_istable(L, -1)) return false;
    for (const auto& piece : TextUtil::split(module, ".", true)) {
        lua_getfield(L, -1, piece.c_str());
        if (!lua_istable(L, -1)) return false;
    }
    lua_getfield(L, -1, function.c_str());
    return lua_isfunction(L, -1);
}

int LuaCallerBase::pushTraceback(int slot)
{
    lua_State* L = state();
    lua_getglobal(L, "__G__TRACKBACK__");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    // The function and its arguments move up by one. With the function at 3 and two arguments, the
    // handler takes 3 and the function moves to 4, so resetting the top to slot - 1 later removes
    // the handler as well.
    lua_insert(L, slot);
    return slot;
}

void LuaCallerBase::reportError()
{
    lua_State* L = state();
    // The result is null when a script raised something like a table, hence the fallback text.
    const char* msg = lua_tostring(L, -1);
    engine::logError("[LUA ERROR] %s", msg ? msg : "(error object is not a string)");
    lua_pop(L, 1);
}

template <>
int LuaCallerBase::getReturnVal<int>(int depth)
{
    lua_State* L = state();
    return lua_isnumber(L, -depth) ? engine::luaNumberToInt(lua_tonumber(L, -depth)) : 0;
}

template <>
float LuaCallerBase::getReturnVal<float>(int depth)
{
    lua_State* L = state();
    return lua_isnumber(L, -depth) ? static_cast<float>(lua_tonumber(L, -depth)) : 0.0f;
}

template <>
double LuaCallerBase::getReturnVal<double>(int depth)
{
    lua_State* L = state();
    return lua_isnumber(L, -depth) ? lua_tonumber(L, -depth) : 0.0;
}

template <>
bool LuaCallerBase::getReturnVal<bool>(int depth)
{
    lua_State* L = state();
    // A number or text, though true in a Lua condition, reads as false here.
    return lua_isboolean(L, -depth) && lua_toboolean(L, -depth);
}

template <>
std::string LuaCallerBase::getReturnVal<std::string>(int depth)
{
    lua_State* L = state();
    if (!lua_isstring(L, -depth)) return "";
    // Convert a copy, so a number in the slot stays a number.
    lua_pushvalue(L, -depth);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // The explicit length keeps zero bytes inside the text.
    std::string out(s ? s : "", s ? len : 0);
    lua_pop(L, 1);
    return out;
}

template <>
BaseElement* LuaCallerBase::getReturnVal<BaseElement*>(int depth)
{
    lua_State* L = state();
    // Turns the depth into an absolute index: with five values on the stack, depth 1 is index 5. A
    // depth beyond the stack falls below 1 and gives null.
    int index = lua_gettop(L) - depth + 1;
    tolua_Error err;
    if (index < 1 || !tolua_isusertype(L, index, "BaseElement", 0, &err)) return nullptr;
    return static_cast<BaseElement*>(tolua_tousertype(L, index, nullptr));
}

void LuaCallerBase::pushParam(int value)
{
    engine::LuaEngine::getInstance()->getLuaStack()->pushInt(value);
}
void LuaCallerBase::pushParam(float value)
{
    engine::LuaEngine::getInstance()->getLuaStack()->pushFloat(value);
}
void LuaCallerBase::pushParam(double value)
{
    lua_pushnumber(state(), value);
}
void LuaCallerBase::pushParam(bool value)
{
    engine::LuaEngine::getInstance()->getLuaStack()->pushBoolean(value);
}
void LuaCallerBase::pushParam(const char* text)
{
    engine::LuaEngine::getInstance()->getLuaStack()->pushString(text);
}
void LuaCallerBase::pushParam(const std::string& text)
{
    pushParam(text.c_str());
}

void LuaCallerBase::dumpStack(const char*)
{
    lua_State* L = state();
    int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) (void)lua_type(L, i);
}
