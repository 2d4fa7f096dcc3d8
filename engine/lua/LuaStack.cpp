/*
 * Owns one Lua state and lets native code load scripts, push arguments, call functions and hand
 * objects to scripts. Calls run through lua_pcall with an error handler placed just below the
 * function; errors are logged, and the stack is cut back to where the call began. Script functions
 * are kept under integer handlers in a registry table, so native code can call them later. Objects
 * go out as tolua++ userdata and have to be withdrawn through removeScriptObjectByObject when they
 * die.
 */
#include "engine/lua/LuaStack.h"

#include <tolua++.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace engine {

namespace {

// Registry key of the table that maps handler numbers to functions; its references keep those
// functions from being garbage collected.
const char* kFunctionRefs = "vireth.function_refs";

// The engine types scripts see, each with its script base (in this order, so
// every base is registered before the types derived from it).
struct EngineType {
    const char* name;
    const char* base;
};
const EngineType kEngineTypes[] = {
    {"Ref", ""},        {"Node", "Ref"},        {"NodeRGBA", "Node"}, {"Armature", "NodeRGBA"},
    {"Widget", "Node"}, {"ListView", "Widget"},
};

// Runs when an error is raised outside any protected call; once it returns, Lua ends the process,
// so the log line is the last trace.
int atPanic(lua_State* L)
{
    const char* msg = lua_tostring(L, -1);
    logError("[LUA PANIC] %s", msg ? msg : "(error object is not a string)");
    return 0;
}

// Default error handler: the message with a traceback.
int tracebackHandler(lua_State* L)
{
    const char* msg = lua_tostring(L, 1);
    // Level 1 starts the trace at the function that raised the error, leaving this handler out.
    luaL_traceback(L, L, msg ? msg : "(error object is not a string)", 1);
    return 1;
}

// package.loaders entry: "a.b.c" -> "a/b/c.lua" through FileUtils, so files
// on an earlier search path (downloads) shadow packaged ones.
int fileUtilsLoader(lua_State* L)
{
    // The failure is only noted inside the block and raised after it, because lua_error may jump
    // out without running the destructors of the strings.
    bool failed = false;
    {
        std::string name = luaL_checkstring(L, 1);
        // Must come before the dots are replaced: "a.b.lua" becomes "a/b.lua" instead of
        // "a/b/lua.lua".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
        for (char& c : name)
            if (c == '.') c = '/';
        std::string path = name + ".lua";
        FileUtils* fu = FileUtils::getInstance();
        std::string full = fu->fullPathForFilename(path);
        if (full.empty()) {
            // Returning a string instead of a function makes require try the next loader and add
            // this text to its final error if none succeeds.
            lua_pushfstring(L, "\n\tno file '%s' on the search paths", path.c_str());
            return 1;
        }
        std::string code = fu->getStringFromFile(full);
        // The leading "@" tells Lua the chunk name is a file name, so messages and tracebacks show
        // it as a path.
        std::string chunk = "@" + full;
        if (luaL_loadbuffer(L, code.data(), code.size(), chunk.c_str()) != 0) {
            const char* err = lua_tostring(L, -1);
            lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), full.c_str(),
                            err ? err : "?");
            failed = true;
        }
    }
    if (failed) return lua_error(L); // no C++ object lives past this point
    return 1;
}

} // namespace

// The order matters: the standard libraries provide package, tolua_open must precede the type
// registration, and cjson must be preloaded before the require below runs.
LuaStack::LuaStack()
{
    m_state = luaL_newstate();
    lua_atpanic(m_state, atPanic);
    luaL_openlibs(m_state);
    tolua_open(m_state);
    registerEngineTypes();

    // cjson as a preloaded module, also reachable as the global "cjson".
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "preload");
    lua_pushcfunction(m_state, luaopen_cjson);
    lua_setfield(m_state, -2, "cjson");
    lua_pushcfunction(m_state, luaopen_cjson_safe);
    lua_setfield(m_state, -2, "cjson.safe");
    lua_pop(m_state, 2);
    executeString("cjson = require('cjson')", "cjson");

    // refFunction and pushFunctionByHandler index this table without checking for it, so it has to
    // exist before either is used.
    lua_newtable(m_state);
    lua_setfield(m_state, LUA_REGISTRYINDEX, kFunctionRefs);

    installModuleLoader();
}

LuaStack::~LuaStack()
{
    if (m_state) lua_close(m_state);
}

void LuaStack::registerEngineTypes()
{
    lua_State* L = m_state;
    // A first pass creates a metatable for each type; the second links them to their bases and, as
    // the module name is null, publishes the classes as globals.
    for (const auto& t : kEngineTypes) tolua_usertype(L, t.name);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (const auto& t : kEngineTypes) tolua_cclass(L, t.name, t.name, t.base, nullptr);
    tolua_endmodule(L);
}

void LuaStack::installModuleLoader()
{
    lua_State* L = m_state;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        // Insert at position 2: after the preload searcher, before the plain file ones.
        int n = static_cast<int>(lua_objlen(L, -1));
        // Moves from the end so nothing is overwritten: with four loaders, 4 goes to 5, 3 to 4 and
        // 2 to 3, which leaves slot 2 free.
        for (int i = n; i >= 2; --i) {
            lua_rawgeti(L, -1, i);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pushcfunction(L, fileUtilsLoader);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);
}

// Puts the directory ahead of the existing package.path entries. This affects Lua's own file
// searcher; fileUtilsLoader runs earlier and uses the FileUtils search paths instead.
void LuaStack::addSearchPath(const std::string& path)
{
    lua_State* L = m_state;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    // Copied before the pop, since the pointer from lua_tostring is only good while the value is
    // on the stack.
    std::string current = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    std::string updated = path + "/?.lua;" + current;
    lua_pushstring(L, updated.c_str());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
}

// Pushes exactly one function and returns its index. The global is looked up on each call, so a
// script can define or replace its handler at any time.
int LuaStack::pushErrorHandler()
{
    lua_getglobal(m_state, "__G__TRACKBACK__");
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        lua_pushcfunction(m_state, tracebackHandler);
    }
    return lua_gettop(m_state);
}

// Expects the error value on top of the stack and removes it.
void LuaStack::reportError(const char* context)
{
    const char* msg = lua_tostring(m_state, -1);
    logError("[LUA ERROR] %s: %s", context, msg ? msg : "(error object is not a string)");
    lua_pop(m_state, 1);
}

// Expects the compiled chunk on top. With the chunk at index 3, the handler ends up at 3 and the
// chunk at 4; cutting back to 2 removes whatever is left. Returns 0 on success and 1 on error.
static int runLoadedChunk(LuaStack* stack, lua_State* L, const std::string& context)
{
    int chunk = lua_gettop(L);
    stack->pushErrorHandler();
    lua_insert(L, chunk); // handler below the chunk
    int err = lua_pcall(L, 0, 0, chunk);
    if (err != 0) {
        stack->reportError(context.c_str());
        lua_settop(L, chunk - 1);
        return 1;
    }
    lua_settop(L, chunk - 1);
    return 0;
}

int LuaStack::executeString(const std::string& code, const std::string& chunkName)
{
    if (luaL_loadbuffer(m_state, code.data(), code.size(), chunkName.c_str()) != 0) {
        reportError(chunkName.c_str());
        return 1;
    }
    return runLoadedChunk(this, m_state, chunkName);
}

int LuaStack::executeScriptFile(const std::string& filename)
{
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(filename);
    if (full.empty()) {
        logError("[LUA ERROR] cannot find script file %s", filename.c_str());
        return 1;
    }
    std::string code = fu->getStringFromFile(full);
    std::string chunk = "@" + full;
    if (luaL_loadbuffer(m_state, code.data(), code.size(), chunk.c_str()) != 0) {
        reportError(full.c_str());
        return 1;
    }
    return runLoadedChunk(this, m_state, full);
}

// A missing function is not an error: it returns 0 without logging, the same result as a call that
// returns nothing.
int LuaStack::executeGlobalFunction(const std::string& name)
{
    lua_getglobal(m_state, name.c_str());
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return 0;
    }
    return executeFunction(0);
}

void LuaStack::clean()
{
    // Only stack values are dropped; functions held by handlers live in the registry and stay.
    lua_settop(m_state, 0);
}
void LuaStack::pushInt(int value)
{
    lua_pushinteger(m_state, value);
}
void LuaStack::pushFloat(float value)
{
    lua_pushnumber(m_state, value);
}
void LuaStack::pushBoolean(bool value)
{
    lua_pushboolean(m_state, value ? 1 : 0);
}
void LuaStack::pushString(const char* text)
{
    lua_pushstring(m_state, text ? text : "");
}
void LuaStack::pushString(const char* bytes, int length)
{
    // The length is passed on, so the bytes may contain zeros; a null pointer or a length below 1
    // gives an empty string.
    lua_pushlstring(m_state, bytes ? bytes : "", (bytes && length > 0) ? static_cast<size_t>(length) : 0);
}
void LuaStack::pushNil()
{
    lua_pushnil(m_state);
}

bool LuaStack::isTypeRegistered(const char* typeName)
{
    if (!typeName || !*typeName) return false;
    luaL_getmetatable(m_state, typeName);
    bool known = lua_istable(m_state, -1);
    lua_pop(m_state, 1);
    return known;
}

// Pushes exactly one value on every path, nil on failure, so a caller's argument count stays
// right.
void LuaStack::pushObject(void* object, const char* typeName)
{
    if (!object) {
        lua_pushnil(m_state);
        return;
    }
    if (!isTypeRegistered(typeName)) {
        logError("[LUA ERROR] cannot push an object of unregistered type %s", typeName ? typeName : "(null)");
        lua_pushnil(m_state);
        return;
    }
    // tolua++ looks the pointer up in its object map and reuses an existing userdata, so scripts
    // see one identity per object. That map entry is why a dying object must be removed.
    tolua_pushusertype(m_state, object, typeName);
}

// Expects the function followed by numArgs arguments on top. Apart from the count check, which
// leaves the stack alone, every path removes the function and its arguments.
int LuaStack::executeFunction(int numArgs)
{
    lua_State* L = m_state;
    if (numArgs < 0 || lua_gettop(L) < numArgs + 1) {
        logError("[LUA ERROR] executeFunction: stack holds fewer than %d values", numArgs + 1);
        return 0;
    }
    // With five values and numArgs 2, base is 3; after the insert the handler is at 3, the
    // function at 4 and the arguments at 5 and 6.
    int base = lua_gettop(L) - numArgs; // the function's slot
    if (!lua_isfunction(L, base)) {
        logError("[LUA ERROR] executeFunction: value at the call slot is a %s, not a function", luaL_typename(L, base));
        lua_settop(L, base - 1);
        return 0;
    }
    pushErrorHandler();
    lua_insert(L, base); // handler at base, function at base + 1
    int err = lua_pcall(L, numArgs, 1, base);
    if (err != 0) {
        reportError("call");
        lua_settop(L, base - 1);
        return 0;
    }
    int result = 0;
    // lua_isnumber also accepts numeric strings, so "12" gives 12. Booleans give 1 or 0 and other
    // results give 0, as does a failed call.
    if (lua_isnumber(L, -1))
        result = luaNumberToInt(lua_tonumber(L, -1));
    else if (lua_isboolean(L, -1))
        result = lua_toboolean(L, -1) ? 1 : 0;
    lua_settop(L, base - 1);
    return result;
}

int LuaStack::refFunction(int index)
{
    lua_State* L = m_state;
    // A relative index would shift once the table is pushed, so it is made absolute: with four
    // values, -1 becomes 4.
    int abs = index > 0 ? index : lua_gettop(L) + index + 1;
    if (!lua_isfunction(L, abs)) return 0;
    int handler = m_nextHandler++;
    lua_getfield(L, LUA_REGISTRYINDEX, kFunctionRefs);
    lua_pushvalue(L, abs);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
    return handler;
}

// Adds one function on success and leaves the stack unchanged on false.
bool LuaStack::pushFunctionByHandler(int handler)
{
    lua_State* L = m_state;
    lua_getfield(L, LUA_REGISTRYINDEX, kFunctionRefs);
    lua_rawgeti(L, -1, handler);
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs)
{
    if (!pushFunctionByHandler(handler)) {
        // The arguments are removed here too, so the caller finds the same stack height whether or
        // not the handler exists.
        lua_pop(m_state, numArgs);
        return 0;
    }
    // The arguments were pushed first, so the function moves beneath them: a, b, f becomes f, a,
    // b.
    if (numArgs > 0) lua_insert(m_state, -(numArgs + 1));
    return executeFunction(numArgs);
}

// tolua++ keeps one object map ("tolua_ubox") per root class, in the class's
// metatable, plus a global one in the registry; an object is in at most one.
static bool dropFromObjectMap(lua_State* L, int ubox, void* object)
{
    lua_pushlightuserdata(L, object);
    lua_rawget(L, ubox);
    bool found = lua_isuserdata(L, -1) != 0;
    if (found) {
        void** slot = static_cast<void**>(lua_touserdata(L, -1));
        // Scripts may still hold this userdata; nulling its pointer keeps them from reaching the
        // dead object through it.
        if (slot) *slot = nullptr;
        // TOLUA_NOPEER as the environment detaches the table of fields scripts added to the
        // object.
        lua_pushvalue(L, TOLUA_NOPEER);
        lua_setfenv(L, -2);
        lua_pushlightuserdata(L, object);
        // Without removing the entry, a new object at the same address would be given the old
        // userdata.
        lua_pushnil(L);
        lua_rawset(L, ubox);
    }
    lua_pop(L, 1);
    return found;
}

void LuaStack::removeScriptObjectByObject(void* object)
{
    if (!object) return;
    lua_State* L = m_state;
    int top = lua_gettop(L);
    bool found = false;
    lua_pushstring(L, "tolua_ubox");
    // The global map is tried first; the registry is scanned for class metatables only if the
    // object is not there. Raw access keeps metamethods from running meanwhile.
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) found = dropFromObjectMap(L, lua_gettop(L), object);
    lua_settop(L, top);
    if (!found) {
        lua_pushnil(L);
        while (!found && lua_next(L, LUA_REGISTRYINDEX) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
                lua_pushstring(L, "tolua_ubox");
                lua_rawget(L, -2);
                if (lua_istable(L, -1)) found = dropFromObjectMap(L, lua_gettop(L), object);
                lua_pop(L, 1);
            }
            // Pops the value but keeps the key, which lua_next needs to continue.
            lua_pop(L, 1);
        }
        lua_settop(L, top);
    }
    // A collector registered for the object must not run on a dead pointer.
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    // Restores the height found on entry, since an object can die in the middle of a script call
    // whose values are on this stack.
    lua_settop(L, top);
}

} // namespace engine
