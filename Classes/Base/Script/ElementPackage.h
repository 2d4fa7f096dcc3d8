#pragma once
// The "Element" script package: the game's classes as the scripts see them.
// First version: the element type; the generated package completes it.

extern "C" {
#include <lua.h>
}

// Registers the package's types in the state. Returns 1.
int tolua_Element_open(lua_State* L);
// The hand-written additions: the "protobuf.c" module and "cjson" (loadable
// with require; cjson also as the global "cjson"). Returns 0.
int register_all_element_manual(lua_State* L);
