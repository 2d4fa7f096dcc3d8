#pragma once
// One Lua state (LuaJIT) with the tolua++ runtime and cjson opened, and the
// stack operations the game uses to call into scripts.
//
// Every call into Lua is protected: an error is handed to the global
// "__G__TRACKBACK__" when the scripts define it (else to a built-in handler
// adding a traceback), then logged; nothing propagates to native code.

#include <string>
#include <type_traits>

#include "engine/base/Ref.h"

extern "C" {
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
}

namespace engine {

// A script number as an int: truncated toward zero, clamped to the int range,
// NaN as 0 (a plain cast of such numbers is undefined).
inline int luaNumberToInt(lua_Number v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

class LuaStack {
public:
    LuaStack();
    ~LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* getLuaState() { return m_state; }

    // Runs a script file resolved and read through FileUtils (search paths
    // and the lookup hook apply). 0 on success, 1 on any failure (logged).
    int executeScriptFile(const std::string& filename);
    // Runs a chunk of script text. 0 on success, 1 on failure (logged).
    int executeString(const std::string& code, const std::string& chunkName = "string");
    // Calls the global function of that name without arguments (see executeFunction).
    int executeGlobalFunction(const std::string& name);

    void clean(); // empties the stack
    void pushInt(int value);
    void pushFloat(float value);
    void pushBoolean(bool value);
    void pushString(const char* text);              // up to the first zero byte
    void pushString(const char* bytes, int length); // exact bytes, zeros allowed
    void pushNil();
    // Pushes a native object as a tolua++ user type; null pushes nil. The same
    // object always gives the same script value while it is alive. Every
    // engine object reaches the scripts through the Ref form, which marks it
    // script-bound so its destruction drops it from the object map; the
    // untyped form is for objects that are not Refs.
    template <typename T, typename = std::enable_if_t<std::is_base_of<Ref, T>::value>>
    void pushObject(T* object, const char* typeName)
    {
        if (object && isTypeRegistered(typeName)) object->markScriptBound();
        pushObject(static_cast<void*>(object), typeName);
    }
    void pushObject(void* object, const char* typeName);
    bool isTypeRegistered(const char* typeName);

    // Calls the function that lies below numArgs arguments, protected, one
    // result. Returns the result as an int (a boolean gives 1 or 0, anything
    // else 0); 0 on error. The function and its arguments are always removed.
    int executeFunction(int numArgs);

    // Function references: the function at the stack index gets an integer
    // handler that stays valid for the life of the state.
    int refFunction(int index);
    bool pushFunctionByHandler(int handler);
    // Calls the referenced function with the numArgs values on top of the stack.
    int executeFunctionByHandler(int handler, int numArgs);

    // Called when a native object dies: its userdata's pointer is nulled (so
    // bound functions raise "invalid 'self'"), its peer table is dropped and it
    // leaves the object map, so a later object at the same address starts fresh.
    void removeScriptObjectByObject(void* object);

    // Puts "<path>/?.lua" in front of package.path (plain-file fallback; the
    // FileUtils loader normally finds modules first).
    void addSearchPath(const std::string& path);

    // Pushes the error handler for a protected call and returns its stack index.
    int pushErrorHandler();
    // Logs the error value on top of the stack and pops it.
    void reportError(const char* context);

private:
    void registerEngineTypes();
    void installModuleLoader();

    lua_State* m_state = nullptr;
    int m_nextHandler = 1;
};

} // namespace engine
