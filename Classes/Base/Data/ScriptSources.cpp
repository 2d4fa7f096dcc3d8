/*
 * Keeps one process-wide set of source functions, built from the defaults on first use, so a call
 * made before anything is installed still finds a callable.
 */
#include "Base/Data/ScriptSources.h"

ScriptSources ScriptSources::defaults()
{
    ScriptSources s;
    s.skillParam = [](const std::string&, int) { return 0.0f; };
    s.planeTotalForce = [](const std::string&, int&) { return false; };
    s.sprintWaves = [] { return 0; };
    s.enemyStageCName = [](const std::string&, std::string&) { return false; };
    return s;
}

ScriptSources& ScriptSources::get()
{
    static ScriptSources sources = defaults();
    return sources;
}

void ScriptSources::reset()
{
    get() = defaults();
}
