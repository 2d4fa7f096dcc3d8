/*
 * Runs both generated openers on one state and ignores their results.
 */
#include "System/Script/EngineBindings.h"

#include "System/Script/ElementBindings.h"

int openGeneratedScriptPackages(lua_State* L)
{
    tolua_ElementGen_open(L);
    tolua_EngineGen_open(L);
    return 0;
}
