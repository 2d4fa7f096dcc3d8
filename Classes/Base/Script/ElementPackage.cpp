#include "Base/Script/ElementPackage.h"

#include <tolua++.h>

#include "Base/Script/ElementScriptTypes.h"
#include "platform/protobuf/LuaProtobuf.h"

extern "C" {
#include <lauxlib.h>
int luaopen_cjson(lua_State* L);
}

int tolua_Element_open(lua_State* L)
{
    tolua_open(L);
    registerElementScriptTypes(L);
    return 1;
}

int register_all_element_manual(lua_State* L)
{
    platform::registerProtobufModule(L);

    // cjson: a preload entry (kept when the host state already has one) and the global.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_getfield(L, -1, "cjson");
    bool preloaded = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (!preloaded) {
        lua_pushcfunction(L, luaopen_cjson);
        lua_setfield(L, -2, "cjson");
    }
    lua_pop(L, 2);

    lua_getglobal(L, "cjson");
    bool haveGlobal = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!haveGlobal) {
        lua_getglobal(L, "require");
        lua_pushstring(L, "cjson");
        if (lua_pcall(L, 1, 1, 0) == 0) {
            lua_setglobal(L, "cjson");
        } else {
            lua_pop(L, 1); // the error text; the scripts can still require it
        }
    }
    return 0;
}
