#pragma once
// The base command tables of the element script language: the element's own
// commands (BaseElement::createAction) and the engine's node actions
// (BaseElement::createNodeAction, also used on widgets), then the widget-only
// commands (BaseElement::createWidgetAction). Element classes keep tables of
// their own (ScriptTable.h) and fall back to these through their base
// class's createAction.
//
// The element table is assembled from three row lists, in this order:
//   ElementCommands.cpp       timed and game commands
//   ElementPropCommands.cpp   property commands ("attackBy", "hpTo", ...)
//   ElementCallCommands.cpp   one-shot calls (state, watchers, scenes, sound, looks)
// NodeCommands.cpp holds the node and widget tables.

#include <functional>
#include <vector>

#include "Base/Data/ScriptTable.h"

class BaseElement;
namespace engine {
class Action;
class Node;
} // namespace engine

using ElementCommandTable = ScriptTable<BaseElement, engine::Action*>;
using NodeCommandTable = ScriptTable<engine::Node, engine::Action*>;
using ElementConditionTable = ScriptTable<BaseElement, std::function<bool()>>;

const ElementCommandTable& baseElementCommands();
const NodeCommandTable& nodeCommands();
// Commands that only make sense on a UI widget; the node table comes first.
const NodeCommandTable& widgetCommands();
const ElementConditionTable& baseElementConditions();

namespace commands {
std::vector<ElementCommandTable::Row> timedRows();
std::vector<ElementCommandTable::Row> propertyRows();
std::vector<ElementCommandTable::Row> callRows();
} // namespace commands
