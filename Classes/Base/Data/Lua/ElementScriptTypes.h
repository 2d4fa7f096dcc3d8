#pragma once
// Registers the element script types "BaseElement" (script base: the
// engine's colour-and-opacity node) and "UIElement" (the screens) so elements
// can be handed to scripts.
// The generated "Element" package registers it again with its functions.

extern "C" {
#include <lua.h>
}

void registerElementScriptTypes(lua_State* L);
