// Lua hooks: the element's script is run once when it is initialised, and
// the global functions named after the script's module ("shop_init",
// "shop_onEnter", "shop_onExit") are called with the element at fixed points
// of its life. A missing function is skipped; a failing one is logged by the
// caller's error handler and the element goes on.
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/LuaCallerElement.h"

namespace {

const char* const kInit = "_init";
const char* const kOnEnter = "_onEnter";
const char* const kOnExit = "_onExit";

} // namespace

std::string BaseElement::luaModuleName(const std::string& luaFile)
{
    // The folder goes first, so a dot in a folder name ("lua.v2/shop") is
    // never taken for the extension.
    std::string name = luaFile;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void BaseElement::initLua()
{
    if (!m_data || m_data->lua_file.empty()) return;
    // The script host resolves the name through the search paths and logs a
    // file it cannot find or run; the hooks are then simply not found.
    LuaCaller::runFile(m_data->lua_file);
    m_luaModule = luaModuleName(m_data->lua_file);
    LuaCaller::callLuaFunc<int>(this, kInit);
}

void BaseElement::onEnter()
{
    NodeRGBA::onEnter();
    if (!m_luaModule.empty()) LuaCaller::callLuaFunc<int>(this, kOnEnter);
    m_lastPosition = getPosition();
    registerWithWorld();
    if (m_data && !m_data->initParams.empty()) applyInitParams(m_data->initParams);
}

void BaseElement::onExit()
{
    if (!m_luaModule.empty()) LuaCaller::callLuaFunc<int>(this, kOnExit);
    unregisterFromWorld();
    NodeRGBA::onExit();
}
