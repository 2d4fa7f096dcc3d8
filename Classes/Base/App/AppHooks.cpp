/*
 * Builds the default set of hooks and keeps one live set for the process. get() returns a
 * reference, so assigning a member installs that hook for later callers, while reset() overwrites
 * the whole set and drops whatever was installed.
 */
#include "Base/App/AppHooks.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

AppHooks AppHooks::defaults()
{
    AppHooks hooks;
    hooks.resourceDir = [] { return engine::FileUtils::getInstance()->getWritablePath() + "resources"; };
    hooks.showPush = [](const std::string& id, const std::string&, const std::string&, int time) {
        engine::logDebug("local notice %s at %d not shown: no notice service installed", id.c_str(), time);
    };
    hooks.channel = [] { return std::string(); };
    hooks.enteredBackground = [] {};
    hooks.replaceScene = [](const std::string& name) {
        engine::logDebug("scene %s not shown: no screen layer installed", name.c_str());
    };
    return hooks;
}

AppHooks& AppHooks::get()
{
    static AppHooks hooks = defaults();
    return hooks;
}

void AppHooks::reset()
{
    get() = defaults();
}
