#pragma once
// LuaCaller: every call into the Lua scripts (LuaCallerBase, Base/Data/Lua)
// and the calls that take an element: its hooks (the element's module name
// followed by a suffix), the functions stored on its script object, and an
// element as an argument, pushed as a script object of its script type.
// Defined in LuaCallerElement.cpp. Game thread only.

#include "Base/Data/Lua/LuaCaller.h"

#include <functional>
#include <string>

class BaseElement;

class LuaCaller : public LuaCallerBase {
public:
    using LuaCallerBase::callLuaFunc;
    using LuaCallerBase::pushParam;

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

    // Function `function` of the module table lua.<module pieces>, with the
    // arguments in order; an element among them is pushed as a script object.
    template <typename T, typename... Args>
    static T callLuaModuleFunc(const std::string& module, const std::string& function, Args... args)
    {
        return callModuleFuncWith<LuaCaller, T>(module, function, args...);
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

    // As a script object typed by its class type when the script side knows
    // that type, else as "UIElement" or "BaseElement".
    static void pushParam(BaseElement* element);

    // The script type an element is pushed as.
    static std::string scriptTypeOf(BaseElement* element);
    // The type of an element whose own class type the scripts do not know,
    // before "BaseElement": the screen layer installs one that answers
    // "UIElement" for its screen elements. Empty text (or no hook) means none.
    using ScriptTypeHook = std::function<std::string(BaseElement* element)>;
    static void setScriptTypeHook(ScriptTypeHook hook);

private:
    static bool pushHook(BaseElement* element, const std::string& suffix);
    static bool pushTableFunction(BaseElement* element, const std::string& function);
};
