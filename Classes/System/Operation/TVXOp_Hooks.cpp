#include "System/Operation/TVXOp_Hooks.h"

#include "Base/App/TipCenter.h"
#include "engine/base/Director.h"
#include "engine/platform/Log.h"

TVXOp_Hooks TVXOp_Hooks::defaults()
{
    TVXOp_Hooks hooks;
    hooks.confirm = [](const std::string& text, Action, Action) {
        engine::logError("TVXOp: no confirmation dialog to show \"%s\"", text.c_str());
    };
    hooks.tip = [](const std::string& text) { TipCenter::sendTip(text); };
    hooks.exitGame = [] { engine::Director::getInstance()->end(); };
    return hooks;
}

TVXOp_Hooks& TVXOp_Hooks::get()
{
    static TVXOp_Hooks hooks = defaults();
    return hooks;
}

void TVXOp_Hooks::reset()
{
    get() = defaults();
}
