#pragma once
// Calls from native code into the game's Lua scripts. First version: no Lua
// state is attached yet, so every call gives the default result (0 or an empty
// text), as a call to a missing function does.

#include <string>

class LuaCaller {
public:
    // Calls function `func` of the Lua module table `module` with the given
    // arguments and returns its result as R; R() when the module or the
    // function is missing or the call fails.
    template <typename R, typename... Args>
    static R callLuaModuleFunc(const std::string& module, const std::string& func, Args... args)
    {
        (void)module;
        (void)func;
        ((void)args, ...);
        return R();
    }
};
