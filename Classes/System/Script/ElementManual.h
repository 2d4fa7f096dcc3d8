#pragma once
// The hand-written functions of the "Element" package (the ones that take
// script functions), added to the classes the generated part registered.

extern "C" {
#include <lua.h>
}

// Adds them to every class table the state holds; a class that is not
// registered is skipped. Returns 0.
int registerElementManualFunctions(lua_State* L);
