#pragma once
// The script command tables of the element kinds that add commands, for the
// tests and tools that walk every command name.

#include "Base/Data/ScriptTable.h"

namespace engine {
class Action;
} // namespace engine
class ButtonElement;
class CountDownElement;

const ScriptTable<ButtonElement, engine::Action*>& buttonElementCommands();
const ScriptTable<CountDownElement, engine::Action*>& countDownElementCommands();
