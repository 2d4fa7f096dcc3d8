#pragma once
// Where the script language's dynamic values read game state. The element
// layer cannot see the models, so the model layer installs these sources at
// start-up (GameSetup::installSeams). The defaults answer as an empty game
// would: no skill parameter, no plane, no sprint waves, no enemy. Tests
// install their own or call reset().

#include <functional>
#include <string>

struct ScriptSources {
    // "skill": the parameter `type` of the plane skill `skill`.
    std::function<float(const std::string& skill, int type)> skillParam;
    // "dead_skill_waves": the total force of a plane the player holds; false
    // when the plane is not held.
    std::function<bool(const std::string& plane, int& force)> planeTotalForce;
    // "sprint_waves": the waves of the sprint in progress.
    std::function<int()> sprintWaves;
    // "{ghost_boss:n}" references: the in-stage element name of an enemy;
    // false for an enemy the game does not know.
    std::function<bool(const std::string& enemy, std::string& cname)> enemyStageCName;

    static ScriptSources& get();
    // Back to the defaults.
    static void reset();
    static ScriptSources defaults();
};
