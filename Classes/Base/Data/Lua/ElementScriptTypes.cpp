/*
 * Declares the two element types, then their classes at global level, with UIElement based on
 * BaseElement and BaseElement on NodeRGBA.
 */
#include "Base/Data/Lua/ElementScriptTypes.h"

#include <tolua++.h>

void registerElementScriptTypes(lua_State* L)
{
    tolua_usertype(L, "BaseElement");
    tolua_usertype(L, "UIElement");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "BaseElement", "BaseElement", "NodeRGBA", nullptr);
    tolua_cclass(L, "UIElement", "UIElement", "BaseElement", nullptr);
    tolua_endmodule(L);
}
