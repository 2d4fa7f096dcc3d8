#pragma once
// The process-wide script engine: owns the one shared LuaStack.

#include <string>

#include "engine/lua/LuaStack.h"

namespace engine {

class LuaEngine {
public:
    // The default engine, created on first use (the application creates it at launch).
    static LuaEngine* getInstance();
    // Closes the state; the next getInstance() makes a fresh one (tests).
    static void destroyInstance();
    // Drops a dying native object from the script side when an engine exists.
    static void onObjectDestroyed(void* object);

    LuaStack* getLuaStack() { return &m_stack; }
    lua_State* getLuaState() { return m_stack.getLuaState(); }

    int executeScriptFile(const std::string& filename) { return m_stack.executeScriptFile(filename); }
    int executeString(const std::string& code) { return m_stack.executeString(code); }
    int executeGlobalFunction(const std::string& name) { return m_stack.executeGlobalFunction(name); }

private:
    LuaEngine() = default;
    LuaStack m_stack;
};

} // namespace engine
