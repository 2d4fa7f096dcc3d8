#pragma once
// The screen element's script commands ("do", "showDialog", "closeDialog",
// "showList"), asked before the element's own tables.

#include "Base/Data/ScriptTable.h"

namespace engine {
class Action;
} // namespace engine
class UIElement;

using UIElementCommandTable = ScriptTable<UIElement, engine::Action*>;
const UIElementCommandTable& uiElementCommands();
