#pragma once
// The one way native code calls into the Lua scripts: global functions and
// functions of script modules kept as nested tables under the global "lua".
// Every call is protected; a missing function or a script error gives the
// default of the result type (0, 0.0, false, "", null). The stack is left as
// it was found.
// Game thread only; calls may nest (script -> native -> script).
// LuaCallerBase is what this floor and the shell call; LuaCaller
// (Base/Element/LuaCallerElement.h) derives from it and adds the calls that
// take an element (its hooks, the functions on its script object, an element
// as an argument), so every floor above spells them all LuaCaller::.

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

extern "C" {
#include <lua.h>
}

// An element read back from the stack is handed on opaque; this floor never
// looks into it.
class BaseElement;

class LuaCallerBase {
public:
    static void runFile(const std::string& path);
    // Makes sure the module "a.b" is loaded: present as the table lua.a.b, or
    // else required as "lua.a.b" through the search path.
    static void loadModule(const std::string& name);

    // Global function without arguments.
    template <typename T = int>
    static T callLuaFunc(const std::string& name)
    {
        lua_State* L = state();
        lua_getglobal(L, name.c_str());
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return default_val<T>();
        }
        return executeFunction<T>(0);
    }

    // Function `function` of the module table lua.<module pieces>, with the
    // arguments in order (numbers, truth values, texts).
    template <typename T, typename... Args>
    static T callLuaModuleFunc(const std::string& module, const std::string& function, Args... args)
    {
        static_assert(
            ((!std::is_pointer_v<Args> || std::is_same_v<std::decay_t<std::remove_pointer_t<Args>>, char>)&&...),
            "an element argument needs LuaCaller (Base/Element/LuaCallerElement.h)");
        return callModuleFuncWith<LuaCallerBase, T>(module, function, args...);
    }

    // Calls the function below the numArgs arguments on the stack, protected,
    // with "__G__TRACKBACK__" as handler when that global is a function.
    template <typename T>
    static T executeFunction(int numArgs)
    {
        lua_State* L = state();
        T result = default_val<T>();
        int top = lua_gettop(L);
        int slot = top - numArgs;
        if (numArgs < 0 || slot < 1) return result;
        if (!lua_isfunction(L, slot)) {
            lua_settop(L, slot - 1);
            return result;
        }
        int handler = pushTraceback(slot);
        if (lua_pcall(L, numArgs, 1, handler) != 0) {
            reportError();
        } else {
            result = getReturnVal<T>(1);
        }
        lua_settop(L, slot - 1);
        return result;
    }

    // The value at depth d from the top, converted to T.
    template <typename T>
    static T getReturnVal(int depth);

    static void pushParam(int value);
    static void pushParam(float value);
    static void pushParam(double value);
    static void pushParam(bool value);
    static void pushParam(const char* text);        // up to the first zero byte
    static void pushParam(const std::string& text); // up to the first zero byte

    template <typename T>
    static T default_val()
    {
        return T();
    }

    static void dumpStack(const char* label);

protected:
    // The module call with the arguments pushed by Caller::pushParam, so a
    // caller that knows more argument types shares the walk.
    template <typename Caller, typename T, typename... Args>
    static T callModuleFuncWith(const std::string& module, const std::string& function, Args... args)
    {
        T result = default_val<T>();
        lua_State* L = state();
        int top = lua_gettop(L);
        loadModule(module);
        if (pushModuleFunction(module, function)) {
            (Caller::pushParam(args), ...);
            result = executeFunction<T>(static_cast<int>(sizeof...(Args)));
        }
        lua_settop(L, top);
        return result;
    }

    static lua_State* state();
    static bool pushModuleFunction(const std::string& module, const std::string& function);
    // Puts the global handler below the function at `slot`; its index, or 0.
    static int pushTraceback(int slot);
    static void reportError();
};

template <>
int LuaCallerBase::getReturnVal<int>(int depth);
template <>
float LuaCallerBase::getReturnVal<float>(int depth);
template <>
double LuaCallerBase::getReturnVal<double>(int depth);
template <>
bool LuaCallerBase::getReturnVal<bool>(int depth);
template <>
std::string LuaCallerBase::getReturnVal<std::string>(int depth);
template <>
BaseElement* LuaCallerBase::getReturnVal<BaseElement*>(int depth);
