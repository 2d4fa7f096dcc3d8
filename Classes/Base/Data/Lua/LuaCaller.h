#pragma once
// The one way native code calls into the Lua scripts: global functions,
// element hooks (the element's module name followed by a suffix), functions
// of script modules kept as nested tables under the global "lua", and
// functions stored on an element's script object. Every call is protected;
// a missing function or a script error gives the default of the result type
// (0, 0.0, false, "", null). The stack is left as it was found.
// Game thread only; calls may nest (script -> native -> script). The members
// that read an element are defined with it (Base/Element/LuaCallerElement.cpp).

#include <functional>
#include <string>

extern "C" {
#include <lua.h>
}

class BaseElement;

class LuaCaller {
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

    // Element hook: the global named module name + suffix, called with the element.
    template <typename T = int>
    static T callLuaFunc(BaseElement* element, const std::string& suffix)
    {
        if (!pushHook(element, suffix)) return default_val<T>();
        pushParam(element);
        return executeFunction<T>(1);
    }

    // The same with a text as the second argument.
    template <typename T = int>
    static T callLuaFunc(BaseElement* element, const std::string& suffix, const std::string& text)
    {
        if (!pushHook(element, suffix)) return default_val<T>();
        pushParam(element);
        pushParam(text);
        return executeFunction<T>(2);
    }

    // Function `function` of the module table lua.<module pieces>, with the arguments in order.
    template <typename T, typename... Args>
    static T callLuaModuleFunc(const std::string& module, const std::string& function, Args... args)
    {
        T result = default_val<T>();
        lua_State* L = state();
        int top = lua_gettop(L);
        loadModule(module);
        if (pushModuleFunction(module, function)) {
            (pushParam(args), ...);
            result = executeFunction<T>(static_cast<int>(sizeof...(Args)));
        }
        lua_settop(L, top);
        return result;
    }

    // Function stored on the element's script object (or its class), called
    // with the element and the arguments; its integer result.
    template <typename... Args>
    static int callLuaTableFunc(BaseElement* element, const std::string& function, Args... args)
    {
        lua_State* L = state();
        int top = lua_gettop(L);
        int result = 0;
        if (pushTableFunction(element, function)) {
            pushParam(element);
            (pushParam(args), ...);
            result = executeFunction<int>(static_cast<int>(sizeof...(Args)) + 1);
        }
        lua_settop(L, top);
        return result;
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
    // As a script object typed by its class type when the script side knows
    // that type, else as "UIElement" or "BaseElement".
    static void pushParam(BaseElement* element);

    template <typename T>
    static T default_val()
    {
        return T();
    }

    static void dumpStack(const char* label);

    // The script type an element is pushed as.
    static std::string scriptTypeOf(BaseElement* element);
    // The type of an element whose own class type the scripts do not know,
    // before "BaseElement": the screen layer installs one that answers
    // "UIElement" for its screen elements. Empty text (or no hook) means none.
    using ScriptTypeHook = std::function<std::string(BaseElement* element)>;
    static void setScriptTypeHook(ScriptTypeHook hook);

private:
    static lua_State* state();
    static bool pushHook(BaseElement* element, const std::string& suffix);
    static bool pushModuleFunction(const std::string& module, const std::string& function);
    static bool pushTableFunction(BaseElement* element, const std::string& function);
    // Puts the global handler below the function at `slot`; its index, or 0.
    static int pushTraceback(int slot);
    static void reportError();
};

template <>
int LuaCaller::getReturnVal<int>(int depth);
template <>
float LuaCaller::getReturnVal<float>(int depth);
template <>
double LuaCaller::getReturnVal<double>(int depth);
template <>
bool LuaCaller::getReturnVal<bool>(int depth);
template <>
std::string LuaCaller::getReturnVal<std::string>(int depth);
template <>
BaseElement* LuaCaller::getReturnVal<BaseElement*>(int depth);
