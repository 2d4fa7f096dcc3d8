/*
 * Opens the script package on a Lua state and makes the native modules available to the scripts.
 * Two pointers shared by the file hold the installed parts, so setElementPackageParts has to run
 * before the open functions for those parts to take effect. tolua_Element_open registers the type
 * names first and the classes after them, while register_all_element_manual adds protobuf and
 * cjson and then runs the hand-written part.
 */
#include "Base/Data/Lua/ElementPackage.h"

#include <tolua++.h>

#include "Base/Data/Lua/ElementScriptTypes.h"
#include "platform/protobuf/LuaProtobuf.h"

extern "C" {
#include <lauxlib.h>
int luaopen_cjson(lua_State* L);
}

namespace {

lua_CFunction s_generated = nullptr;
lua_CFunction s_manual = nullptr;

// The package's type names, in registration order (engine types under their
// script names).
const char* const kTypeNames[] = {
    "Vec2",
    "StartScene",
    "GuideCenter",
    "StageSelectElement",
    "NetworkManager",
    "ListView",
    "PlaneModel",
    "World",
    "RoleIcon",
    "NodeRGBA",
    "PlaneSelectElement",
    "StagesModel",
    "ItemsVarData",
    "ItemModel",
    "Color3B",
    "RichTextElement",
    "Ref",
    "Util",
    "BaseElement",
    "MaterialIcon",
    "UIElement",
    "ItemsModel",
    "StageModel",
    "Armature",
    "DepotSaleConfirm",
    "ConfirmDialog",
    "PlanesModel",
    "EnemyIconElement",
    "TabListElement",
    "TextInputElement",
    "PlaneDemoELement",
    "PlayerModel",
    "SoundMgr",
    "Widget",
    "Node",
};

} // namespace

void setElementPackageParts(lua_CFunction generated, lua_CFunction manual)
{
    s_generated = generated;
    s_manual = manual;
}

int tolua_Element_open(lua_State* L)
{
    tolua_open(L);
    for (const char* name : kTypeNames) tolua_usertype(L, name);
    // Without an installed opener only BaseElement and UIElement are declared as classes here; the
    // other names stay bare type names.
    if (s_generated)
        s_generated(L);
    else
        registerElementScriptTypes(L);
    return 0;
}

extern "C" int luaopen_Element(lua_State* L)
{
    return tolua_Element_open(L);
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
    // lua_setfield has consumed the opener, so package and preload are the two values left.
    lua_pop(L, 2);

    lua_getglobal(L, "cjson");
    bool haveGlobal = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!haveGlobal) {
        lua_getglobal(L, "require");
        lua_pushstring(L, "cjson");
        // The call is protected, so a failing loader leaves an error text here instead of
        // unwinding through this function.
        if (lua_pcall(L, 1, 1, 0) == 0) {
            lua_setglobal(L, "cjson");
        } else {
            lua_pop(L, 1); // the error text; the scripts can still require it
        }
    }
    // Runs last, so the hand-written functions find protobuf registered and cjson already tried.
    if (s_manual) s_manual(L);
    return 0;
}
