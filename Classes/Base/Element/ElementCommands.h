#pragma once
// The base command tables of the element script language: the element's own
// commands (BaseElement::createAction) and the engine's node actions
// (BaseElement::createNodeAction, also used on widgets). Element classes keep
// tables of their own (ScriptTable.h) and fall back to these through their
// base class's createAction.

#include "Base/Element/ScriptTable.h"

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
const ElementConditionTable& baseElementConditions();
