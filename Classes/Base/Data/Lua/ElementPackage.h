#pragma once
// The "Element" script package: the game's classes as the scripts see them.
// Its classes live above this layer (Classes/System/Script): the game's
// setup installs the generated opener and the hand-written functions here.

extern "C" {
#include <lua.h>
}

// Registers the package's 35 type names in their order, then its classes,
// functions, constants and the global models (the installed opener; without
// one, the element types alone). Returns 0.
int tolua_Element_open(lua_State* L);
// The module opener of the same package.
extern "C" int luaopen_Element(lua_State* L);
// The "protobuf.c" module and "cjson" (loadable with require; cjson also as
// the global "cjson"), then the installed hand-written functions. Returns 0.
int register_all_element_manual(lua_State* L);

// Seam: the generated opener and the hand-written part (either may be null).
void setElementPackageParts(lua_CFunction generated, lua_CFunction manual);
